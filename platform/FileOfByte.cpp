#include "platform/FileOfByte.h"

#include "platform/Exceptions.h"
#include "platform/IoCodes.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

int OpenChecked(const std::string& name, int flags) {
    const int fd = OpenFile(name, flags);
    if (fd < 0)
        throw EInOutError(IoCodeFromErrno(errno, name));
    return fd;
}

}  // namespace

FileOfByte::FileOfByte(int fd, std::string name, bool writing) : fd_(fd), name_(std::move(name)), writing_(writing) {}

FileOfByte FileOfByte::OpenForReadingAndWriting(const std::string& name) {
    FileOfByte file(OpenChecked(name, O_RDWR), name, false);
    file.sizeAtOpen_ = file.WritableStatus().st_size;
    return file;
}

FileOfByte FileOfByte::CreateOrTruncate(const std::string& name) {
    // For writing only: a program that also read its output pipe would take
    // its own bytes when no one else read them, and wait for ever once the
    // pipe was full or its reader had left.
    FileOfByte file(OpenChecked(name, O_WRONLY | O_CREAT), name, true);
    const struct stat st = file.WritableStatus();
    // Opened as it is and emptied only after the check, so that a read-only
    // file loses nothing. Only a regular file with bytes in it is emptied:
    // a device is written as it is, and emptying an empty file would only
    // have the file system write it all out at its close.
    if (S_ISREG(st.st_mode) && st.st_size > 0 && ::ftruncate(file.fd_, 0) != 0)
        file.Fail(errno);
    return file;
}

struct stat FileOfByte::WritableStatus() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        Fail(errno);
    if ((st.st_mode & S_IWUSR) == 0)
        throw EInOutError(io::AccessDenied);
    return st;
}

FileOfByte::FileOfByte(FileOfByte&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      sizeAtOpen_(other.sizeAtOpen_),
      writing_(other.writing_),
      buffer_(std::move(other.buffer_)),
      begin_(std::exchange(other.begin_, 0)),
      end_(std::exchange(other.end_, 0)),
      readError_(std::exchange(other.readError_, 0)),
      taken_(std::exchange(other.taken_, 0)),
      writer_(std::move(other.writer_)),
      accepted_(std::exchange(other.accepted_, 0)),
      refused_(std::exchange(other.refused_, std::nullopt)),
      closeError_(std::exchange(other.closeError_, 0)) {}

FileOfByte::~FileOfByte() { CloseQuietly(); }

void FileOfByte::Fail(int error) const { throw EInOutError(IoCodeFromErrno(error, name_)); }

// ---- reading ----------------------------------------------------------------

// One loop of system reads into `to`, held to the size at the open. The end
// of the file found before that size, or bytes found past it, is a change,
// told after the bytes before it like a failed read.
std::size_t FileOfByte::Take(std::uint8_t* to, std::size_t n) {
    const Moved moved = ReadFully(fd_, to, n);
    const std::int64_t left = sizeAtOpen_ - taken_;
    auto bytes = static_cast<std::int64_t>(moved.bytes);
    if (bytes > left) {
        bytes = left;
        readError_ = kChanged;
    } else if (moved.error != 0) {
        readError_ = moved.error;
    } else if (moved.bytes < n && bytes < left) {
        readError_ = kChanged;
    }
    taken_ += bytes;
    return static_cast<std::size_t>(bytes);
}

void FileOfByte::FailRead() {
    const int error = std::exchange(readError_, 0);
    if (error == kChanged)
        throw Exception(std::string(kFileChangedMessage));
    Fail(error);
}

std::size_t FileOfByte::ReadUpTo(void* buffer, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        if (begin_ == end_) {
            if (readError_ != 0)
                break;
            // Large asks bypass the buffer: they take what it held, and the
            // rest comes straight into place. Small asks after a large one
            // fill it again.
            if (n >= kBufferSize) {
                done += Take(out + done, n - done);
                break;
            }
            if (!buffer_)
                buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
            begin_ = 0;
            end_ = Take(buffer_.get(), kBufferSize);
            if (end_ == 0 && readError_ == 0)
                break;  // the end of the file
            continue;
        }
        const std::size_t take = std::min(n - done, end_ - begin_);
        std::memcpy(out + done, buffer_.get() + begin_, take);
        begin_ += take;
        done += take;
    }
    if (done == 0 && readError_ != 0)
        FailRead();
    return done;
}

void FileOfByte::ReadExactly(void* buffer, std::size_t n) {
    if (ReadUpTo(buffer, n) == n)
        return;
    // Short for a reason a read met, a failure or a change, told as itself;
    // else the file truly ends too soon.
    if (readError_ != 0)
        FailRead();
    throw EInOutError(io::ReadBeyondEnd);
}

// ---- writing ----------------------------------------------------------------

std::int64_t FileOfByte::Accepted() const { return accepted_ + (writer_ ? writer_->Written() : 0); }

// Waits for the runs, then raises a refused write, theirs or an earlier one.
void FileOfByte::AwaitRuns() {
    if (writer_)
        writer_->Finish();
    if (refused_)
        Fail(refused_->error);
}

// Ends the present writer after its runs, keeping its count and its refusal.
void FileOfByte::RetireWriter() noexcept {
    if (!writer_)
        return;
    writer_->Drain();
    accepted_ += writer_->Written();
    if (const int error = writer_->RefusedError(); error != 0 && !refused_)
        refused_ = Refused{accepted_, error};
    writer_.reset();
}

// Writes on the caller's thread, with no runs in flight, unless a write was
// refused before. False when the system refuses this one or did earlier.
bool FileOfByte::Write(const std::uint8_t* bytes, std::size_t n) noexcept {
    if (refused_)
        return false;
    const Moved moved = WriteFully(fd_, bytes, n);
    accepted_ += static_cast<std::int64_t>(moved.bytes);
    if (moved.error != 0)
        refused_ = Refused{Accepted(), moved.error};
    return !refused_;
}

void FileOfByte::Put(const std::uint8_t* bytes, std::size_t n) {
    if (!Write(bytes, n))
        Fail(refused_->error);
}

void FileOfByte::Flush() {
    if (end_ > 0)
        Put(buffer_.get(), std::exchange(end_, 0));
}

void FileOfByte::WriteAll(const void* buffer, std::size_t n) {
    AwaitRuns();
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (end_ + n > kBufferSize)
        Flush();
    if (n >= kBufferSize) {  // large writes go straight out
        Put(in, n);
        return;
    }
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    std::memcpy(buffer_.get() + end_, in, n);
    end_ += n;
}

std::uint8_t* FileOfByte::RunBuffer(std::size_t capacity) {
    if (end_ > 0 || refused_) {  // what is buffered comes first
        AwaitRuns();
        Flush();
    }
    if (writer_ && writer_->Capacity() < capacity) {  // larger runs than before: a new ring
        AwaitRuns();
        RetireWriter();
    }
    if (!writer_)
        writer_ = std::make_unique<RunWriter>(fd_, capacity);
    return writer_->Lend();
}

void FileOfByte::WriteRun(std::size_t n) { writer_->Queue(n); }

// ---- closing ----------------------------------------------------------------

void FileOfByte::CloseQuietly() noexcept {
    if (fd_ < 0)
        return;
    RetireWriter();
    if (writing_ && end_ > 0)
        Write(buffer_.get(), std::exchange(end_, 0));
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        closeError_ = errno;
}

void FileOfByte::Close() {
    if (fd_ < 0)
        return;
    // A file read may have changed where no read could see it: grown after
    // the last read, which stopped just at its size at the open.
    if (!writing_ && readError_ == 0 && SizeChangedSinceTheOpen())
        readError_ = kChanged;
    CloseQuietly();
    if (refused_)
        Fail(refused_->error);
    if (readError_ == kChanged)
        FailRead();
    if (closeError_ != 0)
        Fail(closeError_);
}

// One system call a run, at its end, not one a read.
bool FileOfByte::SizeChangedSinceTheOpen() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && st.st_size != sizeAtOpen_;
}

std::optional<FileOfByte::Refusal> FileOfByte::RefusedWrite() const {
    if (!refused_)
        return std::nullopt;
    return Refusal{refused_->accepted, IoCodeFromErrno(refused_->error, name_)};
}

}  // namespace platform
