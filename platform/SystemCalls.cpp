#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace platform {

namespace {

ByteCalls calls{::read, ::write};

}  // namespace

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
