/*
 * Checks that encrypting files in ECB and CBC modes through RunTransform gives the same bytes as
 * ReferenceEncrypt and the expected layout. That layout is a pad byte giving the last block's
 * fill, then in CBC an IV of key length in clear, then whole key-length blocks. Each test writes
 * plain bytes to a temporary folder, sets LoadedSize and runs the encryptor. It then checks the
 * output, the progress positions and label of the headless window, and what happens with missing
 * inputs, failed loads, short IVs and open descriptors.
 */
#include "platform/Exceptions.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Transforms.h"
#include "windowstate/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_support;

namespace {

class FileEncryption : public ::testing::Test {
protected:
    // Encrypts `plain` as a user would after loading it: LoadedSize is its size.
    std::string Encrypt(Mode mode, const std::string& plain, const std::string& key, const std::string& iv = {}) {
        WriteBytes(in, plain);
        LoadedSize = static_cast<std::int32_t>(plain.size());
        Run(mode, key, iv);
        return ReadBytes(out);
    }
    // The IV is left empty by default, as ECB takes none.
    void Run(Mode mode, const std::string& key, const std::string& iv = {}) {
        RunTransform({Direction::Encrypt, mode}, in, out, key, iv);
    }

    windowstate::HeadlessWindow window;
    TempDir dir;
    // These initializers call dir.File, so dir must stay declared above in and out.
    std::string in = dir.File("plain");
    std::string out = dir.File("encrypted");
};

TEST_F(FileEncryption, FileLayoutFigures) {
    struct Case {
        int k;
        std::size_t size;
        std::size_t ecbSize;
        std::size_t cbcSize;
        int pad;
    };
    // For k=16 and 100 bytes there are 7 blocks of 112 bytes with pad 12, so ECB has 1 + 112 = 113
    // and CBC adds the 16-byte IV for 129. An exact fit such as 64 bytes at k=8 gets pad 0 and no
    // extra block.
    const Case cases[] = {
        {16, 100, 113, 129, 12}, {8, 64, 65, 73, 0}, {20, 21, 41, 61, 19},
        {8, 0, 1, 9, 0},         {8, 1, 9, 17, 7},
    };
    for (const auto& c : cases) {
        const std::string key = KeyOfLength(c.k);
        const std::string iv = KeyOfLength(c.k, 99);
        const std::string ecb = Encrypt(Mode::ECB, RandomBytes(c.size), key);
        EXPECT_EQ(ecb.size(), c.ecbSize) << "k=" << c.k << " s=" << c.size;
        EXPECT_EQ(static_cast<unsigned char>(ecb[0]), c.pad);
        const std::string cbc = Encrypt(Mode::CBC, RandomBytes(c.size), key, iv);
        EXPECT_EQ(cbc.size(), c.cbcSize) << "k=" << c.k << " s=" << c.size;
        EXPECT_EQ(static_cast<unsigned char>(cbc[0]), c.pad);
        EXPECT_EQ(cbc.substr(1, c.k), iv) << "the initial vector follows the pad byte in clear";
    }
}

TEST_F(FileEncryption, EveryKeyLengthAndSizeMatchesTheFormat) {
    for (int k = 8; k <= 20; ++k) {
        const std::string key = KeyOfLength(k, k);
        const std::string iv = RandomBytes(k, 300 + k);
        // Sizes include empty, one byte, one short of a block, an exact block, one over, three
        // blocks, and tails past them.
        for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t(k - 1), std::size_t(k), std::size_t(k + 1),
                                 std::size_t(3 * k), std::size_t(3 * k + 5), std::size_t{1000}}) {
            const std::string plain = RandomBytes(size, static_cast<unsigned>(size * 31 + k));
            ASSERT_EQ(Encrypt(Mode::ECB, plain, key), ReferenceEncrypt(plain, key)) << "k=" << k << " s=" << size;
            ASSERT_EQ(Encrypt(Mode::CBC, plain, key, iv), ReferenceEncrypt(plain, key, &iv)) << "k=" << k << " s=" << size;
        }
    }
}

TEST_F(FileEncryption, LargeFilesAcrossManyBuffersMatchTheFormat) {
    // Whole blocks go many at a time in runs about the size of the file
    // layer's buffer; these end just past one run, or several.
    const std::pair<int, std::size_t> cases[] = {{13, 3 * (1 << 20) + 7}, {8, (1 << 20) + 1}, {20, (1 << 20) + 5}};
    for (const auto& [k, size] : cases) {
        const std::string key = KeyOfLength(k);
        const std::string iv = KeyOfLength(k, 3);
        const std::string plain = RandomBytes(size);
        EXPECT_EQ(Encrypt(Mode::ECB, plain, key), ReferenceEncrypt(plain, key)) << "k=" << k;
        EXPECT_EQ(Encrypt(Mode::CBC, plain, key, iv), ReferenceEncrypt(plain, key, &iv)) << "k=" << k;
    }
}

TEST_F(FileEncryption, EqualBlocksInEcbAndPropagationInCbc) {
    const std::string key = KeyOfLength(8);
    const std::string iv = KeyOfLength(8, 5);
    const std::string block = "same8byt";
    const std::string ecb = Encrypt(Mode::ECB, block + block + block, key);
    // Identical plaintext blocks give identical ECB blocks after the pad byte.
    EXPECT_EQ(ecb.substr(1, 8), ecb.substr(9, 8));

    const std::string plain = RandomBytes(40);
    std::string changed = plain;
    // Byte 10 lies in the second 8-byte block, index 1.
    changed[10] = static_cast<char>(changed[10] ^ 1);  // in the second block
    const std::string a = Encrypt(Mode::CBC, plain, key, iv);
    const std::string b = Encrypt(Mode::CBC, changed, key, iv);
    // The pad byte plus the 8-byte IV.
    const std::size_t header = 9;
    EXPECT_EQ(a.substr(header, 8), b.substr(header, 8)) << "blocks before the change stay";
    // In CBC the change carries into every later block, through the fifth and last.
    for (std::size_t block = 1; block < 5; ++block)
        EXPECT_NE(a.substr(header + block * 8, 8), b.substr(header + block * 8, 8)) << "block " << block;

    const std::string ecbA = Encrypt(Mode::ECB, plain, key);
    const std::string ecbB = Encrypt(Mode::ECB, changed, key);
    // Offset 17 = 1 + 2 × 8 skips the pad byte and the first two blocks, so everything after the
    // changed block matches.
    EXPECT_EQ(ecbA.substr(17), ecbB.substr(17)) << "ECB changes only the block itself";

    std::string otherIv = iv;
    otherIv[0] = static_cast<char>(otherIv[0] ^ 1);
    // Flipping one IV bit changes the first cipher block.
    EXPECT_NE(Encrypt(Mode::CBC, plain, key, otherIv).substr(header, 8), a.substr(header, 8));
}

TEST_F(FileEncryption, ProgressAdvancesHundredPerReadThenFills) {
    ProgressRecorder recorder(window.ProgressBar1());
    Encrypt(Mode::ECB, RandomBytes(64), KeyOfLength(8));
    // LoadedSize 64: the first read already fills the bar.
    EXPECT_EQ(recorder.positions, (std::vector<std::int32_t>{64}));
    EXPECT_EQ(window.ProgressBar1().Max(), 64);

    WriteBytes(in, RandomBytes(64));
    LoadedSize = 10000;  // a size that leaves room to see every step
    window.ProgressBar1().SetPosition(0);
    recorder.Clear();
    Run(Mode::CBC, KeyOfLength(8), KeyOfLength(8, 1));
    EXPECT_EQ(recorder.positions, (std::vector<std::int32_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 10000}))
        << "eight blocks and the empty read, then the maximum";

    // 1000 bytes are 125 blocks of 8, and at 100 per read the bar reaches 1000 on the tenth read.
    LoadedSize = 1000;
    WriteBytes(in, RandomBytes(1000));
    window.ProgressBar1().SetPosition(0);
    recorder.Clear();
    Run(Mode::ECB, KeyOfLength(8));
    // This guards the index used on the next line.
    ASSERT_GE(recorder.positions.size(), 10u);
    EXPECT_EQ(recorder.positions[9], 1000) << "full after the tenth read, 80 bytes in";
}

TEST_F(FileEncryption, StatusLineAtStartAndEnd) {
    window.Label3().SetText("earlier");
    Encrypt(Mode::CBC, "abc", KeyOfLength(8), KeyOfLength(8));
    EXPECT_EQ(window.Label3().Text(), "Finished Encrypted");
    // The bar ends at its maximum after CBC encryption.
    EXPECT_EQ(window.ProgressBar1().Position(), window.ProgressBar1().Max());

    window.Label3().SetText("earlier");
    Encrypt(Mode::ECB, "", KeyOfLength(8));
    EXPECT_EQ(window.Label3().Text(), "Finished Encrypted");
    // An empty input gives LoadedSize 0 and so a maximum of 0.
    EXPECT_EQ(window.ProgressBar1().Max(), 0);
}

TEST_F(FileEncryption, MissingInputReturnsSilently) {
    window.Label3().SetText("earlier");
    // Position 40 lets the test show that neither mode touches the bar on a missing input.
    window.ProgressBar1().SetPosition(40);
    EncryptFileCBC(dir.File("missing"), out, KeyOfLength(8), KeyOfLength(8));
    EXPECT_EQ(window.Label3().Text(), "earlier") << "CBC leaves the status line";
    EncryptFileECB(dir.File("missing"), out, KeyOfLength(8));
    EXPECT_EQ(window.Label3().Text(), "") << "ECB has emptied it";
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(window.ProgressBar1().Position(), 40);

    // A folder takes the missing-input path: nothing is written.
    std::filesystem::create_directory(dir.File("folder"));
    EncryptFileECB(dir.File("folder"), out, KeyOfLength(8));
    EXPECT_FALSE(std::filesystem::exists(out)) << "a folder is no input";
}

TEST_F(FileEncryption, FailedLoadRaisesTheRangeErrorBeforeAnyFile) {
    WriteBytes(in, "plain");
    WriteBytes(out, "untouched");
    // A negative maximum is out of range for the progress bar, and both modes hit that before
    // opening either file.
    LoadedSize = -1;
    for (Mode mode : {Mode::ECB, Mode::CBC}) {
        try {
            Run(mode, KeyOfLength(8), KeyOfLength(8));
            FAIL() << "no range error";
        } catch (const platform::EInvalidOperation& error) {
            EXPECT_STREQ(error.what(), "TProgressBar property out of range");
        }
        // The existing output keeps its contents.
        EXPECT_EQ(ReadBytes(out), "untouched");
    }
}

TEST_F(FileEncryption, AShortInitialVectorIsRefused) {
    WriteBytes(in, "plain");
    // A 9-byte IV for a 10-byte key is refused before the output is created.
    EXPECT_THROW(EncryptFileCBC(in, out, KeyOfLength(10), KeyOfLength(9)), platform::Exception);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(FileEncryption, PadByteFollowsTheFileOpenedNotTheLastLoad) {
    const std::string key = KeyOfLength(8);
    const std::string plain = RandomBytes(21);
    WriteBytes(in, plain);
    // With LoadedSize 0 the 21 bytes still get pad 3 (three 8-byte blocks), so the pad comes from
    // the opened file.
    LoadedSize = 0;  // as if the name had been typed by hand
    Run(Mode::ECB, key);
    EXPECT_EQ(ReadBytes(out), ReferenceEncrypt(plain, key));
}

TEST_F(FileEncryption, ClosesBothFiles) {
    // After a failure too: see FaultInjectionTest.
    WriteBytes(in, RandomBytes(50));
    LoadedSize = 50;
    // The descriptor count before both runs must match the count after them, so neither mode
    // leaves a file open.
    const std::size_t before = OpenDescriptorCount();
    Run(Mode::ECB, KeyOfLength(8));
    Run(Mode::CBC, KeyOfLength(8), KeyOfLength(8));
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
