/*
 * Shares one mutex-guarded state between the caller's thread and the writing thread. next_ walks
 * the ring of three buffers, queued_ counts the runs behind it, and refused_ holds the errno of a
 * refused write. The caller alternates Lend and Queue. Queue either writes at once or bumps
 * queued_ and wakes Loop, which writes the oldest run and then wakes any waiter in Lend or Drain.
 * Only Queue starts the thread, on the first full run.
 */
#include "platform/RunWriter.h"

#include "platform/Exceptions.h"
#include "platform/IoCodes.h"
#include "platform/SystemCalls.h"

#include <system_error>

namespace platform {

RunWriter::RunWriter(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity), memory_(capacity * kBuffers) {}

RunWriter::~RunWriter() {
    // Drains first, so every queued run is written or dropped before stop_ lets Loop return.
    Drain();
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void RunWriter::RaiseRefusal() const {
    if (const int error = RefusedError())
        throw EInOutError(IoCodeFromErrno(error));
}

std::uint8_t* RunWriter::Lend() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queued_ < kBuffers; });
    }
    RaiseRefusal();
    return Buffer(next_);
}

void RunWriter::Queue(std::size_t n) {
    RaiseRefusal();
    // The thread starts with the first full run: a file of one short run is
    // written at once, without one.
    if (!thread_.joinable() && n == capacity_ && !threadRefused_) {
        try {
            thread_ = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            threadRefused_ = true;  // runs are then written as they are queued
        }
    }
    if (!thread_.joinable()) {
        Write(next_, n);
        next_ = (next_ + 1) % kBuffers;
        RaiseRefusal();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        sizes_[next_] = n;
        next_ = (next_ + 1) % kBuffers;
        ++queued_;
    }
    changed_.notify_all();
}

void RunWriter::Drain() noexcept {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_ == 0; });
}

void RunWriter::Finish() {
    Drain();
    RaiseRefusal();
}

std::int64_t RunWriter::Written() const {
    const std::lock_guard lock(mutex_);
    return written_;
}

int RunWriter::RefusedError() const {
    const std::lock_guard lock(mutex_);
    return refused_;
}

void RunWriter::Write(int index, std::size_t n) {
    const Moved moved = WriteFully(fd_, Buffer(index), n);
    const std::lock_guard lock(mutex_);
    written_ += static_cast<std::int64_t>(moved.bytes);
    refused_ = moved.error;
}

void RunWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ > 0 || stop_; });
        if (queued_ == 0)
            return;
        // The oldest queued run sits queued_ slots behind next_: with next_ = 1 and queued_ = 2,
        // head is (1 + 3 - 2) % 3 = 2, and buffer 0 follows it.
        const int head = (next_ + kBuffers - queued_) % kBuffers;
        // After a refusal the run is still counted off, so Drain and Lend stop waiting.
        if (refused_ == 0) {
            const std::size_t n = sizes_[head];
            lock.unlock();
            Write(head, n);
            lock.lock();
        }
        --queued_;
        changed_.notify_all();
    }
}

}  // namespace platform
