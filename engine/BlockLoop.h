#pragma once

// The block loop of the file transforms. Their steps take the input one
// block read at a time: a read of up to k bytes, the progress bar moved, the
// block transformed and written. Run one block at a time, those steps would
// cost a system call and a progress update for every 8 to 20 bytes; the
// loop instead reads the input in runs of many blocks and hands each block
// on in one of two ways, always in the order of the input:
//  - as part of a run of whole blocks, which the transform takes many at a
//    time with exactly the effect that its steps would have on each;
//  - singly, to the steps of one block, wherever those steps decide
//    something: the short block at the end of the input, the empty read
//    that ends the loop, and the block that ends the block area (below).
// Either way the transform has done, at any moment, exactly what its steps
// would have done for the blocks handed out so far, and the loop keeps
// count of what each block read wrote, so that a failure can be placed at
// the step where the steps would have met it.

#include "engine/BlockTransform.h"
#include "platform/FileOfByte.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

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
    // the steps of a block end the loop. A run's blocks are written whole,
    // k bytes each.
    void Run(const RunSteps& run, const BlockSteps& step);

    // The block read, counted from 1, whose write holds byte `offset` of
    // what the steps have written; 0 for a negative offset.
    std::int64_t BlockWritingAt(std::int64_t offset) const;

private:
    // Rule: the block that ends the block area goes singly, and so does all
    // that follows it in the same read; its steps drop the pad count and may
    // end the loop. Of `whole` blocks just read, how many go first as a run.
    std::size_t BlocksBeforeTheAreaEnd(std::size_t whole) const;

    // The steps of one block on what stands in `block_`; false ends the loop.
    bool Single(const BlockSteps& step, std::size_t count);

    // Notes block reads handed out and the bytes their steps wrote.
    void Count(std::int64_t reads, std::int64_t bytesRead, std::int64_t bytesWritten);

    // Where a block read wrote other than k bytes: the bytes written and the
    // reads made up to and with it. Between two marks every read wrote k.
    struct Mark {
        std::int64_t written;
        std::int64_t reads;
    };

    platform::FileOfByte& input_;
    const std::int32_t k_;
    const std::int64_t blockAreaEnd_;
    const std::size_t runBytes_;
    std::int64_t handedOut_ = 0;  // bytes of blocks handed out, runs and single blocks alike
    std::int64_t reads_ = 0;
    std::int64_t written_ = 0;
    std::vector<Mark> marks_{{0, 0}};
    TBlock block_{};
};

}  // namespace engine
