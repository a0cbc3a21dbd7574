#pragma once

// Handle-based access to a file, for the loader. These calls check nothing
// and raise nothing: failures come back as an invalid handle or -1.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool Valid() const noexcept { return fd_ >= 0; }
    int Fd() const noexcept { return fd_; }

private:
    int fd_ = -1;
};

enum class SeekOrigin { Begin, End };

// Opens an existing regular file for reading only (OpenFile).
FileHandle FileOpenForReading(const std::string& name);
// The new position, or -1 on failure.
std::int64_t FileSeek(const FileHandle& file, std::int64_t offset, SeekOrigin origin);
// Reads up to n bytes; the count read, or -1 on failure.
std::int64_t FileRead(const FileHandle& file, void* buffer, std::size_t n);

}  // namespace platform
