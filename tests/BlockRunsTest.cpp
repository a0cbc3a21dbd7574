/*
 * Checks the run-level block functions against the reference cipher. A whole message, cut into
 * runs of varying block counts and encrypted and decrypted in ECB and CBC, must match the
 * reference's output byte for byte. InRuns carries one chaining register across its runs, which
 * only the CBC calls use. ReferenceBlocks strips the file header so that the two outputs compare
 * block for block.
 */
#include "engine/BlockRuns.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Transforms.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;
using namespace testing_support;

namespace {

// Runs a whole sequence of blocks cut into runs of the given sizes, carrying
// the chaining register from one run into the next.
std::string InRuns(Direction direction, Mode mode, const std::string& bytes, const std::string& key,
                   const std::string& iv, const std::vector<std::size_t>& runs) {
    const KeyPattern pattern(key);
    const std::size_t k = key.size();
    TBlock chain{};
    // Only the first k bytes of the register take the vector; the rest stay zero.
    std::memcpy(chain.data(), iv.data(), k);
    std::string out(bytes.size(), '\0');
    std::size_t at = 0;
    for (std::size_t blocks : runs) {
        const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
        auto* to = reinterpret_cast<std::uint8_t*>(out.data()) + at;
        if (direction == Direction::Encrypt)
            mode == Mode::ECB ? EncryptRunECB(pattern, in, to, blocks) : EncryptRunCBC(pattern, in, to, blocks, chain);
        else
            mode == Mode::ECB ? DecryptRunECB(pattern, in, to, blocks) : DecryptRunCBC(pattern, in, to, blocks, chain);
        // Each run advances both pointers by blocks * k bytes; for example, 3 blocks of a 7-byte
        // key move them 21 bytes.
        at += blocks * k;
    }
    return out;
}

// The reference's blocks, without the header of the file format.
std::string ReferenceBlocks(Mode mode, const std::string& plain, const std::string& key, const std::string& iv) {
    // The header is the pad byte, plus the k-byte vector in CBC.
    return mode == Mode::ECB ? ReferenceEncrypt(plain, key).substr(1)
                             : ReferenceEncrypt(plain, key, &iv).substr(1 + key.size());
}

TEST(BlockRuns, MatchTheBitStringDefinitionForEveryKeyLengthAndRunCut) {
    // Run cuts that put the ends of a run, where the passes switch between
    // vector and single-block code, at every kind of place; 64 blocks make
    // one stretch of the key pattern.
    const std::vector<std::vector<std::size_t>> cuts = {
        {1}, {2}, {3}, {200}, {64, 64, 2}, {65, 1, 1, 129}, {1, 2, 3, 130, 7}, {0, 5, 0, 300},
    };
    for (int k = 1; k <= kBlockBufferSize; ++k) {
        const std::string key = RandomBytes(k, 1000 + k);
        const std::string iv = RandomBytes(k, 2000 + k);
        for (const auto& runs : cuts) {
            // Each cut's plaintext holds the sum of its runs, for example 65 + 1 + 1 + 129 = 196
            // blocks; runs of zero blocks must change nothing.
            std::size_t blocks = 0;
            for (std::size_t run : runs)
                blocks += run;
            const std::string plain = RandomBytes(blocks * k, static_cast<unsigned>(3000 + k + blocks));
            for (Mode mode : {Mode::ECB, Mode::CBC}) {
                const std::string expected = ReferenceBlocks(mode, plain, key, iv);
                const char* name = mode == Mode::ECB ? "ECB" : "CBC";
                ASSERT_EQ(InRuns(Direction::Encrypt, mode, plain, key, iv, runs), expected)
                    << name << " k=" << k << ", " << runs.size() << " runs, " << blocks << " blocks";
                // Decrypting the reference ciphertext with the same cuts must give the plaintext
                // back.
                ASSERT_EQ(InRuns(Direction::Decrypt, mode, expected, key, iv, runs), plain)
                    << name << " k=" << k << ", " << runs.size() << " runs, " << blocks << " blocks";
            }
        }
    }
}

TEST(BlockRuns, ChainingRegisterEndsAtTheLastEncryptedBlock) {
    const std::string key = KeyOfLength(12);
    const std::string plain = RandomBytes(12 * 100);
    TBlock chain{};
    // Filling with 0xA5 before copying in the 12-byte vector marks the 8 bytes past the block,
    // which must come out unchanged.
    chain.fill(0xA5);  // bytes beyond the block stay as they were
    std::memcpy(chain.data(), key.data(), 12);
    std::string out(plain.size(), '\0');
    const KeyPattern pattern(key);
    EncryptRunCBC(pattern, reinterpret_cast<const std::uint8_t*>(plain.data()),
                  reinterpret_cast<std::uint8_t*>(out.data()), 100, chain);
    // After 100 blocks the register holds the last ciphertext block.
    EXPECT_EQ(std::string(chain.begin(), chain.begin() + 12), out.substr(out.size() - 12));
    EXPECT_EQ(std::string(chain.begin() + 12, chain.end()), std::string(8, '\xA5'));

    TBlock decryptChain{};
    std::memcpy(decryptChain.data(), key.data(), 12);
    std::string back(plain.size(), '\0');
    DecryptRunCBC(pattern, reinterpret_cast<const std::uint8_t*>(out.data()),
                  reinterpret_cast<std::uint8_t*>(back.data()), 100, decryptChain);
    // Decryption likewise leaves the last ciphertext block, its own input, in the register.
    EXPECT_EQ(std::string(decryptChain.begin(), decryptChain.begin() + 12), out.substr(out.size() - 12));
}

}  // namespace
