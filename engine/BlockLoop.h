#pragma once

// The block loop of the file transforms. Their steps take the input one
// block read at a time: a read of up to k bytes, the progress bar moved, the
// block transformed and written. Taken literally that costs a system call
// and a progress update per block of 8 to 20 bytes; the loop instead reads
// the input in runs of many blocks and hands each block on in one of two
// ways, always in the order of the input:
//  - as part of a run of whole blocks, which the transform takes many at a
//    time with exactly the effect that its steps would have on each;
//  - singly, to the steps of one block, wherever those steps decide
//    something: the short block at the end of the input, the empty read
//    that ends the loop, and the block that ends the block area (below).

#include "BlockTransform.h"
#include "FileOfByte.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class BlockLoop {
public:
    // Takes `count` whole blocks of k bytes, as the steps of one block would
    // take each in turn.
    using RunSteps = std::function<void(const std::uint8_t* blocks, std::size_t count)>;
    // The steps of one block read: `count` bytes, 0 to k, stand at the start
    // of `block`. Returns the count written; 0 ends the loop.
    using BlockSteps = std::function<std::int32_t(TBlock& block, std::int32_t count)>;

    // The input is read from where it stands, k bytes to a block. The block
    // area ends after `blockAreaEnd` bytes of blocks: a decryptor passes the
    // length of its input less the header; 0 means no such end.
    BlockLoop(platform::FileOfByte& input, std::int32_t k, std::int64_t blockAreaEnd = 0);

    // A run's length in bytes: whole blocks enough to fill the file layer's
    // buffer, so that runs go straight between the files and memory. The
    // run steps write through output buffers of this size.
    std::size_t RunBytes() const noexcept { return runBytes_; }

    // Hands out the input, block by block or in runs, until its end or until
    // the steps of a block end the loop.
    void Run(const RunSteps& run, const BlockSteps& step);

private:
    // Rule: the block that ends the block area goes singly, and so does all
    // that follows it in the same read; its steps drop the pad count and may
    // end the loop. Of `whole` blocks just read, how many go first as a run.
    std::size_t BlocksBeforeTheAreaEnd(std::size_t whole) const;

    // The steps of one block on what stands in `block_`; false ends the loop.
    bool Single(const BlockSteps& step, std::size_t count);

    platform::FileOfByte& input_;
    const std::int32_t k_;
    const std::int64_t blockAreaEnd_;
    const std::size_t runBytes_;
    std::int64_t handedOut_ = 0;  // bytes of blocks handed out, runs and single blocks alike
    TBlock block_{};
};
