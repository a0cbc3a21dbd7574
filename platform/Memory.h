#pragma once

// Memory for large blocks. A large block is asked of the system in huge
// pages where it has them: touching it the first time then costs one page
// fault per 2 MiB instead of one per 4 KiB, which on some machines is most
// of the time it takes to fill it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A new block of n zero bytes, as a string that can become the viewer's
// text without a copy.
std::string ZeroFilledBlock(std::size_t n);

// A block of n bytes whose contents start undefined, for buffers that are
// filled before they are read.
class LargeBlock {
public:
    explicit LargeBlock(std::size_t n);
    std::uint8_t* Data() const noexcept { return data_; }

private:
    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint8_t* data_;
};

}  // namespace platform
