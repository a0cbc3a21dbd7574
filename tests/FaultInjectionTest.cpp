// Failing disks and hostile files: every run that fails must report the
// right error, leave its input as it was, close every file it opened and
// show no "Finished". Faults are real: /dev/full, lowered process limits,
// permissions, links, files changed between the load and the run.

#include "Exceptions.h"
#include "FaultDevices.h"
#include "FileOfByte.h"
#include "FileSystem.h"
#include "HeadlessWindow.h"
#include "IoCodes.h"
#include "ReferenceCipher.h"
#include "TestFiles.h"
#include "Transforms.h"

#include <gtest/gtest.h>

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

enum class Fault { None, AsNobody, NoDescriptorLeft, OneDescriptorLeft, FileSizeCapped };
constexpr rlim_t kFileSizeCap = 100000;

// Calls `run` with `fault` in force and returns what it raised, if anything.
// The error is looked at only once the fault is lifted: under the undefined
// behaviour sanitizer a first check of an object's type needs descriptors
// of its own.
template <class Run>
std::exception_ptr UnderFault(Fault fault, Run&& run) {
    std::optional<Unprivileged> nobody;
    std::optional<DescriptorLimit> descriptorLimit;
    std::optional<FileSizeLimit> sizeLimit;
    switch (fault) {
    case Fault::None: break;
    case Fault::AsNobody: nobody.emplace(); break;
    case Fault::NoDescriptorLeft: descriptorLimit.emplace(0); break;
    case Fault::OneDescriptorLeft: descriptorLimit.emplace(1); break;
    case Fault::FileSizeCapped: sizeLimit.emplace(kFileSizeCap); break;
    }
    try {
        run();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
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
        const std::string inputBefore = ReadBytes(input);
        window.Label3().SetText(kStatusBefore);
        const std::size_t descriptors = OpenDescriptorCount();
        // Copied out of the fixture, so that nothing in it is touched under the fault.
        const std::string runKey = key;
        const std::string runIv = iv;
        const std::exception_ptr error =
            UnderFault(fault, [t, &input, &output, &runKey, &runIv] { RunTransform(t, input, output, runKey, runIv); });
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

    static constexpr const char* kStatusBefore = "before the run";

    HeadlessWindow window;
    TempDir dir;
    std::string key = KeyOfLength(16);
    const std::string iv = KeyOfLength(16, 3);
};

TEST_F(FaultInjection, RefusedInputsAndOutputs) {
    fs::create_directory(dir.File("folder"));
    fs::create_directory(dir.File("locked-folder"));
    fs::permissions(dir.File("locked-folder"), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string readOnlyOutput = dir.File("read-only-out");
    WriteBytes(readOnlyOutput, "keep");
    fs::permissions(readOnlyOutput, fs::perms::owner_read | fs::perms::others_read);
    const std::string out = dir.File("out");

    for (Transform t : kEveryTransform) {
        const std::string in = MakeInput(t, "in");
        const std::string readOnlyInput = MakeInput(t, "read-only-in");
        fs::permissions(readOnlyInput, fs::perms::owner_read | fs::perms::others_read);
        const std::string unreadableInput = MakeInput(t, "unreadable-in");
        fs::permissions(unreadableInput, fs::perms::none);

        ExpectFailures(t, {
            {"output in a missing folder", in, dir.File("no-folder/out"), Fault::None, io::InvalidFilename},
            {"output in a missing folder, as nobody", in, dir.File("no-folder/out"), Fault::AsNobody,
             io::InvalidFilename},
            {"output is a folder", in, dir.File("folder"), Fault::None, io::AccessDenied},
            {"output is a folder, as nobody", in, dir.File("folder"), Fault::AsNobody, io::AccessDenied},
            {"output is read-only", in, readOnlyOutput, Fault::AsNobody, io::AccessDenied},
            {"output in a folder without write access", in, dir.File("locked-folder/out"), Fault::AsNobody,
             io::AccessDenied},
            {"input is read-only", readOnlyInput, out, Fault::AsNobody, io::AccessDenied},
            {"input is unreadable", unreadableInput, out, Fault::AsNobody, io::AccessDenied},
        });
        EXPECT_FALSE(fs::exists(out)) << t.Name() << ": a refused input leaves the output alone";
        EXPECT_FALSE(fs::exists(dir.File("locked-folder/out")));
        EXPECT_EQ(ReadBytes(readOnlyOutput), "keep");
    }
}

TEST_F(FaultInjection, DiskFullAtTheEndMidRunAndAtAFileSizeCap) {
    // A small output fails when the buffer is written out at the end; one
    // larger than the file buffer fails in the middle of the run.
    for (Transform t : kEveryTransform) {
        const std::string small = MakeInput(t, "small", 1000);
        const std::string large = MakeInput(t, "large", platform::FileOfByte::kBufferSize + 12345);
        ExpectFailures(t, {
            {"full disk, small output", small, "/dev/full", Fault::None, io::DeviceFull},
            {"full disk, small output, as nobody", small, "/dev/full", Fault::AsNobody, io::DeviceFull},
            {"full disk, large output", large, "/dev/full", Fault::None, io::DeviceFull},
            {"file size cap", large, dir.File("capped"), Fault::FileSizeCapped, io::FileTooLarge},
        });
        EXPECT_EQ(fs::file_size(dir.File("capped")), kFileSizeCap)
            << "written up to the cap, then refused; the rest was not dropped in silence";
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
        // Not a file either when an action makes sure its output exists.
        EXPECT_FALSE(platform::FileCreateEmpty(special)) << special;
    }
}

TEST_F(FaultInjection, LoaderFaultsLeaveTheViewerAndNoFileOpen) {
    const std::string unreadable = dir.File("unreadable");
    WriteBytes(unreadable, "secret");
    fs::permissions(unreadable, fs::perms::none);
    const std::string readable = dir.File("readable");
    WriteBytes(readable, "plain");
    // The unreadable file first: its load has the sanitizer check the types
    // this test meets while descriptors are still to be had.
    struct Case {
        std::string file;
        Fault fault;
    };
    const Case cases[] = {
        {unreadable, Fault::AsNobody},
        {readable, Fault::NoDescriptorLeft},
    };
    for (const Case& loading : cases) {
        const std::string& file = loading.file;
        const Fault fault = loading.fault;
        window.RichEdit1().SetText("shown before");
        window.Label3().SetText("12 Bytes read");
        const std::size_t descriptors = OpenDescriptorCount();
        const std::exception_ptr error = UnderFault(fault, [&] { LoadFileIntoViewer(file); });
        ASSERT_TRUE(error) << file << " loaded";
        EXPECT_THROW(std::rethrow_exception(error), platform::EInvalidOperation) << file;
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        EXPECT_EQ(LoadedSize, -1);
        EXPECT_EQ(window.RichEdit1().Text(), "shown before");
        EXPECT_EQ(window.Label3().Text(), "12 Bytes read");
    }
}

}  // namespace
