/*
 * Owns a descriptor that can be moved but not copied, and gives the loader calls that never raise.
 * Opening gives an invalid handle on any failure. Seek and read give -1 when the handle is invalid
 * or the system call fails.
 */
#include "platform/FileHandle.h"

#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // This handle's own descriptor is closed first. The other is left at -1, so its destructor
        // closes nothing.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileHandle FileOpenForReading(const std::string& name) {
    const int fd = OpenFile(name, O_RDONLY);
    if (fd < 0)
        return FileHandle();
    // The descriptor is wrapped before the fstat check, so returning an empty handle on that path
    // closes it in the destructor.
    FileHandle file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return FileHandle();  // a folder, a device or a pipe is not a file to load
    return file;
}

std::int64_t FileSeek(const FileHandle& file, std::int64_t offset, SeekOrigin origin) {
    if (!file.Valid())
        return -1;
    // Any origin other than End seeks from the start.
    const off_t pos = ::lseek(file.Fd(), offset, origin == SeekOrigin::End ? SEEK_END : SEEK_SET);
    return pos < 0 ? -1 : static_cast<std::int64_t>(pos);
}

std::int64_t FileRead(const FileHandle& file, void* buffer, std::size_t n) {
    if (!file.Valid())
        return -1;
    const Moved moved = ReadFully(file.Fd(), buffer, n);
    // On an error the bytes already moved are not reported: the result is -1 however many were
    // read.
    return moved.error ? -1 : static_cast<std::int64_t>(moved.bytes);
}

}  // namespace platform
