#include "FileOfByte.h"

#include "Exceptions.h"
#include "IoCodes.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr int kCreateMode = 0666;

int OpenChecked(const std::string& name, int flags) {
    int fd;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC, kCreateMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw EInOutError(IoCodeFromErrno(errno, name));
    return fd;
}

std::int64_t SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

}  // namespace

FileOfByte::FileOfByte(int fd, std::string name, std::int64_t size, bool writing)
    : fd_(fd), name_(std::move(name)), sizeAtOpen_(size), writing_(writing) {}

FileOfByte FileOfByte::OpenForReading(const std::string& name) {
    const int fd = OpenChecked(name, O_RDWR);
    return FileOfByte(fd, name, SizeOf(fd), false);
}

FileOfByte FileOfByte::CreateOrTruncate(const std::string& name) {
    const int fd = OpenChecked(name, O_RDWR | O_CREAT | O_TRUNC);
    return FileOfByte(fd, name, 0, true);
}

FileOfByte::FileOfByte(FileOfByte&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      sizeAtOpen_(other.sizeAtOpen_),
      writing_(other.writing_),
      buffer_(std::move(other.buffer_)),
      begin_(std::exchange(other.begin_, 0)),
      end_(std::exchange(other.end_, 0)),
      writer_(std::move(other.writer_)) {}

FileOfByte::~FileOfByte() {
    writer_.reset();  // lets the run being written end before the file closes
    if (fd_ >= 0)
        ::close(fd_);
}

void FileOfByte::Fail(int error) const { throw EInOutError(IoCodeFromErrno(error, name_)); }

void FileOfByte::AwaitRuns() {
    if (writer_)
        writer_->Finish();
}

std::size_t FileOfByte::ReadUpTo(void* buffer, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        if (begin_ == end_) {
            // Large asks bypass the buffer: they take what it held, and the
            // rest comes straight into place. Small asks after a large one
            // fill it again.
            if (n >= kBufferSize) {
                const Moved moved = ReadFully(fd_, out + done, n - done);
                if (moved.error)
                    Fail(moved.error);
                return done + moved.bytes;
            }
            if (!buffer_)
                buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
            const Moved moved = ReadFully(fd_, buffer_.get(), kBufferSize);
            if (moved.error)
                Fail(moved.error);
            begin_ = 0;
            end_ = moved.bytes;
            if (end_ == 0)
                break;
        }
        const std::size_t take = std::min(n - done, end_ - begin_);
        std::memcpy(out + done, buffer_.get() + begin_, take);
        begin_ += take;
        done += take;
    }
    return done;
}

void FileOfByte::ReadExactly(void* buffer, std::size_t n) {
    if (ReadUpTo(buffer, n) != n)
        throw EInOutError(io::ReadBeyondEnd);
}

void FileOfByte::Put(const std::uint8_t* bytes, std::size_t n) {
    const Moved moved = WriteFully(fd_, bytes, n);
    if (moved.error)
        Fail(moved.error);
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
    if (end_ > 0) {  // what is buffered comes first
        AwaitRuns();
        Flush();
    }
    if (writer_ && writer_->Capacity() < capacity) {  // larger runs than before: a new ring
        AwaitRuns();
        writer_.reset();
    }
    if (!writer_)
        writer_ = std::make_unique<RunWriter>(fd_, capacity);
    return writer_->Lend();
}

void FileOfByte::WriteRun(std::size_t n) { writer_->Queue(n); }

void FileOfByte::Flush() {
    // What was not written is dropped, out of the way of the destructor.
    Put(buffer_.get(), std::exchange(end_, 0));
}

void FileOfByte::Close() {
    if (fd_ < 0)
        return;
    AwaitRuns();
    writer_.reset();
    if (writing_ && end_ > 0)
        Flush();
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno);
}

}  // namespace platform
