// The file layer on real files: the codes its failures carry, reads and
// writes through its buffer and its runs, the loader's handle calls, and
// questions about files by name.

#include "platform/Exceptions.h"
#include "platform/FileHandle.h"
#include "platform/FileOfByte.h"
#include "platform/FileSystem.h"
#include "platform/IoCodes.h"
#include "tests/support/FaultDevices.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace platform;
using namespace testing_support;

namespace {

// Codes with a message of their own carry it; the rest, such as DeviceFull, SharingViolation and
// FileTooLarge here, read as "I/O error" followed by the code.
TEST(IoErrors, CodesCarryTheirMessages) {
    const std::pair<int, const char*> cases[] = {
        {io::FileNotFound, "File not found"},
        {io::InvalidFilename, "Invalid filename"},
        {io::TooManyOpenFiles, "Too many open files"},
        {io::AccessDenied, "File access denied"},
        {io::ReadBeyondEnd, "Read beyond end of file"},
        {io::DiskFull, "Disk full"},
        {io::DeviceFull, "I/O error 112"},
        {io::SharingViolation, "I/O error 32"},
        {io::FileTooLarge, "I/O error 223"},
        {io::PipeClosing, "The pipe is being closed"},
        {io::PipeNotConnected, "No process is on the other end of the pipe"},
    };
    for (const auto& [code, message] : cases) {
        const EInOutError error(code);
        EXPECT_EQ(error.ErrorCode(), code);
        EXPECT_STREQ(error.what(), message);
    }
}

// Runs `operation` while a `Guard` made of `arguments` holds, and raises what
// it raised once the guard has gone: under the undefined behaviour
// sanitizer, looking at the error's type needs descriptors of its own.
template <class Guard, class... Arguments>
std::function<void()> While(std::function<void()> operation, Arguments... arguments) {
    return [=] {
        std::exception_ptr raised;
        {
            const Guard guard(arguments...);
            try {
                operation();
            } catch (...) {
                raised = std::current_exception();
            }
        }
        if (raised)
            std::rethrow_exception(raised);
    };
}

TEST(IoErrors, RealFailuresCarryTheirCodes) {
    TempDir dir;
    // Opened to the unprivileged user so the cases run under Unprivileged can reach the files made
    // below.
    Unprivileged::ShareWithNobody(dir.Path());
    WriteBytes(dir.File("f"), "abc");
    WriteBytes(dir.File("read-only"), "x");
    // A file whose owner may not write it is read-only, for root too, and
    // even when others may write it.
    namespace fs = std::filesystem;
    fs::permissions(dir.File("read-only"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WriteBytes(dir.File("owner-read-only"), "x");
    fs::permissions(dir.File("owner-read-only"), fs::perms::owner_read | fs::perms::group_read |
                                                     fs::perms::group_write | fs::perms::others_read |
                                                     fs::perms::others_write);
    std::filesystem::create_directory(dir.File("folder"));
    // Each link names the other, so resolving either never reaches a file.
    std::filesystem::create_symlink(dir.File("loop-a"), dir.File("loop-b"));
    std::filesystem::create_symlink(dir.File("loop-b"), dir.File("loop-a"));
    // A named pipe that no process opens for reading.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0666), 0);
    // One name 300 characters long, beyond the 255 that common Linux file systems allow for a
    // single name.
    const std::string tooLong = dir.File(std::string(300, 'n'));

    // Both return closures, so each case's call is made only when IoCodeOf runs it.
    const auto open = [](const std::string& name) { return [name] { FileOfByte::OpenForReadingAndWriting(name); }; };
    const auto create = [](const std::string& name) { return [name] { FileOfByte::CreateOrTruncate(name); }; };
    // Closes as well as writes, so a failure held back by the buffer still reaches IoCodeOf.
    const auto writeAndClose = [](const std::string& name, std::size_t n) {
        return [name, n] {
            auto file = FileOfByte::CreateOrTruncate(name);
            const std::string bytes(n, 'x');
            file.WriteAll(bytes.data(), bytes.size());
            file.Close();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> operation;
        int code;
    };
    // The read-only cases run both as the current user and, through While<Unprivileged>, as
    // nobody, so each refusal is checked under both. /proc/self/exe is the running test program,
    // which Linux refuses to open for writing. A disk over its quota, told by FailingDisk with
    // EDQUOT after 5 writable bytes, carries DeviceFull like /dev/full.
    const Case cases[] = {
        {"a missing file", open(dir.File("missing")), io::FileNotFound},
        {"a missing folder", create(dir.File("no-folder/out")), io::InvalidFilename},
        {"a file on the path", create(dir.File("f/out")), io::InvalidFilename},
        {"a name too long", create(tooLong), io::InvalidFilename},
        {"a loop of links", open(dir.File("loop-a")), io::InvalidFilename},
        {"a folder", create(dir.File("folder")), io::AccessDenied},
        {"a pipe that no program reads", create(dir.File("pipe")), io::PipeNotConnected},
        {"a read-only file opened", open(dir.File("read-only")), io::AccessDenied},
        {"a read-only file created", create(dir.File("read-only")), io::AccessDenied},
        {"a read-only file opened, as nobody", While<Unprivileged>(open(dir.File("read-only"))), io::AccessDenied},
        {"a read-only file created, as nobody", While<Unprivileged>(create(dir.File("read-only"))),
         io::AccessDenied},
        {"a file only others may write, opened", open(dir.File("owner-read-only")), io::AccessDenied},
        {"a file only others may write, created, as nobody",
         While<Unprivileged>(create(dir.File("owner-read-only"))), io::AccessDenied},
        {"the running program", open("/proc/self/exe"), io::SharingViolation},
        {"no descriptor left", While<DescriptorLimit>(open(dir.File("f")), 0), io::TooManyOpenFiles},
        {"a full disk", writeAndClose("/dev/full", 10), io::DeviceFull},
        {"a disk over its quota", While<FailingDisk>(writeAndClose(dir.File("quota"), 10),
                                                     FailingDisk::Limits{.writable = 5, .error = EDQUOT}),
         io::DeviceFull},
        {"a disk that fails to read",
         While<FailingDisk>(
             [&] {
                 char buffer[4];
                 // With readable set to 0, the very first read from the disk fails.
                 FileOfByte::OpenForReadingAndWriting(dir.File("f")).ReadUpTo(buffer, sizeof buffer);
             },
             FailingDisk::Limits{.readable = 0}),
         io::DeviceError},
        {"a file-size limit", While<FileSizeLimit>(writeAndClose(dir.File("capped"), 100), rlim_t{10}),
         io::FileTooLarge},
        {"a read beyond the end",
         [&] {
             auto in = FileOfByte::OpenForReadingAndWriting(dir.File("f"));
             char buffer[8];
             // Four bytes asked of the three-byte file f, so the exact read runs past the end.
             in.ReadExactly(buffer, 4);
         },
         io::ReadBeyondEnd},
    };
    // IoCodeOf runs each operation and gives the code of the error it raised; the lease test below
    // expects 0 from an operation that raises nothing.
    for (const auto& c : cases)
        EXPECT_EQ(IoCodeOf(c.operation), c.code) << c.what;
    // Checked after every case has run: the refused creates must have left the one byte in place
    // rather than truncating first.
    EXPECT_EQ(ReadBytes(dir.File("read-only")), "x") << "refused before it was emptied";
    EXPECT_EQ(ReadBytes(dir.File("owner-read-only")), "x") << "refused before it was emptied";
}

// Writes in 13-byte pieces, the last one shorter, then reads back in 17-byte blocks until a read
// returns nothing.
TEST(FileOfByte, SmallBlocksCrossTheBufferIntact) {
    TempDir dir;
    const std::string bytes = RandomBytes(FileOfByte::kBufferSize * 2 + 12345);
    {
        auto out = FileOfByte::CreateOrTruncate(dir.File("f"));
        for (std::size_t at = 0; at < bytes.size(); at += 13)
            out.WriteAll(bytes.data() + at, std::min<std::size_t>(13, bytes.size() - at));
        out.Close();
    }
    ASSERT_EQ(ReadBytes(dir.File("f")), bytes);

    auto in = FileOfByte::OpenForReadingAndWriting(dir.File("f"));
    EXPECT_EQ(in.SizeAtOpen(), static_cast<std::int64_t>(bytes.size()));
    std::string back;
    char block[17];
    while (const std::size_t got = in.ReadUpTo(block, sizeof block)) {
        back.append(block, got);
        if (got < sizeof block) {
            EXPECT_EQ(in.ReadUpTo(block, sizeof block), 0u) << "a short read comes only at the end";
        }
    }
    EXPECT_EQ(back, bytes);
}

// With K the buffer size, the reads take 1 + (K + 20) + 9 + (K + 20) + 8 + 8 = 2K + 66 of the 3K +
// 77 bytes, so the last read asks 2K and gets the remaining K + 11.
TEST(FileOfByte, LargeReadsAfterSmallOnesTakeTheBufferedBytesFirst) {
    TempDir dir;
    const std::string bytes = RandomBytes(FileOfByte::kBufferSize * 3 + 77);
    WriteBytes(dir.File("f"), bytes);
    // A header, then runs larger than the buffer, then small reads again.
    const std::size_t sizes[] = {1, FileOfByte::kBufferSize + 20, 9, FileOfByte::kBufferSize + 20, 8, 8};
    auto in = FileOfByte::OpenForReadingAndWriting(dir.File("f"));
    std::string back;
    for (std::size_t size : sizes) {
        std::string part(size, '\0');
        part.resize(in.ReadUpTo(part.data(), size));
        back += part;
    }
    std::string rest(FileOfByte::kBufferSize * 2, '\0');
    rest.resize(in.ReadUpTo(rest.data(), rest.size()));
    EXPECT_EQ(back + rest, bytes);
}

TEST(FileOfByte, RunsLandInOrderAmongBufferedWrites) {
    TempDir dir;
    // Run n fills capacity - n bytes of a buffer lent for capacity, K + 7 down to K + 1 with K the
    // buffer size, so every run is larger than the file's own buffer.
    const std::size_t capacity = FileOfByte::kBufferSize + 7;
    std::string expected = "head";
    auto out = FileOfByte::CreateOrTruncate(dir.File("f"));
    out.WriteAll("head", 4);
    for (unsigned run = 0; run < 7; ++run) {  // more runs than the file lends buffers
        const std::string bytes = RandomBytes(capacity - run, run);
        std::memcpy(out.RunBuffer(capacity), bytes.data(), bytes.size());
        out.WriteRun(bytes.size());
        expected += bytes;
        // Bytes buffered between runs 3 and 4 must land after run 3 and before run 4.
        if (run == 3) {
            out.WriteAll("mid", 3);
            expected += "mid";
        }
    }
    // A lent buffer handed back with a run of 0 adds nothing to the file.
    out.RunBuffer(capacity);
    out.WriteRun(0);
    out.WriteAll("tail", 4);
    out.Close();
    EXPECT_EQ(ReadBytes(dir.File("f")), expected + "tail");
}

TEST(FileOfByte, AReadThatFailsPartWayHandsOverItsBytesAndTheNextReadFails) {
    TempDir dir;
    const std::string bytes = RandomBytes(3 * FileOfByte::kBufferSize);
    WriteBytes(dir.File("f"), bytes);
    // Small reads through the buffer, and large ones that go around it.
    const std::size_t readable = FileOfByte::kBufferSize + 1000;
    // FailingDisk lets readable bytes, K + 1000, be read and then fails; each pass reads until a
    // read comes back short.
    for (const std::size_t ask : {std::size_t{13}, FileOfByte::kBufferSize + 3}) {
        const FailingDisk disk({.readable = static_cast<std::int64_t>(readable)});
        auto in = FileOfByte::OpenForReadingAndWriting(dir.File("f"));
        std::string back;
        std::string part(ask, '\0');
        for (;;) {
            const std::size_t got = in.ReadUpTo(part.data(), ask);
            back.append(part, 0, got);
            if (got < ask)
                break;
        }
        // The short read hands over exactly the bytes read before the failure, and the failure
        // itself waits for the next read.
        EXPECT_EQ(back, bytes.substr(0, readable)) << "asking " << ask;
        EXPECT_EQ(IoCodeOf([&] { in.ReadUpTo(part.data(), ask); }), io::DeviceError) << "asking " << ask;
    }
    // A read that must move all it asks, cut short by the failure, reports
    // the failure: the file does not end there.
    const FailingDisk disk({.readable = 5});
    auto in = FileOfByte::OpenForReadingAndWriting(dir.File("f"));
    char buffer[8];
    // DeviceError, not ReadBeyondEnd: 5 of the 8 bytes had been read when the disk failed.
    EXPECT_EQ(IoCodeOf([&] { in.ReadExactly(buffer, 8); }), io::DeviceError);
}

// The message of the error that `run` raises; empty when it raises none.
std::string MessageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Exception& error) {
        return error.what();
    }
    return "";
}

TEST(FileOfByte, AFileReadIsHeldToItsSizeAtTheOpen) {
    TempDir dir;
    const std::string f = dir.File("f");
    const std::string bytes = RandomBytes(FileOfByte::kBufferSize + 1000);
    const auto size = static_cast<std::int64_t>(bytes.size());
    // When the file changes, in bytes read, and the size it is left with.
    struct Change {
        const char* what;
        std::int64_t after;
        std::int64_t size;
    };
    const std::int64_t inTheSecondBuffer = static_cast<std::int64_t>(FileOfByte::kBufferSize) + 10;
    // Worked cases: cut to K + 10 gives back the first K + 10 bytes, grown to size + 1 or size + 7
    // gives back all size original bytes, and emptied gives none, as min(change.size, size) below
    // computes.
    const Change changes[] = {
        {"emptied before the first read", 0, 0},
        {"cut in the second buffer", inTheSecondBuffer, inTheSecondBuffer},
        {"grown in the second buffer", inTheSecondBuffer, size + 1},
        {"grown past its end", size, size + 7},
    };
    // Small reads through the buffer, and large ones that go around it.
    for (const std::size_t ask : {std::size_t{13}, FileOfByte::kBufferSize + 3}) {
        for (const Change& change : changes) {
            WriteBytes(f, bytes);
            const ChangingDisk disk(f, change.after, change.size);
            auto in = FileOfByte::OpenForReadingAndWriting(f);
            // Reads until one fails or finds the end.
            std::string back;
            std::string part(ask, '\0');
            std::string message;
            // got starts at 1 to enter the loop and is reset to 0 before each read, so a read that
            // raises appends nothing.
            for (std::size_t got = 1; got > 0 && message.empty();) {
                got = 0;
                message = MessageOf([&] { got = in.ReadUpTo(part.data(), ask); });
                back.append(part, 0, got);
            }
            EXPECT_EQ(back, bytes.substr(0, static_cast<std::size_t>(std::min(change.size, size))))
                << change.what << ", asking " << ask;
            // Every change, growth included, ends in the file-changed message rather than in a
            // plain end of file.
            EXPECT_EQ(message, kFileChangedMessage) << change.what << ", asking " << ask;
        }
    }
}

TEST(FileOfByte, AChangeNoReadHasToldIsToldByAnExactReadOrTheClose) {
    TempDir dir;
    const std::string f = dir.File("f");
    const std::string bytes = RandomBytes(100);
    char buffer[100];
    WriteBytes(f, bytes);
    {  // A read that must move all it asks tells the change that cut it short.
        const ChangingDisk disk(f, 5, 5);
        auto in = FileOfByte::OpenForReadingAndWriting(f);
        // With the file cut to 5 bytes after 5 are read, the 8-byte exact read reports the change,
        // not ReadBeyondEnd.
        EXPECT_EQ(MessageOf([&] { in.ReadExactly(buffer, 8); }), kFileChangedMessage);
    }
    WriteBytes(f, bytes);
    {  // Bytes found past the end, which no read went on to tell: the close tells them.
        const ChangingDisk disk(f, 100, 107);
        auto in = FileOfByte::OpenForReadingAndWriting(f);
        // Reads exactly the 100 bytes there were at the open, so no read looks at the 7 added.
        in.ReadExactly(buffer, 100);
        EXPECT_EQ(MessageOf([&] { in.Close(); }), kFileChangedMessage);
    }
    WriteBytes(f, bytes);
    auto unchanged = FileOfByte::OpenForReadingAndWriting(f);
    unchanged.ReadExactly(buffer, 100);
    // The same read on an unchanged file closes with no message, so the raise above comes from the
    // growth.
    EXPECT_EQ(MessageOf([&] { unchanged.Close(); }), "");
}

TEST(FileOfByte, AFileUnderALeaseIsOpenedOnceTheLeaseIsGivenUp) {
    // Another program's read lease: the open waits for it to be given up,
    // as a plain open does, then the file is written or read in full.
    TempDir dir;
    const std::string f = dir.File("leased");
    const std::string bytes = RandomBytes(5000);
    const auto writeInFull = [&] {
        auto out = FileOfByte::CreateOrTruncate(f);
        out.WriteAll(bytes.data(), bytes.size());
        out.Close();
    };
    const auto readInFull = [&] {
        auto in = FileOfByte::OpenForReadingAndWriting(f);
        std::string back(bytes.size(), '\0');
        in.ReadExactly(back.data(), back.size());
        in.Close();
        EXPECT_TRUE(back == bytes) << "read back";
    };
    struct Open {
        const char* what;
        std::string before;  // what the file holds
        std::function<void()> open;
    };
    const Open opens[] = {
        {"an output", "old contents", writeInFull},
        {"an input", bytes, readInFull},
    };
    for (const auto& [what, before, open] : opens) {
        WriteBytes(f, before);
        LeaseHolder holder(f, std::chrono::milliseconds(200));
        if (holder.Refusal() != 0)
            GTEST_SKIP() << "the file system grants no lease here: " << std::strerror(holder.Refusal());
        // Both opens ask for writing, which breaks a read lease, so Noticed must be true once the
        // open has succeeded.
        EXPECT_EQ(IoCodeOf(open), 0) << what;
        EXPECT_TRUE(holder.Noticed()) << what << ": the open did not meet the lease";
        const std::string after = ReadBytes(f);
        // For the output the file held "old contents" before, so only a full write leaves these
        // bytes here.
        EXPECT_TRUE(after == bytes) << what << ": the file holds " << after.size() << " bytes, not the "
                                    << bytes.size() << " due";
    }
}

TEST(FileOfByte, ARefusedWriteIsCountedAndNothingIsWrittenAfterIt) {
    TempDir dir;
    const std::string bytes = RandomBytes(3 * FileOfByte::kBufferSize);
    const std::size_t capacity = FileOfByte::kBufferSize;
    // With K the buffer size: 100 buffered bytes and the first K-byte run make 100 + K, under the
    // cap of K + 500; the second run would reach 2K + 100, so only 400 of it are accepted and the
    // file stops at the cap.
    const std::int64_t cap = static_cast<std::int64_t>(capacity) + 500;
    const FileSizeLimit limit(static_cast<rlim_t>(cap));
    auto out = FileOfByte::CreateOrTruncate(dir.File("f"));
    out.WriteAll(bytes.data(), 100);  // buffered, written ahead of the first run
    int code = 0;
    // At most two runs fit in the 3K bytes from offset 100; the loop also stops at the first that
    // raises, which may be neither, since a run's failure can surface at a later call.
    for (std::size_t at = 100; at + capacity <= bytes.size() && code == 0; at += capacity)
        code = IoCodeOf([&] {
            std::memcpy(out.RunBuffer(capacity), bytes.data() + at, capacity);
            out.WriteRun(capacity);
        });
    EXPECT_EQ(IoCodeOf([&] { out.WriteAll("x", 1); }), io::FileTooLarge) << "raised by every later call";
    EXPECT_EQ(IoCodeOf([&] { out.Close(); }), io::FileTooLarge) << "and at the close";
    // RefusedWrite records how many bytes the disk took before refusing and the code it refused
    // with.
    const auto refused = out.RefusedWrite();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->accepted, cap);
    EXPECT_EQ(refused->code, io::FileTooLarge);
    EXPECT_EQ(ReadBytes(dir.File("f")), bytes.substr(0, static_cast<std::size_t>(cap)));
}

TEST(FileOfByte, OnTheWayOutOfAnErrorWhatTheFileHoldsIsWrittenOut) {
    TempDir dir;
    const std::size_t capacity = FileOfByte::kBufferSize;
    const std::string bytes = RandomBytes(2 * capacity + 7);
    {
        auto out = FileOfByte::CreateOrTruncate(dir.File("f"));
        // Two full runs, then 7 bytes left in the buffer; the scope ends without Close, and the
        // file must still hold all 2K + 7 bytes in order.
        for (std::size_t at = 0; at < 2 * capacity; at += capacity) {
            std::memcpy(out.RunBuffer(capacity), bytes.data() + at, capacity);
            out.WriteRun(capacity);
        }
        out.WriteAll(bytes.data() + 2 * capacity, 7);  // and the buffer, after the runs
    }  // as when an error is on its way: no Close()
    EXPECT_EQ(ReadBytes(dir.File("f")), bytes);
}

TEST(FileOfByte, CreatingEmptiesAFileButNotADevice) {
    TempDir dir;
    WriteBytes(dir.File("f"), "old contents");
    FileOfByte::CreateOrTruncate(dir.File("f")).Close();
    EXPECT_EQ(ReadBytes(dir.File("f")), "");
    // A device is opened without being emptied, and /dev/null raises nothing here.
    EXPECT_NO_THROW(FileOfByte::CreateOrTruncate("/dev/null").Close());
}

TEST(FileOfByte, AFailedRunIsRaisedByALaterCall) {
    const std::size_t capacity = FileOfByte::kBufferSize;
    // Queues one run of the full buffer size; on /dev/full it is refused when written, not when
    // queued.
    const auto queueRun = [&](FileOfByte& f) {
        f.RunBuffer(capacity);
        f.WriteRun(capacity);
    };
    // Calls that wait for the runs raise it at once.
    const std::pair<const char*, std::function<void(FileOfByte&)>> waiting[] = {
        {"WriteAll", [](FileOfByte& f) { f.WriteAll("x", 1); }},
        {"Close", [](FileOfByte& f) { f.Close(); }},
    };
    for (const auto& call : waiting) {
        auto out = FileOfByte::CreateOrTruncate("/dev/full");
        // Queuing the run raises nothing; WriteAll and Close wait for it and raise its DeviceFull.
        EXPECT_NO_THROW(queueRun(out));
        EXPECT_EQ(IoCodeOf([&] { call.second(out); }), io::DeviceFull) << call.first;
    }
    // Runs that keep coming meet it once the file's few buffers are used up.
    auto out = FileOfByte::CreateOrTruncate("/dev/full");
    int code = 0;
    // With up to five runs queued on /dev/full, one call must meet the earlier failure once no
    // lent buffer is free.
    for (int run = 0; run < 5 && code == 0; ++run)
        code = IoCodeOf([&] { queueRun(out); });
    EXPECT_EQ(code, io::DeviceFull);

    const std::size_t before = OpenDescriptorCount();
    {
        auto failing = FileOfByte::CreateOrTruncate("/dev/full");
        queueRun(failing);
        queueRun(failing);
    }  // as when an error is on its way elsewhere: the end of the file swallows it
    // The destructor swallows the failed runs and still closes the descriptor, so the count is
    // back where it was.
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(FileOfByte, AWriteErrorHeldInTheBufferIsRaisedAtClose) {
    auto out = FileOfByte::CreateOrTruncate("/dev/full");
    out.WriteAll("x", 1);  // buffered: the disk has not been asked yet
    // The one buffered byte meets /dev/full only when Close writes it out, and Close raises
    // DeviceFull.
    EXPECT_EQ(IoCodeOf([&] { out.Close(); }), io::DeviceFull);
}

TEST(FileOfByte, ALargeWriteToAFullDiskFailsAtOnce) {
    auto out = FileOfByte::CreateOrTruncate("/dev/full");
    const std::string big(FileOfByte::kBufferSize, 'x');
    // A write of a full buffer size goes to the disk inside WriteAll, which raises DeviceFull
    // there.
    EXPECT_EQ(IoCodeOf([&] { out.WriteAll(big.data(), big.size()); }), io::DeviceFull);
}

TEST(FileOfByte, ClosesOnEveryPath) {
    TempDir dir;
    WriteBytes(dir.File("f"), "abc");
    const std::size_t before = OpenDescriptorCount();
    {
        auto in = FileOfByte::OpenForReadingAndWriting(dir.File("f"));
        auto out = FileOfByte::CreateOrTruncate("/dev/full");
        out.WriteAll("x", 1);
        EXPECT_EQ(IoCodeOf([&] { out.Close(); }), io::DeviceFull);
    }
    // Both files end with the scope, including out, whose Close raised; the descriptor count must
    // return to its earlier value.
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(FileNames, ExistenceAndIdentity) {
    TempDir dir;
    WriteBytes(dir.File("f"), "abc");
    std::filesystem::create_directory(dir.File("folder"));
    std::filesystem::create_symlink(dir.File("f"), dir.File("link"));
    std::filesystem::create_symlink(dir.File("missing"), dir.File("dangling"));
    std::filesystem::create_hard_link(dir.File("f"), dir.File("hard"));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0666), 0);
    WriteBytes(dir.File("g"), "abc");

    struct Name {
        std::string name;
        bool regularFile;
        bool anything;
    };
    const Name names[] = {
        {dir.File("f"), true, true},
        {dir.File("link"), true, true},
        {dir.File("folder"), false, true},
        {dir.File("pipe"), false, true},
        {"/dev/null", false, true},
        {dir.File("dangling"), false, true},
        {dir.File("missing"), false, false},
        {dir.File("no-folder/f"), false, false},
    };
    // RegularFileExists follows the link to f but is false for a folder, pipe or device;
    // AnythingExists is true for the dangling link itself, so it needs no target.
    for (const Name& n : names) {
        EXPECT_EQ(RegularFileExists(n.name), n.regularFile) << n.name;
        EXPECT_EQ(AnythingExists(n.name), n.anything) << n.name;
    }

    // Sameness goes by the file reached, not the name or contents: a symbolic link, a hard link
    // and a path through .. match f, while g with equal bytes does not, and a missing file matches
    // nothing.
    EXPECT_TRUE(SameExistingFile(dir.File("f"), dir.File("f")));
    EXPECT_TRUE(SameExistingFile(dir.File("f"), dir.File("link")));
    EXPECT_TRUE(SameExistingFile(dir.File("f"), dir.File("hard")));
    EXPECT_TRUE(SameExistingFile(dir.File("f"), dir.File("./folder/../f")));
    EXPECT_FALSE(SameExistingFile(dir.File("f"), dir.File("g")));
    EXPECT_FALSE(SameExistingFile(dir.File("f"), dir.File("missing")));
}

TEST(FileCreateEmpty, CreatesOnlyWhereNothingStands) {
    TempDir dir;
    EXPECT_TRUE(FileCreateEmpty(dir.File("new")));
    EXPECT_EQ(ReadBytes(dir.File("new")), "");
    WriteBytes(dir.File("old"), "keep");
    EXPECT_FALSE(FileCreateEmpty(dir.File("old")));
    EXPECT_EQ(ReadBytes(dir.File("old")), "keep");
    // Not even followed: the link's missing target is not created.
    std::filesystem::create_symlink(dir.File("target"), dir.File("dangling"));
    EXPECT_FALSE(FileCreateEmpty(dir.File("dangling")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("target")));
    // A missing folder also gives false rather than raising.
    EXPECT_FALSE(FileCreateEmpty(dir.File("no-folder/new")));
}

TEST(FileHandle, LoaderCallsReportFailureWithoutRaising) {
    TempDir dir;
    WriteBytes(dir.File("f"), "hello");
    std::filesystem::create_directory(dir.File("folder"));

    // Failures give an invalid handle or -1 instead of an exception, including seeks and reads on
    // a default FileHandle.
    EXPECT_FALSE(FileOpenForReading(dir.File("missing")).Valid());
    EXPECT_FALSE(FileOpenForReading(dir.File("folder")).Valid());
    const FileHandle none;
    char buffer[8];
    EXPECT_EQ(FileSeek(none, 0, SeekOrigin::End), -1);
    EXPECT_EQ(FileRead(none, buffer, 5), -1);

    const FileHandle file = FileOpenForReading(dir.File("f"));
    ASSERT_TRUE(file.Valid());
    // Seeking 0 from the end gives the size, 5; seeking from the start gives 0; an 8-byte read of
    // the 5-byte file returns 5.
    EXPECT_EQ(FileSeek(file, 0, SeekOrigin::End), 5);
    EXPECT_EQ(FileSeek(file, 0, SeekOrigin::Begin), 0);
    EXPECT_EQ(FileRead(file, buffer, 8), 5);
}

}  // namespace
