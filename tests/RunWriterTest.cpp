// The writer behind a file's runs, on its own: runs land in the order they
// were queued, a refused write is raised by the next call and at the
// finish, and a writer that ends with runs queued writes them first.

#include "platform/IoCodes.h"
#include "platform/RunWriter.h"
#include "tests/support/FaultDevices.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace testing_support;
using platform::RunWriter;
namespace io = platform::io;

namespace {

constexpr std::size_t kCapacity = 4096;

// A descriptor of the test's own, for the writer, which does not own it.
class Descriptor {
public:
    explicit Descriptor(const std::string& name) : fd_(::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
        if (fd_ < 0)
            throw std::runtime_error("cannot open " + name);
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

void QueueBytes(RunWriter& writer, const std::string& bytes) {
    std::memcpy(writer.Lend(), bytes.data(), bytes.size());
    writer.Queue(bytes.size());
}

TEST(RunWriter, RunsLandInTheOrderQueued) {
    TempDir dir;
    const Descriptor file(dir.File("f"));
    std::string expected;
    {
        RunWriter writer(file.Fd(), kCapacity);
        // A short run first is written at once; full runs then go through the
        // thread, many more than the ring holds; short ones among them too.
        for (unsigned run = 0; run < 20; ++run) {
            const std::string bytes = RandomBytes(run % 5 == 0 ? kCapacity / 3 : kCapacity, run);
            QueueBytes(writer, bytes);
            expected += bytes;
        }
        writer.Finish();
        EXPECT_EQ(writer.Written(), static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(writer.RefusedError(), 0);
    }
    EXPECT_EQ(ReadBytes(dir.File("f")), expected);
}

TEST(RunWriter, ARefusalIsRaisedByTheNextCallAndAtTheFinish) {
    const Descriptor full("/dev/full");
    // Written behind the caller: the next call raises it, and every one after.
    RunWriter writer(full.Fd(), kCapacity);
    QueueBytes(writer, std::string(kCapacity, 'x'));
    writer.Drain();
    EXPECT_EQ(writer.RefusedError(), ENOSPC);
    EXPECT_EQ(IoCodeOf([&] { writer.Lend(); }), io::DeviceFull);
    EXPECT_EQ(IoCodeOf([&] { writer.Queue(kCapacity); }), io::DeviceFull);
    EXPECT_EQ(IoCodeOf([&] { writer.Finish(); }), io::DeviceFull);
    EXPECT_EQ(writer.Written(), 0);

    // A short run is written on the caller's thread: its own call raises it.
    RunWriter shortRuns(full.Fd(), kCapacity);
    std::memset(shortRuns.Lend(), 'x', 10);
    EXPECT_EQ(IoCodeOf([&] { shortRuns.Queue(10); }), io::DeviceFull);
    EXPECT_EQ(IoCodeOf([&] { shortRuns.Finish(); }), io::DeviceFull);
}

TEST(RunWriter, AfterARefusalNothingMoreIsWritten) {
    TempDir dir;
    const Descriptor file(dir.File("capped"));
    const std::string bytes = RandomBytes(5 * kCapacity);
    const rlim_t cap = kCapacity + kCapacity / 2;
    {
        const FileSizeLimit limit(cap);
        RunWriter writer(file.Fd(), kCapacity);
        int code = 0;
        for (std::size_t at = 0; at < bytes.size() && code == 0; at += kCapacity)
            code = IoCodeOf([&] { QueueBytes(writer, bytes.substr(at, kCapacity)); });
        writer.Drain();
        EXPECT_EQ(writer.RefusedError(), EFBIG);
        EXPECT_EQ(writer.Written(), static_cast<std::int64_t>(cap)) << "the second run was accepted in part";
    }
    EXPECT_EQ(ReadBytes(dir.File("capped")), bytes.substr(0, cap));
}

TEST(RunWriter, EndingWritesTheRunsStillQueued) {
    // What a file holds after an error must not depend on how far the
    // thread had got: the writer ends only once every queued run is written.
    TempDir dir;
    const Descriptor file(dir.File("f"));
    std::string queued;
    {
        RunWriter writer(file.Fd(), kCapacity);
        for (unsigned run = 0; run < 2 * RunWriter::kBuffers; ++run) {
            const std::string bytes = RandomBytes(kCapacity, run);
            QueueBytes(writer, bytes);
            queued += bytes;
        }
    }
    EXPECT_EQ(ReadBytes(dir.File("f")), queued);

    // Unless a write was refused: then nothing more is written.
    const FailingDisk disk({.writable = static_cast<std::int64_t>(kCapacity) + 10});
    const Descriptor failing(dir.File("failing"));
    {
        RunWriter writer(failing.Fd(), kCapacity);
        for (unsigned run = 0; run < RunWriter::kBuffers; ++run)
            if (IoCodeOf([&] { QueueBytes(writer, queued.substr(run * kCapacity, kCapacity)); }) != 0)
                break;
    }
    EXPECT_EQ(ReadBytes(dir.File("failing")), queued.substr(0, kCapacity + 10));
}

}  // namespace
