#include "FileServices.h"

#include "Exceptions.h"
#include "IoCodes.h"
#include "Memory.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr int kCreateMode = 0666;

[[noreturn]] void Raise(int err, const std::string& name) {
    throw EInOutError(IoCodeFromErrno(err, name));
}

int OpenChecked(const std::string& name, int flags) {
    int fd;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC, kCreateMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        Raise(errno, name);
    return fd;
}

std::int64_t SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// Reads until n bytes or the end of the file; -1 with errno on failure.
ssize_t ReadFully(int fd, std::uint8_t* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, buffer + done, n - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Writes all n bytes; 0, or the errno that stopped it.
int WriteFully(int fd, const std::uint8_t* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd, buffer + done, n - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

}  // namespace

// The runs of a file: a ring of buffers lent in turn, and a thread that
// writes the queued ones in order while the caller fills the next. After a
// failure nothing more is written; the error is told once.
class FileOfByte::Writer {
public:
    static constexpr int kBuffers = 3;  // one being written, one queued, one being filled

    Writer(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity), memory_(capacity * kBuffers) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();  // after the run being written, if any
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    std::size_t Capacity() const noexcept { return capacity_; }

    // The next buffer in the ring, once its last run is written.
    std::uint8_t* Lend() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queued_ < kBuffers; });
        return Buffer(next_);
    }

    void Queue(std::size_t n) {
        // The thread starts with the first full run: a file of one short run
        // is written at once, without one.
        if (!thread_.joinable() && n == capacity_ && !threadRefused_) {
            try {
                thread_ = std::thread([this] { Loop(); });
            } catch (const std::system_error&) {
                threadRefused_ = true;  // runs are then written as they are queued
            }
        }
        if (!thread_.joinable()) {
            const std::lock_guard lock(mutex_);
            if (!failed_)
                Record(WriteFully(fd_, Buffer(next_), n));
            next_ = (next_ + 1) % kBuffers;
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            sizes_[next_] = n;
            next_ = (next_ + 1) % kBuffers;
            ++queued_;
        }
        changed_.notify_all();
    }

    // Waits until every queued run is written (or dropped after a failure).
    void Drain() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queued_ == 0; });
    }

    // 0, or the errno that stopped a run, told once.
    int TakeError() {
        const std::lock_guard lock(mutex_);
        return std::exchange(error_, 0);
    }

private:
    std::uint8_t* Buffer(int index) const { return memory_.Data() + capacity_ * static_cast<std::size_t>(index); }

    void Record(int error) {
        if (error) {
            failed_ = true;
            error_ = error;
        }
    }

    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return queued_ > 0 || stop_; });
            if (stop_)  // the file ends without Close(): what has not begun is dropped
                failed_ = true;
            if (queued_ == 0)
                return;
            const int head = (next_ + kBuffers - queued_) % kBuffers;
            if (!failed_) {
                const std::size_t n = sizes_[head];
                lock.unlock();
                const int error = WriteFully(fd_, Buffer(head), n);
                lock.lock();
                Record(error);
            }
            --queued_;
            changed_.notify_all();
        }
    }

    const int fd_;
    const std::size_t capacity_;
    const LargeBlock memory_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t sizes_[kBuffers] = {};
    int next_ = 0;    // the buffer to lend next
    int queued_ = 0;  // runs waiting or being written, the oldest first
    bool failed_ = false;
    bool stop_ = false;
    int error_ = 0;
    bool threadRefused_ = false;
    std::thread thread_;
};

bool FileExists(const std::string& name) {
    // Only a regular file counts: read as a file, a device never ends and a
    // pipe blocks, so neither can be an input.
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileCreateEmpty(const std::string& name) {
    // Non-blocking: a pipe with no reader would hold the open for ever.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, kCreateMode);
    if (fd >= 0)
        ::close(fd);
    return FileExists(name);
}

bool SameExistingFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// ---- FileOfByte -----------------------------------------------------------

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
        ::close(fd_);  // an error is already being raised; do not mask it
}

void FileOfByte::Fail(int err) const { Raise(err, name_); }

void FileOfByte::AwaitRuns() {
    if (writer_) {
        writer_->Drain();
        if (const int err = writer_->TakeError())
            Fail(err);
    }
}

std::size_t FileOfByte::ReadUpTo(void* buffer, std::size_t n) {
    AwaitRuns();
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        if (begin_ == end_) {
            // Large asks bypass the buffer: they take what it held, and the
            // rest comes straight into place. Small asks after a large one
            // fill it again.
            if (n >= kBufferSize) {
                const ssize_t got = ReadFully(fd_, out + done, n - done);
                if (got < 0)
                    Fail(errno);
                return done + static_cast<std::size_t>(got);
            }
            if (!buffer_)
                buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
            const ssize_t got = ReadFully(fd_, buffer_.get(), kBufferSize);
            if (got < 0)
                Fail(errno);
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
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

void FileOfByte::WriteAll(const void* buffer, std::size_t n) {
    AwaitRuns();
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (end_ + n > kBufferSize)
        Flush();
    if (n >= kBufferSize) {  // large writes go straight out
        if (const int err = WriteFully(fd_, in, n))
            Fail(err);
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
        writer_ = std::make_unique<Writer>(fd_, capacity);
    std::uint8_t* buffer = writer_->Lend();
    if (const int err = writer_->TakeError())
        Fail(err);
    return buffer;
}

void FileOfByte::WriteRun(std::size_t n) {
    if (const int err = writer_->TakeError())
        Fail(err);
    writer_->Queue(n);
}

void FileOfByte::Flush() {
    if (end_ == 0)
        return;
    // What was not written is dropped, out of the way of the destructor.
    const int err = WriteFully(fd_, buffer_.get(), std::exchange(end_, 0));
    if (err)
        Fail(err);
}

void FileOfByte::Close() {
    if (fd_ < 0)
        return;
    AwaitRuns();
    writer_.reset();
    if (writing_)
        Flush();
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno);
}

// ---- handle-based access --------------------------------------------------

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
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
    // Non-blocking, so that opening a pipe with no writer returns at once;
    // regular files read the same either way.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FileHandle();
    FileHandle file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return FileHandle();  // a folder, a device or a pipe is not a file to load
    return file;
}

std::int64_t FileSeek(const FileHandle& file, std::int64_t offset, SeekOrigin origin) {
    if (!file.Valid())
        return -1;
    const off_t pos = ::lseek(file.Fd(), offset, origin == SeekOrigin::End ? SEEK_END : SEEK_SET);
    return pos < 0 ? -1 : static_cast<std::int64_t>(pos);
}

std::int64_t FileRead(const FileHandle& file, void* buffer, std::size_t n) {
    if (!file.Valid())
        return -1;
    const ssize_t got = ReadFully(file.Fd(), static_cast<std::uint8_t*>(buffer), n);
    return got < 0 ? -1 : static_cast<std::int64_t>(got);
}

}  // namespace platform
