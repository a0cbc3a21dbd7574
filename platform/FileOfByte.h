#pragma once

// A file of one-byte records under input/output checking: every failure
// raises EInOutError with the code the user sees. A file is either read or
// written.
//
// A file read is held to the size it had when it was opened: a file that
// ends sooner, or goes on past that size, or has another size at its
// close, changed while it was read (or its size never told its length), so
// the bytes past that size are not handed over and the change fails as a
// read error would, with kFileChangedMessage.
//
// A file whose owner may not write it counts as read-only, whoever runs the
// program: both ways of opening refuse it with "File access denied".
//
// Linux has no share modes: a file opened here does not keep other programs
// from opening it, and an open never fails because another program has it.

#include "platform/RunWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform {

inline constexpr std::string_view kFileChangedMessage = "File changed while it was read";

class FileOfByte {
public:
    // Opens an existing file with read and write access, as the transforms
    // open their input; the file is then only read.
    static FileOfByte OpenForReadingAndWriting(const std::string& name);
    // Opens the file for writing, creating it when missing, and empties it.
    // A device or a pipe is written as it is; a pipe that no program reads
    // is refused at once instead of waiting for one (OpenFile).
    static FileOfByte CreateOrTruncate(const std::string& name);

    FileOfByte(FileOfByte&&) noexcept;
    FileOfByte& operator=(FileOfByte&&) = delete;
    // CloseQuietly().
    ~FileOfByte();

    // The size the file had when it was opened.
    std::int64_t SizeAtOpen() const noexcept { return sizeAtOpen_; }

    // Reads go through a large buffer, so asking for one block at a time
    // costs no system call per block. A read that fails after getting some
    // bytes hands those over, as a short read; the next read raises the
    // failure.
    // Moves exactly n bytes, or fails with the failure or the change that a
    // read met first, or else with "Read beyond end of file".
    void ReadExactly(void* buffer, std::size_t n);
    // Moves up to n bytes; fewer only at the end of the file or before a
    // failure.
    std::size_t ReadUpTo(void* buffer, std::size_t n);

    // Small writes gather in the buffer. A write the system refuses is
    // raised by the call that meets it and by every later one, Close()
    // included, and nothing more is written after it.
    void WriteAll(const void* buffer, std::size_t n);
    // Large runs are written behind the caller (RunWriter), from buffers the
    // file lends: RunBuffer() gives one of at least `capacity` bytes to
    // fill, and WriteRun(n) queues its first n bytes. Any other call on the
    // file first waits for the runs.
    std::uint8_t* RunBuffer(std::size_t capacity);
    void WriteRun(std::size_t n);

    // Writes out what the file holds and closes it, raising the first
    // failure: a refused write, a change of a file read that no read has
    // told yet (its size then differs from the one at the open), else the
    // close's own.
    void Close();
    // The same on the way out of an error: writes out what the file holds,
    // unless a write was refused, and closes it; raises nothing.
    void CloseQuietly() noexcept;

    // The first write the system refused, once the file is closed: the bytes
    // the file had accepted before it, which is where the first byte refused
    // would have gone, and the code to report.
    struct Refusal {
        std::int64_t accepted;
        int code;
    };
    std::optional<Refusal> RefusedWrite() const;

#ifdef TALVOREN_FILE_BUFFER_SIZE
    // The fuzz build makes it small, so that short inputs cross many refills.
    static constexpr std::size_t kBufferSize = TALVOREN_FILE_BUFFER_SIZE;
#else
    static constexpr std::size_t kBufferSize = 1 << 20;
#endif

private:
    struct Refused {
        std::int64_t accepted;
        int error;  // errno
    };

    // readError_ for a file found changed, beside the errno of a failed read.
    static constexpr int kChanged = -1;

    FileOfByte(int fd, std::string name, bool writing);
    [[noreturn]] void Fail(int error) const;
    [[noreturn]] void FailRead();  // raises the failure readError_ holds
    std::size_t Take(std::uint8_t* to, std::size_t n);
    bool SizeChangedSinceTheOpen() const;
    struct stat WritableStatus() const;  // the file's status; a read-only file refused
    void AwaitRuns();
    void RetireWriter() noexcept;
    std::int64_t Accepted() const;
    bool Write(const std::uint8_t* bytes, std::size_t n) noexcept;
    void Put(const std::uint8_t* bytes, std::size_t n);
    void Flush();

    int fd_ = -1;
    std::string name_;
    std::int64_t sizeAtOpen_ = 0;
    bool writing_ = false;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t begin_ = 0;  // reading: next unread byte in buffer_
    std::size_t end_ = 0;    // reading: end of the bytes read ahead; writing: bytes pending
    int readError_ = 0;      // reading: met after the bytes in the buffer, told by the next read
    std::int64_t taken_ = 0;  // reading: bytes taken from the system, never past sizeAtOpen_
    std::unique_ptr<RunWriter> writer_;  // from the first run
    std::int64_t accepted_ = 0;          // bytes the system accepted, but for the present writer's
    std::optional<Refused> refused_;
    int closeError_ = 0;
};

}  // namespace platform
