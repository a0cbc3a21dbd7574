/*
 * Drives a block transform over the input in k-byte blocks. Each read fills a buffer of whole
 * blocks and hands most of them in one batch to `run`. Blocks near the end of the block area, and
 * a partial last block, go one at a time to `step`. After the first short read, reading goes one
 * block at a time until `step` returns 0. Count keeps running totals of blocks and of bytes read
 * and written, and records a mark wherever the bytes written differ from k per block.
 * BlockWritingAt uses those marks to map an output offset back to the block that wrote it.
 */
#include "engine/BlockLoop.h"

#include "platform/Memory.h"

#include <algorithm>

namespace engine {

// runBytes_ is the file buffer size rounded up to a multiple of k. For a buffer of 4096 and k of
// 20, (4096 + 19) / 20 * 20 = 4100 bytes, or 205 blocks.
BlockLoop::BlockLoop(platform::FileOfByte& input, std::int32_t k, std::int64_t blockAreaEnd)
    : input_(input),
      k_(k),
      blockAreaEnd_(blockAreaEnd),
      runBytes_((platform::FileOfByte::kBufferSize + static_cast<std::size_t>(k) - 1) / static_cast<std::size_t>(k) *
                static_cast<std::size_t>(k)) {}

// When the area ends exactly on a block boundary inside this read, one block fewer is returned, so
// the area's last block goes through step. For example, with 0 handed out, an end of 100, k 20 and
// 205 whole blocks, toEnd is 100, which is 5 blocks, so 4 are returned. Otherwise all whole blocks
// are returned.
std::size_t BlockLoop::BlocksBeforeTheAreaEnd(std::size_t whole) const {
    const std::int64_t toEnd = blockAreaEnd_ - handedOut_;
    if (toEnd > 0 && toEnd % k_ == 0 && toEnd / k_ <= static_cast<std::int64_t>(whole))
        return static_cast<std::size_t>(toEnd / k_) - 1;
    return whole;
}

void BlockLoop::Count(std::int64_t reads, std::int64_t bytesRead, std::int64_t bytesWritten) {
    handedOut_ += bytesRead;
    reads_ += reads;
    written_ += bytesWritten;
    // A mark records the totals after any call whose output differed from k bytes per block, such
    // as a partial or empty write.
    if (bytesWritten != reads * k_)
        marks_.push_back({written_, reads_});
}

bool BlockLoop::Single(const BlockSteps& step, std::size_t count) {
    const auto read = static_cast<std::int32_t>(count);
    const std::int32_t written = step(block_, read);
    Count(1, read, written);
    // A step that writes nothing ends the loop.
    return written != 0;
}

// Finds the last mark whose written total is at or before offset, and assumes k bytes per block
// after it. This relies on marks_ holding such a mark for every non-negative offset. With mark
// {100, 4}, k 20 and offset 150, the result is 4 + 50 / 20 + 1 = 7.
std::int64_t BlockLoop::BlockWritingAt(std::int64_t offset) const {
    if (offset < 0)
        return 0;
    const auto after = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                        [](std::int64_t at, const Mark& mark) { return at < mark.written; });
    const Mark& mark = *std::prev(after);
    return mark.reads + (offset - mark.written) / k_ + 1;
}

void BlockLoop::Run(const RunSteps& run, const BlockSteps& step) {
    const auto k = static_cast<std::size_t>(k_);
    const platform::LargeBlock buffer(runBytes_);
    const std::uint8_t* in = buffer.Data();

    // Runs while the reads fill them. The first read that does not is the
    // end of the input: its whole blocks, then what is left of a block.
    for (;;) {
        const std::size_t got = input_.ReadUpTo(buffer.Data(), runBytes_);
        const std::size_t whole = got / k;
        const std::size_t many = BlocksBeforeTheAreaEnd(whole);
        if (many > 0) {
            run(in, many);
            const auto bytes = static_cast<std::int64_t>(many * k);
            Count(static_cast<std::int64_t>(many), bytes, bytes);
        }
        // Blocks held back by BlocksBeforeTheAreaEnd go through step one by one.
        for (std::size_t b = many; b < whole; ++b) {
            std::copy_n(in + b * k, k, block_.begin());
            if (!Single(step, k))
                return;
        }
        if (const std::size_t rest = got - whole * k; rest > 0) {
            std::copy_n(in + whole * k, rest, block_.begin());
            if (!Single(step, rest))
                return;
        }
        // A short read was the end of the input, so the run loop stops.
        if (got < runBytes_)
            break;
    }
    // Then one read of up to k bytes at a time, until the steps end the loop.
    while (Single(step, input_.ReadUpTo(block_.data(), k)))
        ;
}

}  // namespace engine
