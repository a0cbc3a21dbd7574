#pragma once

// Faults for tests, real wherever the system has them: lowered process
// limits on descriptors, file sizes and address space, a program on the
// other end of a named pipe, a program that holds a lease on a file; and,
// for what no device here does on purpose or on time, a disk that fails
// after so many bytes and one on which a file changes after so many. Each
// holds while it lives. And the code of the input/output error a call
// raises, and a count of the opens of a file for writing.

#include "platform/Exceptions.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

// The code of the input/output error that `run` raises; 0 when it raises none.
inline int IoCodeOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const platform::EInOutError& error) {
        return error.ErrorCode();
    }
    return 0;
}

// Ignores `signal` while it lives, so that the process is not ended by it.
class IgnoredSignal {
public:
    explicit IgnoredSignal(int signal) : signal_(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(signal_, &ignore, &saved_);
    }
    ~IgnoredSignal() { ::sigaction(signal_, &saved_, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    const int signal_;
    struct sigaction saved_ {};
};

// Lowers the soft limit of a process resource to `soft` while it lives.
class LoweredLimit {
public:
    using Resource = decltype(RLIMIT_NOFILE);

    LoweredLimit(Resource resource, rlim_t soft) : resource_(resource) {
        ::getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        if (::setrlimit(resource_, &lowered) != 0)
            throw std::runtime_error("cannot lower a process limit");
    }
    ~LoweredLimit() { ::setrlimit(resource_, &saved_); }
    LoweredLimit(const LoweredLimit&) = delete;
    LoweredLimit& operator=(const LoweredLimit&) = delete;

private:
    const Resource resource_;
    rlimit saved_{};
};

// Lowers the limit on descriptors so that exactly `spare` more (0 or 1) can
// be opened: the limit sits just above the lowest free descriptor.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare) : limit_(RLIMIT_NOFILE, static_cast<rlim_t>(LowestFree() + spare)) {}

private:
    static int LowestFree() {
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        return lowest;
    }

    const LoweredLimit limit_;
};

// Caps the size of any file the process writes, as a nearly full disk
// would. Writes past the cap fail with EFBIG instead of raising the signal
// that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : limit_(RLIMIT_FSIZE, bytes) {}

private:
    const IgnoredSignal ignored_{SIGXFSZ};  // first in, last out
    const LoweredLimit limit_;
};

// Lets the process map only `margin` bytes more than it has mapped now,
// as a memory nearly full would: small allocations go on, a larger one
// fails.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t margin) : limit_(RLIMIT_AS, InUse() + margin) {}

private:
    static rlim_t InUse() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmSize:"))
                return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
        throw std::runtime_error("no VmSize in /proc/self/status");
    }

    const LoweredLimit limit_;
};

// A disk whose reads deliver `readable` bytes in all and then fail, and
// whose writes are accepted for `writable` bytes in all and then refused,
// each with `error`; a negative count never fails. A call that reaches the
// limit moves what is left before it, as a real device would, and the next
// call fails. It stands in for the system's calls in the file layer, so
// make it, and let it go, while no file is being read or written.
class FailingDisk {
public:
    struct Limits {
        std::int64_t readable = -1;
        std::int64_t writable = -1;
        int error = EIO;
    };

    explicit FailingDisk(Limits limits) {
        readable_ = limits.readable;
        writable_ = limits.writable;
        error_ = limits.error;
        replaced_ = platform::ReplaceByteCalls({&Read, &Write});
    }
    ~FailingDisk() { platform::ReplaceByteCalls(replaced_); }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

private:
    // Makes `call` for as many of the n bytes as are left, and counts what
    // it moved; fails when none are left.
    template <class Call>
    static ssize_t Through(std::atomic<std::int64_t>& left, std::size_t n, Call call) {
        const std::int64_t now = left.load();
        if (now < 0)
            return call(n);
        if (now == 0) {
            errno = error_;
            return -1;
        }
        const ssize_t moved = call(static_cast<std::size_t>(std::min<std::int64_t>(now, static_cast<std::int64_t>(n))));
        if (moved > 0)
            left -= moved;
        return moved;
    }
    static ssize_t Read(int fd, void* buffer, std::size_t n) {
        return Through(readable_, n, [&](std::size_t m) { return ::read(fd, buffer, m); });
    }
    static ssize_t Write(int fd, const void* buffer, std::size_t n) {
        return Through(writable_, n, [&](std::size_t m) { return ::write(fd, buffer, m); });
    }

    static inline std::atomic<std::int64_t> readable_{-1};
    static inline std::atomic<std::int64_t> writable_{-1};
    static inline std::atomic<int> error_{EIO};
    platform::ByteCalls replaced_{};
};

// A disk on which the file at `path` is cut or grown (with zeros) to `size`
// bytes once reads have delivered `after` bytes in all: the read that
// reaches that count moves only what is left before it, and the next finds
// the file changed. It stands in for the file layer's read call on the
// reading thread, so make it, and let it go, while no file is being read.
class ChangingDisk {
public:
    ChangingDisk(const std::string& path, std::int64_t after, std::int64_t size) {
        path_ = path;
        left_ = after;
        size_ = size;
        replaced_ = platform::ReplaceByteCalls({&Read, &::write});
    }
    ~ChangingDisk() { platform::ReplaceByteCalls(replaced_); }
    ChangingDisk(const ChangingDisk&) = delete;
    ChangingDisk& operator=(const ChangingDisk&) = delete;

private:
    static ssize_t Read(int fd, void* buffer, std::size_t n) {
        if (left_ == 0) {
            if (::truncate(path_.c_str(), static_cast<off_t>(size_)) != 0)
                return -1;
            left_ = -1;
        }
        if (left_ > 0)
            n = static_cast<std::size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(n)));
        const ssize_t moved = ::read(fd, buffer, n);
        if (moved > 0 && left_ > 0)
            left_ -= moved;
        return moved;
    }

    static inline std::string path_;
    static inline std::int64_t left_ = -1;  // bytes to deliver before the change; -1 once it is made
    static inline std::int64_t size_ = 0;
    platform::ByteCalls replaced_{};
};

// A program on the other end of the named pipe at `path`: it opens the pipe
// for reading at once, then, on a thread of its own, waits for a writer,
// takes up to `limit` bytes (all of them when negative) and leaves.
class PipeReader {
public:
    explicit PipeReader(const std::string& path, std::int64_t limit = -1)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ < 0)
            throw std::runtime_error("cannot open the pipe for reading");
        thread_ = std::thread([this, limit] { Take(limit); });
    }
    ~PipeReader() { Leave(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // Waits until it has left, and returns what it took.
    const std::string& Taken() {
        Leave();
        return taken_;
    }

private:
    void Leave() {
        if (thread_.joinable())
            thread_.join();
    }
    void Take(std::int64_t limit) {
        pollfd writer{fd_, POLLIN, 0};
        constexpr int kWaitForAWriter = 60000;  // milliseconds
        if (::poll(&writer, 1, kWaitForAWriter) > 0 && ::fcntl(fd_, F_SETFL, 0) == 0) {
            char buffer[1 << 16];
            for (;;) {
                const std::int64_t want = limit < 0 ? static_cast<std::int64_t>(sizeof buffer)
                                                    : std::min<std::int64_t>(limit - static_cast<std::int64_t>(taken_.size()),
                                                                             static_cast<std::int64_t>(sizeof buffer));
                const ssize_t got = want > 0 ? ::read(fd_, buffer, static_cast<std::size_t>(want)) : 0;
                if (got <= 0)
                    break;
                taken_.append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(fd_);
    }

    const int fd_;
    std::string taken_;
    std::thread thread_;
};

// Counts the opens of the file at `path` for writing, each once it is
// closed again, whoever made them.
class WritingOpens {
public:
    // Opens are watched too, only to keep two closes from being told as one:
    // the system merges an event into the same one just before it unread.
    explicit WritingOpens(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0 || ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE_WRITE) < 0)
            throw std::runtime_error("cannot watch " + path);
    }
    ~WritingOpens() { ::close(fd_); }
    WritingOpens(const WritingOpens&) = delete;
    WritingOpens& operator=(const WritingOpens&) = delete;

    // The system notes each close as it happens, so the count is exact.
    int Closed() {
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = ::read(fd_, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                closed_ += (event->mask & IN_CLOSE_WRITE) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return closed_;
    }

private:
    const int fd_;
    int closed_ = 0;
};

// A program that holds a read lease on the file at `path`, as a file
// server does for its clients: an open for writing by anyone else breaks
// it, and the holder gives it up `grace` after the notice. It runs on a
// thread of its own; the notice comes as SIGIO to the process, which is
// ignored while the holder lives. The system grants leases only to the
// file's owner and on file systems that have them: see Refusal().
class LeaseHolder {
public:
    LeaseHolder(const std::string& path, std::chrono::milliseconds grace)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0 || ::fcntl(fd_, F_SETLEASE, F_RDLCK) != 0) {
            refusal_ = errno;
            return;
        }
        thread_ = std::thread([this, grace] { GiveUpAfterTheNotice(grace); });
    }
    ~LeaseHolder() {
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;

    // Why the lease was not granted (an errno); 0 when it is held.
    int Refusal() const { return refusal_; }
    // Whether someone broke the lease; known once the holder has let it go.
    bool Noticed() {
        if (thread_.joinable())
            thread_.join();
        return noticed_;
    }

private:
    void GiveUpAfterTheNotice(std::chrono::milliseconds grace) {
        // While a break is under way the lease reads as what it is to become.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::fcntl(fd_, F_GETLEASE) == F_RDLCK && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        noticed_ = ::fcntl(fd_, F_GETLEASE) != F_RDLCK;
        if (noticed_)
            std::this_thread::sleep_for(grace);
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }

    const IgnoredSignal ignored_{SIGIO};  // first in, last out
    const int fd_;
    int refusal_ = 0;
    bool noticed_ = false;
    std::thread thread_;
};

}  // namespace testing_support
