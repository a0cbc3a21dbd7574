#pragma once

// Faults for tests, real wherever the system has them: lowered process
// limits on descriptors and on file sizes. Each holds while it lives. And
// the code of the input/output error a call raises.

#include "Exceptions.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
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

// Lowers the soft limit on descriptors so that exactly `spare` more (0 or 1)
// can be opened: the limit sits just above the lowest free descriptor.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree + spare);
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            throw std::runtime_error("cannot lower the descriptor limit");
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit saved_{};
};

// Caps the size of any file the process writes, as a nearly full disk
// would. Writes past the cap fail with EFBIG instead of raising the signal
// that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &savedAction_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0)
            throw std::runtime_error("cannot lower the file size limit");
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::sigaction(SIGXFSZ, &savedAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    struct sigaction savedAction_ {};
};

}  // namespace testing_support
