#include "BlockLoop.h"

#include "Memory.h"

#include <algorithm>

BlockLoop::BlockLoop(platform::FileOfByte& input, std::int32_t k, std::int64_t blockAreaEnd)
    : input_(input),
      k_(k),
      blockAreaEnd_(blockAreaEnd),
      runBytes_((platform::FileOfByte::kBufferSize + static_cast<std::size_t>(k) - 1) / static_cast<std::size_t>(k) *
                static_cast<std::size_t>(k)) {}

std::size_t BlockLoop::BlocksBeforeTheAreaEnd(std::size_t whole) const {
    const std::int64_t toEnd = blockAreaEnd_ - handedOut_;
    if (toEnd > 0 && toEnd % k_ == 0 && toEnd / k_ <= static_cast<std::int64_t>(whole))
        return static_cast<std::size_t>(toEnd / k_) - 1;
    return whole;
}

bool BlockLoop::Single(const BlockSteps& step, std::size_t count) {
    handedOut_ += static_cast<std::int64_t>(count);
    return step(block_, static_cast<std::int32_t>(count)) != 0;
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
            handedOut_ += static_cast<std::int64_t>(many * k);
        }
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
        if (got < runBytes_)
            break;
    }
    // Then one read of up to k bytes at a time, until the steps end the loop.
    while (Single(step, input_.ReadUpTo(block_.data(), k)))
        ;
}
