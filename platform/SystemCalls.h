#pragma once

// The loops of system calls through which the file layer moves bytes.

#include <cstddef>

namespace platform {

// What a loop of calls moved: the bytes, and the errno that stopped it
// before it moved all it was asked (0 when nothing did).
struct Moved {
    std::size_t bytes = 0;
    int error = 0;
};

// Reads until n bytes, the end of the file or an error; the bytes read
// before an error count. An interrupted call is made again.
Moved ReadFully(int fd, void* buffer, std::size_t n);

// Writes until the system has accepted all n bytes or refuses the rest.
Moved WriteFully(int fd, const void* buffer, std::size_t n);

}  // namespace platform
