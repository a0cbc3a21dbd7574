#pragma once

// The run-time file services the engine relies on, on POSIX: typed files of
// one-byte records under input/output checking, and the handle-based calls
// the loader uses. Every checked failure raises EInOutError.
//
// Linux has no share modes: a file opened here does not keep other programs
// from opening it, and an open never fails because another program has it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// True when `name` names an existing regular file; false for a folder, a
// device, a pipe or nothing.
bool FileExists(const std::string& name);

// Creates `name` empty when it is missing and closes it at once. Returns
// whether a file exists afterwards; callers may ignore it.
bool FileCreateEmpty(const std::string& name);

// True when both names lead to one existing file (same device and inode),
// whatever links or spellings of the path they use.
bool SameExistingFile(const std::string& a, const std::string& b);

// A file of one-byte records. Reads and writes go through a large buffer, so
// asking for one block at a time costs no system call per block. An error
// met later by a buffered write is raised by the call that meets it,
// Close() included; only the destructor swallows errors, and it runs only
// when an error is already on its way.
class FileOfByte {
public:
    // Opens an existing file with read and write access.
    static FileOfByte OpenForReading(const std::string& name);
    // Creates the file, or truncates it to length 0, with read and write access.
    static FileOfByte CreateOrTruncate(const std::string& name);

    FileOfByte(FileOfByte&&) noexcept;
    FileOfByte& operator=(FileOfByte&&) = delete;
    ~FileOfByte();

    // The size the file had when it was opened.
    std::int64_t SizeAtOpen() const noexcept { return sizeAtOpen_; }

    // Moves exactly n bytes or fails with "Read beyond end of file".
    void ReadExactly(void* buffer, std::size_t n);
    // Moves up to n bytes; fewer only at the end of the file.
    std::size_t ReadUpTo(void* buffer, std::size_t n);
    // Writes all n bytes or raises the error that stopped it.
    void WriteAll(const void* buffer, std::size_t n);

    // Large runs are written behind the caller's back, from buffers the file
    // lends: RunBuffer() gives one of at least `capacity` bytes to fill, and
    // WriteRun(n) queues its first n bytes and takes it back. The caller goes on meanwhile; a few runs may wait their
    // turn. Any other call on the file first waits for the runs, and it, or
    // the next RunBuffer() or WriteRun(), raises whatever stopped one of them.
    // A file that ends without Close() drops the runs not yet begun.
    std::uint8_t* RunBuffer(std::size_t capacity);
    void WriteRun(std::size_t n);
    // Writes out what is buffered and closes, raising any error met.
    void Close();

#ifdef TALVOREN_FILE_BUFFER_SIZE
    // The fuzz build makes it small, so that short inputs cross many refills.
    static constexpr std::size_t kBufferSize = TALVOREN_FILE_BUFFER_SIZE;
#else
    static constexpr std::size_t kBufferSize = 1 << 20;
#endif

private:
    class Writer;

    FileOfByte(int fd, std::string name, std::int64_t size, bool writing);
    void Flush();
    void AwaitRuns();
    void Fail(int err) const;

    int fd_ = -1;
    std::string name_;
    std::int64_t sizeAtOpen_ = 0;
    bool writing_ = false;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;  // reading: next unread byte in buffer_
    std::size_t end_ = 0;    // reading: end of the bytes read ahead; writing: bytes pending
    std::unique_ptr<Writer> writer_;  // the runs' buffers and thread, from the first run
};

// Handle-based access for the loader. These calls check nothing and raise
// nothing: failures come back as an invalid handle or -1.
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

// Opens an existing regular file for reading only; never blocks.
FileHandle FileOpenForReading(const std::string& name);
// The new position, or -1 on failure.
std::int64_t FileSeek(const FileHandle& file, std::int64_t offset, SeekOrigin origin);
// Reads up to n bytes; the count read, or -1 on failure.
std::int64_t FileRead(const FileHandle& file, void* buffer, std::size_t n);

}  // namespace platform
