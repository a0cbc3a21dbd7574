// Failing disks and hostile files: every run that fails must report the
// right error, leave its input as it was, close every file it opened and
// show no "Finished"; its output and the progress bar must stand where the
// steps of the transform, taken one block read at a time, would have left
// them. Faults are real where the system has them: /dev/full, lowered
// process limits, permissions, links, named pipes and their readers, files
// changed between the load and the run. A disk whose reads fail after so
// many bytes, and an input that changes after so many, have no real device
// here: they stand in for the file layer's system calls (FailingDisk,
// ChangingDisk).

#include "platform/Exceptions.h"
#include "platform/FileOfByte.h"
#include "platform/FileSystem.h"
#include "platform/IoCodes.h"
#include "platform/Process.h"
#include "tests/support/FaultDevices.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Transforms.h"
#include "windowstate/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
namespace fs = std::filesystem;
namespace io = platform::io;

namespace {

// Ends the process if a call that must return at once hangs instead.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

struct Fault {
    enum Kind { None, AsNobody, NoDescriptorLeft, OneDescriptorLeft, FileSizeCap, ReadsFail, InputChanges, ReaderLeaves };
    Fault(Kind kind, std::int64_t bytes = 0, std::int64_t size = 0) : kind(kind), bytes(bytes), size(size) {}
    Kind kind;
    // FileSizeCap: the cap; ReadsFail and InputChanges: the bytes read
    // before; ReaderLeaves: the bytes the pipe's reader takes first.
    std::int64_t bytes;
    std::int64_t size;  // InputChanges: the input's new size
};

// Calls `run` with `fault` in force and returns what it raised, if anything.
// The error is looked at only once the fault is lifted: under the undefined
// behaviour sanitizer a first check of an object's type needs descriptors
// of its own.
template <class Run>
std::exception_ptr UnderFault(Fault fault, const std::string& input, const std::string& output, Run&& run) {
    std::optional<Unprivileged> nobody;
    std::optional<DescriptorLimit> descriptorLimit;
    std::optional<FileSizeLimit> sizeLimit;
    std::optional<FailingDisk> disk;
    std::optional<ChangingDisk> changing;
    std::optional<PipeReader> reader;
    switch (fault.kind) {
    case Fault::None: break;
    case Fault::AsNobody: nobody.emplace(); break;
    case Fault::NoDescriptorLeft: descriptorLimit.emplace(0); break;
    case Fault::OneDescriptorLeft: descriptorLimit.emplace(1); break;
    case Fault::FileSizeCap: sizeLimit.emplace(static_cast<rlim_t>(fault.bytes)); break;
    case Fault::ReadsFail: disk.emplace(FailingDisk::Limits{.readable = fault.bytes}); break;
    case Fault::InputChanges: changing.emplace(input, fault.bytes, fault.size); break;
    case Fault::ReaderLeaves: reader.emplace(output, fault.bytes); break;
    }
    try {
        run();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Inputs past the first of the engine's runs of about 1 MiB, and what the
// steps of each transform, taken one block read at a time, leave when a
// fault stops them: the output, the block reads made (each moved the bar by
// 100) and the error. Built once: the reference cipher is slow.
class BlockSteps {
public:
    static constexpr std::size_t kSize = (std::size_t{2} << 20) + 1001;

    BlockSteps()
        : key_(KeyOfLength(13, 5)),
          iv_(KeyOfLength(13, 6)),
          plain_(RandomBytes(kSize, 11)),
          ecb_(ReferenceEncrypt(plain_, key_)),
          cbc_(ReferenceEncrypt(plain_, key_, &iv_)) {}

    const std::string& Key() const { return key_; }
    const std::string& InitialVector() const { return iv_; }
    std::int64_t K() const { return static_cast<std::int64_t>(key_.size()); }
    // Whole blocks enough to fill the file layer's buffer: the engine's run.
    std::int64_t RunBlocks() const { return (static_cast<std::int64_t>(platform::FileOfByte::kBufferSize) + K() - 1) / K(); }

    const std::string& Input(Transform t) const { return t.Encrypts() ? plain_ : Encrypted(t); }
    const std::string& Output(Transform t) const { return t.Encrypts() ? Encrypted(t) : plain_; }
    // The bytes before the first block: the pad byte and, in CBC, the vector.
    std::int64_t InputHeader(Transform t) const { return t.Encrypts() ? 0 : Header(t); }
    std::int64_t OutputHeader(Transform t) const { return t.Encrypts() ? Header(t) : 0; }

    struct Left {
        std::string output;
        std::int64_t reads;
        int code;
    };

    // The input's reads deliver `readable` bytes, fewer than it has, then
    // fail. A read that gets some bytes first is a short read: the block is
    // filled with zeros when encrypting, decrypted on its own length when
    // decrypting, and the next read fails.
    Left AfterReadFault(Transform t, std::int64_t readable) const {
        const std::int64_t k = K();
        const std::int64_t header = InputHeader(t);
        const std::string& in = Input(t);
        if (readable < header)  // the header read fails, with the failure that cut it short
            return {"", 0, io::DeviceError};
        const std::int64_t whole = (readable - header) / k;
        const std::int64_t rest = (readable - header) % k;
        Left left{"", whole + (rest > 0 ? 1 : 0), io::DeviceError};
        const auto at = [&](std::int64_t offset, std::int64_t n) {
            return in.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(n));
        };
        if (t.Encrypts()) {
            const std::string& full = Output(t);
            left.output = full.substr(0, static_cast<std::size_t>(OutputHeader(t) + whole * k));
            if (rest > 0) {
                const std::string before =
                    whole == 0 ? iv_ : full.substr(static_cast<std::size_t>(OutputHeader(t) + (whole - 1) * k), k);
                const std::string file = ReferenceEncrypt(at(whole * k, rest), key_, t.Chained() ? &before : nullptr);
                left.output += file.substr(file.size() - key_.size());
            }
        } else {
            left.output = plain_.substr(0, static_cast<std::size_t>(whole * k));
            if (rest > 0) {
                const std::string before = !t.Chained() ? "" : whole == 0 ? iv_ : at(header + (whole - 1) * k, k);
                left.output += ReferenceDecrypt(std::string(1, '\0') + before + at(header + whole * k, rest), key_,
                                                t.Chained());
            }
        }
        return left;
    }

    // The output takes `accepted` bytes, fewer than the whole result, and
    // refuses the rest: the write of the block holding the first byte
    // refused fails; a failed header write comes before any read.
    Left AfterWriteRefused(Transform t, std::int64_t accepted, int code) const {
        const std::int64_t header = OutputHeader(t);
        return {Output(t).substr(0, static_cast<std::size_t>(accepted)),
                accepted < header ? 0 : (accepted - header) / K() + 1, code};
    }

private:
    const std::string& Encrypted(Transform t) const { return t.Chained() ? cbc_ : ecb_; }
    std::int64_t Header(Transform t) const { return t.Chained() ? 1 + K() : 1; }

    const std::string key_, iv_, plain_, ecb_, cbc_;
};

const BlockSteps& SharedBlockSteps() {
    static const BlockSteps steps;
    return steps;
}

// Empty when both are equal, else where they first differ.
std::string Difference(const std::string& actual, const std::string& expected) {
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (mismatch.first == actual.end() && mismatch.second == expected.end())
        return "";
    return std::to_string(actual.size()) + " bytes where " + std::to_string(expected.size()) +
           " were due, first differing at " + std::to_string(mismatch.first - actual.begin());
}

class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override { Unprivileged::ShareWithNobody(dir.Path()); }

    // What `t` takes as input for `plain`: the plaintext, or its encrypted
    // file in the transform's mode.
    std::string InputBytes(Transform t, const std::string& plain) const {
        if (t.Encrypts())
            return plain;
        return ReferenceEncrypt(plain, key, t.Chained() ? &iv : nullptr);
    }

    // Writes an input for `t`, open to every user, and loads it as Browse would.
    std::string MakeInput(Transform t, const std::string& name, std::size_t size = 1000) {
        const std::string path = dir.File(t.Name() + "-" + name);
        const std::string bytes = InputBytes(t, RandomBytes(size, static_cast<unsigned>(size)));
        WriteBytes(path, bytes);
        fs::permissions(path, fs::perms::all);
        LoadedSize = static_cast<std::int32_t>(bytes.size());
        return path;
    }

    struct Failure {
        int code = 0;  // of an input/output error; 0 for another refusal
        std::string message;
    };

    // Runs `t`, which must fail, with `fault` in force during the run alone,
    // and checks what every failed run leaves: the input as it was, as many
    // descriptors open as before, and no "Finished" in the status line.
    Failure RunFailing(Transform t, const std::string& input, const std::string& output, Fault fault = Fault::None) {
        std::string inputBefore = ReadBytes(input);
        if (fault.kind == Fault::InputChanges)  // as the change, not the run, leaves it
            inputBefore.resize(static_cast<std::size_t>(fault.size));
        window.Label3().SetText(kStatusBefore);
        const std::size_t descriptors = OpenDescriptorCount();
        // Copied out of the fixture, so that nothing in it is touched under the fault.
        const std::string runKey = key;
        const std::string runIv = iv;
        const std::exception_ptr error = UnderFault(
            fault, input, output, [t, &input, &output, &runKey, &runIv] { RunTransform(t, input, output, runKey, runIv); });
        std::optional<Failure> failure;
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const platform::EInOutError& e) {
            failure = Failure{e.ErrorCode(), e.what()};
        } catch (const platform::Exception& e) {
            failure = Failure{0, e.what()};
        }
        EXPECT_TRUE(failure) << t.Name() << " reported success";
        EXPECT_EQ(ReadBytes(input), inputBefore) << t.Name() << " changed its input";
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << t.Name() << " left a file open";
        EXPECT_EQ(window.Label3().Text().find("Finished"), std::string::npos) << t.Name() << " shows Finished";
        return failure.value_or(Failure{-1, "no error"});
    }

    struct Case {
        const char* what;
        std::string input;
        std::string output;
        Fault fault;
        int code;
    };

    // Each case must fail with its code, and leave what every failure leaves.
    void ExpectFailures(Transform t, std::initializer_list<Case> cases) {
        for (const auto& c : cases) {
            const Failure failure = RunFailing(t, c.input, c.output, c.fault);
            EXPECT_EQ(failure.code, c.code) << t.Name() << ", " << c.what << ": " << failure.message;
        }
    }

    // Runs `t` on `input`, which must fail under `fault`, from a bar at 0 as
    // the action leaves it, and checks that the output and the bar stand
    // where the steps left them. Returns the failure.
    Failure ExpectLeft(Transform t, const std::string& input, const std::string& output, Fault fault,
                       const BlockSteps::Left& expected, const std::string& where) {
        auto& bar = window.ProgressBar1();
        bar.SetMax(kMaxBefore);
        bar.SetPosition(0);
        const Failure failure = RunFailing(t, input, output, fault);
        EXPECT_EQ(failure.code, expected.code) << where << ": " << failure.message;
        if (output != "/dev/full") {
            EXPECT_EQ(Difference(ReadBytes(output), expected.output), "") << where;
        }
        if (t.Encrypts() || !t.Chained()) {
            EXPECT_EQ(bar.Max(), LoadedSize) << where;
            EXPECT_EQ(bar.Position(), std::min<std::int64_t>(100 * expected.reads, LoadedSize)) << where;
        } else {
            EXPECT_EQ(bar.Max(), kMaxBefore) << where << ": CBC decryption leaves the bar alone";
            EXPECT_EQ(bar.Position(), 0) << where << ": CBC decryption leaves the bar alone";
        }
        return failure;
    }

    // Writes the shared input of `t`, open to every user, and loads it.
    std::string SharedInput(Transform t) {
        const std::string path = dir.File(t.Name() + "-shared");
        WriteBytes(path, SharedBlockSteps().Input(t));
        fs::permissions(path, fs::perms::all);
        LoadedSize = static_cast<std::int32_t>(SharedBlockSteps().Input(t).size());
        key = SharedBlockSteps().Key();
        iv = SharedBlockSteps().InitialVector();
        return path;
    }

    static constexpr const char* kStatusBefore = "before the run";
    static constexpr std::int32_t kMaxBefore = 54321;

    windowstate::HeadlessWindow window;
    TempDir dir;
    std::string key = KeyOfLength(16);
    std::string iv = KeyOfLength(16, 3);
};

TEST_F(FaultInjection, RefusedInputsAndOutputs) {
    fs::create_directory(dir.File("folder"));
    fs::create_directory(dir.File("locked-folder"));
    // No one may write in it, whoever runs the tests; root still may, hence the case runs as nobody.
    fs::permissions(dir.File("locked-folder"), fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
    // A file whose owner may not write it is read-only, for root too.
    constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::string readOnlyOutput = dir.File("read-only-out");
    WriteBytes(readOnlyOutput, "keep");
    fs::permissions(readOnlyOutput, kReadOnly);
    const std::string out = dir.File("out");

    for (Transform t : kEveryTransform) {
        const std::string in = MakeInput(t, "in");
        const std::string readOnlyInput = MakeInput(t, "read-only-in");
        fs::permissions(readOnlyInput, kReadOnly);
        const std::string unreadableInput = MakeInput(t, "unreadable-in");
        fs::permissions(unreadableInput, fs::perms::none);

        ExpectFailures(t, {
            {"output in a missing folder", in, dir.File("no-folder/out"), Fault::None, io::InvalidFilename},
            {"output in a missing folder, as nobody", in, dir.File("no-folder/out"), Fault::AsNobody,
             io::InvalidFilename},
            {"output is a folder", in, dir.File("folder"), Fault::None, io::AccessDenied},
            {"output is a folder, as nobody", in, dir.File("folder"), Fault::AsNobody, io::AccessDenied},
            {"output is read-only", in, readOnlyOutput, Fault::None, io::AccessDenied},
            {"output is read-only, as nobody", in, readOnlyOutput, Fault::AsNobody, io::AccessDenied},
            {"output in a folder without write access", in, dir.File("locked-folder/out"), Fault::AsNobody,
             io::AccessDenied},
            {"input is read-only", readOnlyInput, out, Fault::None, io::AccessDenied},
            {"input is read-only, as nobody", readOnlyInput, out, Fault::AsNobody, io::AccessDenied},
            {"input is unreadable", unreadableInput, out, Fault::None, io::AccessDenied},
            {"input is unreadable, as nobody", unreadableInput, out, Fault::AsNobody, io::AccessDenied},
        });
        EXPECT_FALSE(fs::exists(out)) << t.Name() << ": a refused input leaves the output alone";
        EXPECT_FALSE(fs::exists(dir.File("locked-folder/out")));
        EXPECT_EQ(ReadBytes(readOnlyOutput), "keep");
    }
}

TEST_F(FaultInjection, AFailingReadLeavesWhatTheStepsLeave) {
    const BlockSteps& steps = SharedBlockSteps();
    const std::int64_t k = steps.K();
    // Where the reads stop, counted from the start of the input or of its blocks.
    struct Point {
        const char* what;
        bool fromTheBlocks;
        std::int64_t blocks;
        std::int64_t bytes;
    };
    const Point points[] = {
        {"at once", false, 0, 0},
        {"after the pad byte", false, 0, 1},
        {"inside the initial vector", false, 0, 5},
        {"a byte before the initial vector ends", false, 0, k},
        {"on a block edge", true, 7, 0},
        {"inside a block", true, 5, 3},
        {"after 4,000 bytes", false, 0, 4000},
        {"at the end of the first run", true, steps.RunBlocks(), 0},
        {"past the first run", true, steps.RunBlocks() + 3, 5},
    };
    const std::string out = dir.File("out");
    for (Transform t : kEveryTransform) {
        const std::string in = SharedInput(t);
        for (const Point& point : points) {
            const std::int64_t readable =
                (point.fromTheBlocks ? steps.InputHeader(t) : 0) + point.blocks * k + point.bytes;
            ExpectLeft(t, in, out, {Fault::ReadsFail, readable}, steps.AfterReadFault(t, readable),
                       t.Name() + ", reads failing " + point.what + " (" + std::to_string(readable) + " bytes)");
        }
    }
}

TEST_F(FaultInjection, AFullDiskLeavesWhatTheStepsLeave) {
    const BlockSteps& steps = SharedBlockSteps();
    const std::int64_t k = steps.K();
    // How many bytes the output takes before the disk is full.
    struct Cap {
        const char* what;
        bool fromTheBlocks;
        std::int64_t bytes;
    };
    const Cap caps[] = {
        {"none", false, 0},
        {"inside the header", false, 5},
        {"on a block edge", true, 20 * k},
        {"inside the first run", false, 100000},
        {"inside a later run", false, (std::int64_t{1} << 20) + 12345},
    };
    for (Transform t : kEveryTransform) {
        const std::string in = SharedInput(t);
        for (const Cap& cap : caps) {
            const std::int64_t accepted = (cap.fromTheBlocks ? steps.OutputHeader(t) : 0) + cap.bytes;
            ExpectLeft(t, in, dir.File("capped"), {Fault::FileSizeCap, accepted},
                       steps.AfterWriteRefused(t, accepted, io::FileTooLarge),
                       t.Name() + ", a file-size cap " + cap.what + " (" + std::to_string(accepted) + " bytes)");
        }
        // A full disk takes nothing: from runs written behind the reads, and
        // from a small output written out only at its close.
        const BlockSteps::Left full = steps.AfterWriteRefused(t, 0, io::DeviceFull);
        ExpectLeft(t, in, "/dev/full", Fault::None, full, t.Name() + ", a full disk");
        const std::string small = MakeInput(t, "small", 1000);
        ExpectLeft(t, small, "/dev/full", Fault::None, full, t.Name() + ", a full disk, a small output");
        ExpectLeft(t, small, "/dev/full", Fault::AsNobody, full, t.Name() + ", a full disk, as nobody");
    }
}

TEST_F(FaultInjection, AnInputThatChangesDuringTheRunFailsWhereTheStepsMeetIt) {
    // The run reads the input as it was at its opening, as far as the file
    // still has it: the bytes past a new end, or past the old one, are not
    // taken, and the next read fails, as a failing read would.
    const BlockSteps& steps = SharedBlockSteps();
    const std::int64_t k = steps.K();
    const std::string out = dir.File("out");
    for (Transform t : kEveryTransform) {
        const auto size = static_cast<std::int64_t>(steps.Input(t).size());
        const std::int64_t header = steps.InputHeader(t);
        const std::int64_t pastTheFirstRun = header + (steps.RunBlocks() + 5) * k + 3;
        const std::int64_t lastBlock = header + (size - header - 1) / k * k;  // the last read with bytes starts here
        // When the input changes, in bytes read, and the size it is left with.
        struct Change {
            const char* what;
            std::int64_t after;
            std::int64_t size;
        };
        const Change changes[] = {
            {"emptied at the first read", 0, 0},
            {"grown at the first read", 0, size + 7},
            {"cut inside a run past 1 MiB", pastTheFirstRun, pastTheFirstRun},
            {"grown inside a run past 1 MiB", pastTheFirstRun, size + 7},
            {"cut inside the last block", lastBlock, lastBlock + 2},
            {"grown before the last block", lastBlock, size + 7},
            {"grown after the last block", size, size + 7},
        };
        for (const Change& change : changes) {
            const std::string in = SharedInput(t);  // as it was before the last change
            BlockSteps::Left expected = steps.AfterReadFault(t, std::min(change.size, size));
            expected.code = 0;  // no input/output error: the file changed
            const std::string where = t.Name() + ", input " + change.what;
            const Failure failure =
                ExpectLeft(t, in, out, {Fault::InputChanges, change.after, change.size}, expected, where);
            EXPECT_EQ(failure.message, platform::kFileChangedMessage) << where;
        }
    }

    // A decryptor whose last block loses all its bytes to the pad ends
    // there, with no read after it. Its input ends on the edge of the
    // block loop's first run: the reads ask for just the bytes the file
    // had, so none of them sees that it has since grown; the close does.
    const std::int64_t run = steps.RunBlocks() * k;
    key = steps.Key();
    for (Transform t : {kDecryptECB, kDecryptCBC}) {
        const std::string in = dir.File(t.Name() + "-all-pad");
        std::string bytes = steps.Input(t).substr(0, static_cast<std::size_t>(steps.InputHeader(t) + run));
        bytes[0] = static_cast<char>(k);
        WriteBytes(in, bytes);
        LoadedSize = static_cast<std::int32_t>(bytes.size());
        const BlockSteps::Left expected{steps.Output(t).substr(0, static_cast<std::size_t>(run - k)), steps.RunBlocks(), 0};
        const std::int64_t grown = static_cast<std::int64_t>(bytes.size()) + 100;
        const std::string where = t.Name() + ", input grown after a last read that ends a run";
        const Failure failure =
            ExpectLeft(t, in, out, {Fault::InputChanges, platform::FileOfByte::kBufferSize, grown}, expected, where);
        EXPECT_EQ(failure.message, platform::kFileChangedMessage) << where;
    }
}

TEST_F(FaultInjection, AFileWhoseSizeSaysNothingWhileItHoldsBytesFails) {
    // The kernel's files say they are empty and still give bytes; this one
    // gives the process's name.
    const std::string named = "/proc/self/comm";
    ASSERT_FALSE(ReadBytes(named).empty());
    const std::string out = dir.File("out");
    for (Transform t : kEveryTransform) {
        LoadedSize = 0;  // as its load measured it
        const Failure failure = RunFailing(t, named, out);
        EXPECT_EQ(failure.message, platform::kFileChangedMessage) << t.Name();
        // The encryptors wrote the header of an empty file before the first read.
        const std::string header = std::string(1, '\0') + (t.Chained() ? iv : "");
        EXPECT_EQ(ReadBytes(out), t.Encrypts() ? header : "") << t.Name();
    }
}

TEST_F(FaultInjection, TooManyOpenFiles) {
    const std::string out = dir.File("out");
    for (Transform t : kEveryTransform) {
        const std::string in = MakeInput(t, "in");
        // The undefined behaviour sanitizer opens a pipe the first time it
        // checks an object's type: have it meet this test's types, in a run
        // that succeeds and in the error expected, while it still can.
        RunTransform(t, in, dir.File("unlimited"), key, iv);
        EXPECT_EQ(platform::EInOutError(io::TooManyOpenFiles).ErrorCode(), io::TooManyOpenFiles);
        // None left: the input cannot be opened. One left: the input opens,
        // the output does not, and the input must be closed again.
        for (Fault fault : {Fault::NoDescriptorLeft, Fault::OneDescriptorLeft}) {
            WriteBytes(out, "earlier output");
            const Failure failure = RunFailing(t, in, out, fault);
            EXPECT_EQ(failure.code, io::TooManyOpenFiles) << t.Name();
            EXPECT_EQ(failure.message, "Too many open files");
            EXPECT_EQ(ReadBytes(out), "earlier output") << t.Name() << ": the output was never opened";
        }
    }
}

TEST_F(FaultInjection, SameFileByAnotherPathIsRefused) {
    fs::create_directory(dir.File("sub"));
    for (Transform t : kEveryTransform) {
        const std::string in = MakeInput(t, "in");
        const std::string name = fs::path(in).filename().string();
        const std::string symlink = in + "-symlink";
        const std::string hardLink = in + "-hard-link";
        fs::create_symlink(in, symlink);
        fs::create_hard_link(in, hardLink);
        const std::pair<std::string, std::string> pairs[] = {
            {in, in},
            {in, symlink},
            {symlink, in},
            {in, hardLink},
            {in, (dir.Path() / "." / name).string()},
            {in, (dir.Path() / "sub" / ".." / name).string()},
        };
        for (const auto& [input, output] : pairs) {
            const Failure failure = RunFailing(t, input, output);
            EXPECT_EQ(failure.message, "Input and output must be different files")
                << t.Name() << ": " << input << " -> " << output;
        }
    }
}

TEST_F(FaultInjection, EmptyAndOverlongKeysAreRefusedBeforeAnyFile) {
    const std::string out = dir.File("out");
    const std::pair<std::string, const char*> keys[] = {
        {"", "Key?"},
        {KeyOfLength(21), "Key length must be 20 character or less"},
        {KeyOfLength(40), "Key length must be 20 character or less"},
    };
    for (Transform t : kEveryTransform) {
        key = KeyOfLength(16);
        const std::string in = MakeInput(t, "in");
        for (const auto& [badKey, message] : keys) {
            key = badKey;
            EXPECT_EQ(RunFailing(t, in, out).message, message) << t.Name() << ", key of " << badKey.size();
            EXPECT_FALSE(fs::exists(out)) << t.Name();
            EXPECT_EQ(window.Label3().Text(), kStatusBefore) << t.Name() << ": refused before the status line";
        }
        // The longest key that is taken; any input with a whole header decrypts.
        EXPECT_NO_THROW(RunTransform(t, in, out, KeyOfLength(20), KeyOfLength(20, 3))) << t.Name();
        fs::remove(out);
    }
}

TEST_F(FaultInjection, InputChangedBetweenLoadAndRunStillRoundTrips) {
    const std::string plain = dir.File("plain");
    const std::string encrypted = dir.File("encrypted");
    const std::string decrypted = dir.File("decrypted");
    struct Case {
        std::size_t loaded;  // what Browse measured
        std::size_t run;     // what the file holds when the run opens it
    };
    const Case cases[] = {{100, 37}, {37, 100}, {16, 0}, {0, 17}, {33, 32}};
    for (bool cbc : {false, true}) {
        for (const auto& c : cases) {
            // Encrypt a plaintext that changed after its load.
            WriteBytes(plain, RandomBytes(c.loaded, 1));
            LoadFileIntoViewer(plain);
            const std::string changedPlain = RandomBytes(c.run, 2);
            WriteBytes(plain, changedPlain);
            cbc ? EncryptFileCBC(plain, encrypted, key, iv) : EncryptFileECB(plain, encrypted, key);
            EXPECT_EQ(ReadBytes(encrypted), ReferenceEncrypt(changedPlain, key, cbc ? &iv : nullptr))
                << "pad byte of the file encrypted, " << c.loaded << " -> " << c.run;

            // Decrypt an encrypted file that changed after its load.
            LoadFileIntoViewer(encrypted);
            const std::string otherPlain = RandomBytes(c.loaded, 3);
            WriteBytes(encrypted, ReferenceEncrypt(otherPlain, key, cbc ? &iv : nullptr));
            cbc ? DecryptFileCBC(encrypted, decrypted, key) : DecryptFileECB(encrypted, decrypted, key);
            EXPECT_EQ(ReadBytes(decrypted), otherPlain) << (cbc ? "CBC " : "ECB ") << c.run << " -> " << c.loaded;
        }
    }
}

TEST_F(FaultInjection, DevicesAndPipesAreNoInputs) {
    // Read as files, a device never ends and a pipe blocks: the transforms
    // treat them as missing and return at once, the loader cannot open them,
    // and making sure they exist does not wait for a reader.
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    const std::string out = dir.File("out");
    const Deadline deadline(30);
    for (const std::string& special : {std::string("/dev/zero"), pipe}) {
        for (Transform t : kEveryTransform) {
            window.Label3().SetText("");
            RunTransform(t, special, out, key, iv);
            EXPECT_FALSE(fs::exists(out)) << t.Name() << " on " << special;
            EXPECT_EQ(window.Label3().Text(), "") << t.Name() << " on " << special;
        }
        EXPECT_THROW(LoadFileIntoViewer(special), platform::EInvalidOperation) << special;
        EXPECT_EQ(LoadedSize, -1);
        // Left alone, not opened, when an action makes sure its output exists.
        EXPECT_FALSE(platform::FileCreateEmpty(special)) << special;
    }
}

TEST_F(FaultInjection, OutputsThatArePipes) {
    // Set up as the program is: a reader that leaves must fail the write,
    // not end the process.
    platform::PrepareProcess();
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    const Deadline deadline(60);  // a run that waits for ever fails instead of stalling
    const std::string file = dir.File("file");
    for (Transform t : kEveryTransform) {
        const std::string in = SharedInput(t);
        ExpectFailures(t, {
            {"no program reads the pipe", in, pipe, Fault::None, io::PipeNotConnected},
            {"the pipe's reader leaves after 1000 bytes", in, pipe, {Fault::ReaderLeaves, 1000}, io::PipeClosing},
        });

        // A reader that takes everything gets what a file gets, and the run
        // ends as it does on a file; so does one on a device that takes all.
        window.Label3().SetText(kStatusBefore);
        RunTransform(t, in, file, key, iv);
        const std::string status = window.Label3().Text();
        const std::size_t descriptors = OpenDescriptorCount();
        PipeReader reader(pipe);
        window.Label3().SetText(kStatusBefore);
        RunTransform(t, in, pipe, key, iv);
        EXPECT_EQ(Difference(reader.Taken(), ReadBytes(file)), "") << t.Name() << " through a pipe";
        EXPECT_EQ(window.Label3().Text(), status) << t.Name() << " through a pipe";
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << t.Name() << " through a pipe";
        window.Label3().SetText(kStatusBefore);
        RunTransform(t, in, "/dev/null", key, iv);
        EXPECT_EQ(window.Label3().Text(), status) << t.Name() << " into /dev/null";
    }
}

TEST_F(FaultInjection, FailedLoadsLeaveTheViewerAndNoFileOpen) {
    const std::string unreadable = dir.File("unreadable");
    WriteBytes(unreadable, "secret");
    fs::permissions(unreadable, fs::perms::none);
    const std::string readable = dir.File("readable");
    WriteBytes(readable, RandomBytes(5000));
    // Larger than the loader's 32-bit sizes hold; sparse, so it takes no disk.
    const std::string huge = dir.File("huge");
    WriteBytes(huge, "");
    fs::resize_file(huge, static_cast<std::uintmax_t>(windowstate::kLargestLoadableFile) + 1);

    constexpr const char* kRangeError = "TProgressBar property out of range";
    struct Case {
        const char* what;
        std::string file;
        Fault fault;
        const char* message;
    };
    // The unreadable file first: its load has the sanitizer check the types
    // this test meets while descriptors are still to be had.
    const Case cases[] = {
        {"unreadable, as nobody", unreadable, Fault::AsNobody, kRangeError},
        {"no descriptor left", readable, Fault::NoDescriptorLeft, kRangeError},
        {"reads failing after 100 bytes", readable, {Fault::ReadsFail, 100}, kRangeError},
        {"too large", huge, Fault::None, "File is too large to load"},
    };
    auto& bar = window.ProgressBar1();
    for (const Case& c : cases) {
        window.RichEdit1().SetText("shown before");
        window.Label3().SetText("12 Bytes read");
        bar.SetMax(12);
        bar.SetPosition(7);
        LoadedSize = 12;
        const std::size_t descriptors = OpenDescriptorCount();
        const std::exception_ptr error = UnderFault(c.fault, c.file, "", [&] { LoadFileIntoViewer(c.file); });
        ASSERT_TRUE(error) << c.what << ": loaded";
        try {
            std::rethrow_exception(error);
        } catch (const platform::Exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << c.what;
        EXPECT_EQ(window.Edit1().Text(), c.file) << c.what;
        EXPECT_EQ(LoadedSize, -1) << c.what;
        EXPECT_EQ(window.RichEdit1().Text(), "shown before") << c.what;
        EXPECT_EQ(window.Label3().Text(), "12 Bytes read") << c.what;
        EXPECT_EQ(bar.Max(), 12) << c.what;
        EXPECT_EQ(bar.Position(), 7) << c.what;
    }
}

}  // namespace
