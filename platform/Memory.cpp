#include "platform/Memory.h"

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Only a hint: without it the memory is the same, only slower to touch.
void AdviseHugePages(const void* begin, std::size_t n) {
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + n) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)n;
#endif
}

}  // namespace

std::string ZeroFilledBlock(std::size_t n) {
    std::string block;
    block.reserve(n);  // fresh pages, not touched yet
    AdviseHugePages(block.data(), n);
    block.resize(n);
    return block;
}

LargeBlock::LargeBlock(std::size_t n) {
    if (n < kHugePage) {  // too small to gain from huge pages
        storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(n);
        data_ = storage_.get();
        return;
    }
    // Whole huge pages, aligned: the allocation reserves one more to align in.
    const std::size_t rounded = (n + kHugePage - 1) & ~(kHugePage - 1);
    storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(rounded + kHugePage);
    const auto start = reinterpret_cast<std::uintptr_t>(storage_.get());
    data_ = storage_.get() + (((start + kHugePage - 1) & ~(kHugePage - 1)) - start);
    AdviseHugePages(data_, rounded);
}

}  // namespace platform
