#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

ByteCalls calls{::read, ::write};

int OpenUninterrupted(const std::string& name, int flags) {
    int fd;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

int OpenFile(const std::string& name, int flags) {
    // Without waiting: an open of a pipe waits for a program on its other
    // end, for ever when none comes.
    int fd = OpenUninterrupted(name, flags | O_NONBLOCK);
    // A lease another program holds on the file (file servers take them for
    // their clients) makes an open that will not wait fail at once; the
    // holder has been told to give it up, and a plain open waits for that.
    if (fd < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        fd = OpenUninterrupted(name, flags);
    if (fd < 0)
        return -1;
    // Reads and writes wait as usual, for a slow reader of a pipe too.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

ByteCalls ReplaceByteCalls(const ByteCalls& replacement) {
    const ByteCalls replaced = calls;
    calls = replacement;
    return replaced;
}

Moved ReadFully(int fd, void* buffer, std::size_t n) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    Moved moved;
    while (moved.bytes < n) {
        const ssize_t got = calls.read(fd, bytes + moved.bytes, n - moved.bytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            moved.error = errno;
            break;
        }
        if (got == 0)
            break;
        moved.bytes += static_cast<std::size_t>(got);
    }
    return moved;
}

Moved WriteFully(int fd, const void* buffer, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    Moved moved;
    while (moved.bytes < n) {
        const ssize_t put = calls.write(fd, bytes + moved.bytes, n - moved.bytes);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            moved.error = errno;
            break;
        }
        if (put == 0) {  // accepts nothing and says no more: it will not take the rest
            moved.error = EIO;
            break;
        }
        moved.bytes += static_cast<std::size_t>(put);
    }
    return moved;
}

}  // namespace platform
