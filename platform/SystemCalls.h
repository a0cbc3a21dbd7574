#pragma once

// The loops of system calls through which the file layer moves bytes.
//
// The calls themselves, read and write, go through one table, so that a
// test can put a device of its own in their place, such as a disk that
// fails after so many bytes. Everything else uses the system's.

#include <cstddef>
#include <sys/types.h>

namespace platform {

struct ByteCalls {
    ssize_t (*read)(int fd, void* buffer, std::size_t n);
    ssize_t (*write)(int fd, const void* buffer, std::size_t n);
};

// Puts `calls` in place and returns the table it replaces. Only while no
// file is being read or written: the table is read without a lock.
ByteCalls ReplaceByteCalls(const ByteCalls& calls);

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
