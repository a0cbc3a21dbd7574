#pragma once

// The system calls the file layer shares: the one way it opens a file by
// name, and the loops through which it moves bytes.
//
// The calls that move bytes, read and write, go through one table, so that
// a test can put a device of its own in their place, such as a disk that
// fails after so many bytes. Everything else uses the system's.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

// Opens `name` with `flags` (and 0666, less the umask, for a file it
// creates), never to be inherited by another program. The open does not
// wait for the other end of a pipe: a pipe that no program reads fails at
// once (ENXIO). It does wait, as a plain open would, for a lease another
// program holds on the file to be given up. The descriptor it gives then
// waits as usual in its reads and writes. Returns -1 with errno on failure.
int OpenFile(const std::string& name, int flags);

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
