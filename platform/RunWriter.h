#pragma once

// Writes large runs of a file behind the caller. The writer lends buffers
// from a ring of three, one being written, one queued, one being filled; a
// thread of its own writes the queued runs in the order they were queued
// while the caller fills the next. A file of one short run is written at
// once, on the caller's thread, and costs no thread.

#include "platform/Memory.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

class RunWriter {
public:
    static constexpr int kBuffers = 3;

    // Writes to `fd`, which it does not own, runs of up to `capacity` bytes.
    RunWriter(int fd, std::size_t capacity);
    // Writes what is still queued, unless a write was refused, then ends
    // the thread. So what the file holds after an error does not depend on
    // how far the thread had got.
    ~RunWriter();
    RunWriter(const RunWriter&) = delete;
    RunWriter& operator=(const RunWriter&) = delete;

    std::size_t Capacity() const noexcept { return capacity_; }

    // The next buffer of the ring, once the run it last held is written.
    // Raises a write the system refused, as every later call does; after it
    // nothing more is written.
    std::uint8_t* Lend();
    // Queues the first n bytes of the buffer last lent, and takes it back.
    void Queue(std::size_t n);
    // Waits until every queued run is written, or dropped after a refusal.
    void Drain() noexcept;
    // Drain(), then raises a refused write.
    void Finish();

    // Bytes the system has accepted so far, and the errno of the write it
    // refused (0 while none was). Exact once drained.
    std::int64_t Written() const;
    int RefusedError() const;

private:
    std::uint8_t* Buffer(int index) const { return memory_.Data() + capacity_ * static_cast<std::size_t>(index); }
    void RaiseRefusal() const;
    void Write(int index, std::size_t n);  // with the lock released, on whichever thread writes
    void Loop();

    const int fd_;
    const std::size_t capacity_;
    const LargeBlock memory_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t sizes_[kBuffers] = {};
    int next_ = 0;    // the buffer to lend next
    int queued_ = 0;  // runs waiting or being written, the oldest first
    std::int64_t written_ = 0;
    int refused_ = 0;
    bool stop_ = false;
    bool threadRefused_ = false;
    std::thread thread_;
};

}  // namespace platform
