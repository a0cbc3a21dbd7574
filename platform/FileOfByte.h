#pragma once

// A file of one-byte records under input/output checking: every failure
// raises EInOutError with the code the user sees. A file is either read or
// written.
//
// Linux has no share modes: a file opened here does not keep other programs
// from opening it, and an open never fails because another program has it.

#include "RunWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class FileOfByte {
public:
    // Opens an existing file with read and write access.
    static FileOfByte OpenForReading(const std::string& name);
    // Creates the file, or truncates it to length 0, with read and write access.
    static FileOfByte CreateOrTruncate(const std::string& name);

    FileOfByte(FileOfByte&&) noexcept;
    FileOfByte& operator=(FileOfByte&&) = delete;
    // Closes the file without raising; an error is already on its way.
    ~FileOfByte();

    // The size the file had when it was opened.
    std::int64_t SizeAtOpen() const noexcept { return sizeAtOpen_; }

    // Reads go through a large buffer, so asking for one block at a time
    // costs no system call per block.
    // Moves exactly n bytes or fails with "Read beyond end of file".
    void ReadExactly(void* buffer, std::size_t n);
    // Moves up to n bytes; fewer only at the end of the file.
    std::size_t ReadUpTo(void* buffer, std::size_t n);

    // Small writes gather in the buffer. A write the system refuses is
    // raised by the call that meets it, or by a later one, Close() included.
    void WriteAll(const void* buffer, std::size_t n);
    // Large runs are written behind the caller (RunWriter), from buffers the
    // file lends: RunBuffer() gives one of at least `capacity` bytes to
    // fill, and WriteRun(n) queues its first n bytes. Any other call on the
    // file first waits for the runs.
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
    FileOfByte(int fd, std::string name, std::int64_t size, bool writing);
    [[noreturn]] void Fail(int error) const;
    void AwaitRuns();
    void Put(const std::uint8_t* bytes, std::size_t n);
    void Flush();

    int fd_ = -1;
    std::string name_;
    std::int64_t sizeAtOpen_ = 0;
    bool writing_ = false;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;  // reading: next unread byte in buffer_
    std::size_t end_ = 0;    // reading: end of the bytes read ahead; writing: bytes pending
    std::unique_ptr<RunWriter> writer_;  // from the first run
};

}  // namespace platform
