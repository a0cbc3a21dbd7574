/*
 * Checks that decrypting files in ECB and CBC modes through RunTransform recovers what
 * ReferenceEncrypt produced, and checks what the decryptors do to the headless window's progress
 * bar and status label. Each test writes an encrypted file into a temporary folder and sets the
 * global LoadedSize before a run; the tests treat LoadedSize as the progress bar's maximum. Then
 * it reads the plain output back. Later cases alter the leading pad byte or cut the file short to
 * test damaged, header-only and missing inputs.
 */
#include "platform/Exceptions.h"
#include "platform/FileOfByte.h"
#include "platform/IoCodes.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Transforms.h"
#include "windowstate/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_support;

namespace {

// Every test gets a fresh window, temporary folder and pair of paths, so no output or bar state
// carries over between tests.
class FileDecryption : public ::testing::Test {
protected:
    // Decrypts `encrypted` as a user would after loading it.
    std::string Decrypt(Mode mode, const std::string& encrypted, const std::string& key) {
        WriteBytes(in, encrypted);
        // The size of the encrypted file, as loading that file would set it; tests that check
        // progress set LoadedSize themselves instead.
        LoadedSize = static_cast<std::int32_t>(encrypted.size());
        Run(mode, key);
        return ReadBytes(out);
    }
    void Run(Mode mode, const std::string& key) { RunTransform({Direction::Decrypt, mode}, in, out, key); }

    // The window whose ProgressBar1 and Label3 the decryptors update and the tests inspect.
    windowstate::HeadlessWindow window;
    TempDir dir;
    // These initializers call dir.File, so dir must stay declared above in and out; members are
    // built in declaration order.
    std::string in = dir.File("encrypted");
    std::string out = dir.File("plain");
};

TEST_F(FileDecryption, RoundTripForEveryKeyLengthAndSize) {
    // Key lengths 8 to 20 give each block size the format allows, and each key and IV gets its own
    // seed.
    for (int k = 8; k <= 20; ++k) {
        const std::string key = KeyOfLength(k, 40 + k);
        const std::string iv = RandomBytes(k, 700 + k);
        // Sizes cover an empty file, a single byte, one short of a block, an exact block, one
        // over, and several blocks plus a long odd tail.
        for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t(k - 1), std::size_t(k), std::size_t(k + 1),
                                 std::size_t(2 * k - 1), std::size_t(5 * k), std::size_t{999}}) {
            const std::string plain = RandomBytes(size, static_cast<unsigned>(size + 17 * k));
            ASSERT_EQ(Decrypt(Mode::ECB, ReferenceEncrypt(plain, key), key), plain) << "k=" << k << " s=" << size;
            // CBC takes an IV of k bytes, matching the block length.
            ASSERT_EQ(Decrypt(Mode::CBC, ReferenceEncrypt(plain, key, &iv), key), plain) << "k=" << k << " s=" << size;
        }
    }
}

TEST_F(FileDecryption, RoundTripThroughTheEncryptorsOnALargeFile) {
    // Just over 2 MiB, so the data spans many of the engine's buffer-sized runs and ends partway
    // through a block.
    const std::string plain = RandomBytes(2 * (1 << 20) + 333, 5);
    const std::string key = KeyOfLength(20);
    WriteBytes(dir.File("original"), plain);
    for (Mode mode : {Mode::ECB, Mode::CBC}) {
        LoadedSize = static_cast<std::int32_t>(plain.size());
        RunTransform({Direction::Encrypt, mode}, dir.File("original"), in, key, KeyOfLength(20, 2));
        // Decryption is run with LoadedSize set to the encrypted file's size, which is larger than
        // the plain size because of the header.
        LoadedSize = static_cast<std::int32_t>(std::filesystem::file_size(in));
        Run(mode, key);
        EXPECT_EQ(ReadBytes(out), plain);
    }
}

// The engine takes whole blocks many at a time, in runs about the size of
// the file layer's buffer; these sizes put the end of the data, the last
// block and the fill at the edges of such runs.
std::size_t RunEdge(int k) { return (platform::FileOfByte::kBufferSize + k - 1) / k * k; }

TEST_F(FileDecryption, AroundTheEdgesOfRunsBytesAndProgressAreAsBlockByBlock) {
    constexpr std::int32_t kRoomy = 100000000;  // a maximum that every read's step stays below
    for (const int k : {8, 13, 20}) {
        const std::string key = KeyOfLength(k, k);
        // The edge is kBufferSize rounded up to a multiple of k; with a 100-byte buffer and k=13
        // it would be (100+12)/13*13 = 104.
        const std::size_t edge = RunEdge(k);
        // Sizes fall just before, on and just after one run's edge, one block past it, and one
        // byte short of two runs.
        for (const std::size_t size : {edge - 3, edge, edge + 1, edge + k, 2 * edge - 1}) {
            const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
            WriteBytes(dir.File("original"), plain);
            // One read per block, counting a short last block, plus the empty read that ends the
            // loop; for example, size 20 with k=8 gives 3 + 1 = 4.
            const std::int64_t reads = static_cast<std::int64_t>((size + k - 1) / k) + 1;
            for (Mode mode : {Mode::ECB, Mode::CBC}) {
                const auto where = std::string(mode == Mode::ECB ? "ECB" : "CBC") + " k=" + std::to_string(k) +
                                   " size=" + std::to_string(size);
                ProgressRecorder recorder(window.ProgressBar1());
                // Resetting the bar and the recorder means only this run's positions are compared.
                window.ProgressBar1().SetPosition(0);
                recorder.Clear();
                LoadedSize = kRoomy;
                RunTransform({Direction::Encrypt, mode}, dir.File("original"), in, key, KeyOfLength(k, 3));
                EXPECT_EQ(recorder.positions, BlockByBlockPositions(reads, kRoomy)) << "encrypt " << where;

                window.ProgressBar1().SetPosition(0);
                recorder.Clear();
                LoadedSize = static_cast<std::int32_t>(std::filesystem::file_size(in));
                Run(mode, key);
                ASSERT_EQ(ReadBytes(out), plain) << "decrypt " << where;
                // Only ECB is checked for progress, since CBC decryption never moves the bar.
                if (mode == Mode::ECB) {
                    EXPECT_EQ(recorder.positions, BlockByBlockPositions(reads, LoadedSize)) << "decrypt " << where;
                    window.ProgressBar1().SetPosition(0);
                    recorder.Clear();
                    // Decrypting again with a roomy maximum shows every step uncapped, which the
                    // run with the true file size may not show.
                    LoadedSize = kRoomy;
                    Run(mode, key);
                    EXPECT_EQ(recorder.positions, BlockByBlockPositions(reads, kRoomy)) << "decrypt " << where;
                }
            }
        }
    }
}

TEST_F(FileDecryption, APadThatSwallowsTheLastBlockAtARunsEdgeEndsTheLoopThere) {
    const int k = 8;
    const std::string key = KeyOfLength(k);
    const std::string plain = RandomBytes(RunEdge(k));
    std::string encrypted = ReferenceEncrypt(plain, key);
    // A pad of 255 is larger than the 8-byte block, so the last block is dropped and no more, as
    // DamagedPadCounts shows.
    encrypted[0] = '\xFF';
    ProgressRecorder recorder(window.ProgressBar1());
    window.ProgressBar1().SetPosition(0);
    recorder.Clear();
    WriteBytes(in, encrypted);
    // The data ends exactly on a run's edge, so the loop must stop after the dropped block.
    LoadedSize = 100000000;
    Run(Mode::ECB, key);
    EXPECT_EQ(ReadBytes(out), plain.substr(0, plain.size() - k));
    const auto reads = static_cast<std::int64_t>(plain.size() / k);  // no empty read after it
    EXPECT_EQ(recorder.positions, BlockByBlockPositions(reads, LoadedSize));
}

TEST_F(FileDecryption, WrongKeyOfTheRightLengthGivesOtherBytesOfTheSameLength) {
    const std::string plain = RandomBytes(100);
    const std::string key = KeyOfLength(16);
    const std::string other = KeyOfLength(16, 8);
    for (Mode mode : {Mode::ECB, Mode::CBC}) {
        // The key itself serves as the IV here.
        const std::string encrypted = mode == Mode::ECB ? ReferenceEncrypt(plain, key) : ReferenceEncrypt(plain, key, &key);
        const std::string result = Decrypt(mode, encrypted, other);
        // The length comes from the file size and the clear pad byte, and the key touches neither
        // of them.
        EXPECT_EQ(result.size(), plain.size());
        EXPECT_NE(result, plain);
    }
}

TEST_F(FileDecryption, HeaderOnlyFilesGiveEmptyOutput) {
    const std::string key = KeyOfLength(8);
    // A file that is only a zero pad byte (plus the IV in CBC) holds no blocks.
    EXPECT_EQ(Decrypt(Mode::ECB, std::string(1, '\0'), key), "");
    // ECB still reports completion when it writes nothing.
    EXPECT_EQ(window.Label3().Text(), "Finished Decrypted");
    EXPECT_EQ(Decrypt(Mode::CBC, std::string(1, '\0') + key, key), "");
}

TEST_F(FileDecryption, FileShorterThanItsHeaderReadsBeyondEnd) {
    const std::string key = KeyOfLength(8);
    // An empty file lacks even the pad byte. Eight bytes in CBC hold the pad byte and 7 of the 8
    // IV bytes, one short of the header.
    const std::pair<Mode, std::string> cases[] = {{Mode::ECB, ""}, {Mode::CBC, ""}, {Mode::CBC, std::string(8, 'x')}};
    for (const auto& [mode, content] : cases) {
        window.Label3().SetText("");
        try {
            Decrypt(mode, content, key);
            FAIL() << "a file of " << content.size() << " bytes decrypted";
        } catch (const platform::EInOutError& error) {
            EXPECT_EQ(error.ErrorCode(), platform::io::ReadBeyondEnd);
            EXPECT_STREQ(error.what(), "Read beyond end of file");
        }
        // The output is created before the header read fails and is left empty.
        EXPECT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(ReadBytes(out), "");
        // The finished status is never written when the header read fails.
        EXPECT_EQ(window.Label3().Text(), "");
    }
}

TEST_F(FileDecryption, ProgressAndStatusInEcbOnly) {
    const std::string key = KeyOfLength(8);
    const std::string plain = RandomBytes(64);
    ProgressRecorder recorder(window.ProgressBar1());
    WriteBytes(in, ReferenceEncrypt(plain, key));
    // The ECB file is 1 + 64 = 65 bytes; the first step already passes that maximum, so the bar is
    // recorded only at 65.
    LoadedSize = 65;
    window.Label3().SetText("earlier");
    Run(Mode::ECB, key);
    EXPECT_EQ(recorder.positions, (std::vector<std::int32_t>{65}));
    EXPECT_EQ(window.Label3().Text(), "Finished Decrypted");

    window.ProgressBar1().SetPosition(0);
    window.Label3().SetText("earlier");
    recorder.Clear();
    Decrypt(Mode::CBC, ReferenceEncrypt(plain, key, &key), key);
    EXPECT_TRUE(recorder.positions.empty()) << "CBC decryption leaves the bar alone";
    // Decrypt set LoadedSize to the CBC file's 1 + 8 + 64 = 73 bytes, yet the maximum stays 65
    // from the ECB run.
    EXPECT_EQ(window.ProgressBar1().Max(), 65);
    EXPECT_EQ(window.Label3().Text(), "earlier");
}

TEST_F(FileDecryption, MissingInputReturnsSilently) {
    window.Label3().SetText("earlier");
    // CBC returns without touching the label, but ECB empties it before finding the input missing;
    // neither creates an output.
    DecryptFileCBC(dir.File("missing"), out, KeyOfLength(8));
    EXPECT_EQ(window.Label3().Text(), "earlier");
    DecryptFileECB(dir.File("missing"), out, KeyOfLength(8));
    EXPECT_EQ(window.Label3().Text(), "");
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(FileDecryption, FailedLoadStopsEcbWithTheRangeErrorOnly) {
    const std::string key = KeyOfLength(8);
    const std::string plain = RandomBytes(30);
    // A CBC file with the key as IV, so the same input serves both calls.
    WriteBytes(in, ReferenceEncrypt(plain, key, &key));
    LoadedSize = -1;
    // With LoadedSize -1, ECB throws setting the bar's maximum before it creates any output.
    EXPECT_THROW(DecryptFileECB(in, out, key), platform::EInvalidOperation);
    EXPECT_FALSE(std::filesystem::exists(out));
    DecryptFileCBC(in, out, key);
    EXPECT_EQ(ReadBytes(out), plain) << "CBC has no progress step; the last block is found all the same";
}

TEST_F(FileDecryption, LastBlockFollowsTheFileOpenedNotTheLastLoad) {
    const std::string key = KeyOfLength(16);
    const std::string plain = RandomBytes(100);
    for (Mode mode : {Mode::ECB, Mode::CBC}) {
        WriteBytes(in, mode == Mode::ECB ? ReferenceEncrypt(plain, key) : ReferenceEncrypt(plain, key, &key));
        // Zero, too small and too large all decrypt the same, so the last block is found from the
        // opened file and not from LoadedSize.
        for (std::int32_t loaded : {0, 5, 1000}) {
            LoadedSize = loaded;
            Run(mode, key);
            EXPECT_EQ(ReadBytes(out), plain) << "LoadedSize " << loaded;
        }
    }
}

TEST_F(FileDecryption, DamagedPadCounts) {
    const std::string key = KeyOfLength(8);
    // Dropping the pad byte from the 16-byte ECB output leaves two 8-byte blocks.
    const std::string blocks = ReferenceEncrypt(RandomBytes(16), key).substr(1);
    struct Case {
        int pad;
        std::size_t written;
    };
    // A pad equal to the last block's length drops that block; a larger one
    // drops the block and no more; the earlier blocks stay.
    const Case cases[] = {{0, 16}, {7, 9}, {8, 8}, {9, 8}, {255, 8}};
    for (const auto& c : cases) {
        // Only the pad byte is replaced; pad 7 leaves 16 − 7 = 9 bytes and pad 0 leaves all 16.
        const std::string file = std::string(1, static_cast<char>(c.pad)) + blocks;
        EXPECT_EQ(Decrypt(Mode::ECB, file, key).size(), c.written) << "pad " << c.pad;
        EXPECT_EQ(window.Label3().Text(), "Finished Decrypted");
    }
}

TEST_F(FileDecryption, AShortLastBlockIsDecryptedOnItsOwnLength) {
    const std::string key = KeyOfLength(8);
    const std::string full = ReferenceEncrypt(RandomBytes(8), key).substr(1);
    const std::string tail = "\x11\x22\x33";
    // One full block, then a 3-byte tail after a pad of 2.
    const std::string file = std::string(1, '\x02') + full + tail;
    const std::string result = Decrypt(Mode::ECB, file, key);
    ASSERT_EQ(result.size(), 9u) << "8 bytes, then 3 less the pad of 2";
    // The expected byte comes from applying RotateRight and Xor with the key to the 3-byte tail
    // alone, keeping 3 − 2 = 1 byte.
    EXPECT_EQ(result.substr(8), Xor(RotateRight(tail), key).substr(0, 1));
}

}  // namespace
