/*
 * Tests the single-block transforms against the bit-string definition: XOR the first n bytes with
 * the key, then rotate those n bytes left by one bit as one string. The cases cover known vectors,
 * random blocks of every length and seed, counts of zero or less, the CBC forms that mix a
 * register in first, and a key shorter than the count. Each encryption is followed by a decryption
 * back to the original.
 */
#include "engine/UnitAlgorithm.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TBlock BlockOf(const std::string& bytes) {
    // The block is zero-filled first, so bytes past the given ones read as zero; the input must
    // not be longer than the block.
    TBlock block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

std::string Head(const TBlock& block, int n) { return std::string(block.begin(), block.begin() + n); }
std::string Tail(const TBlock& block, int n) { return std::string(block.begin() + n, block.end()); }

struct KnownVector {
    std::string plain;
    std::string key;
    std::string cipher;
};

// Worked by hand from the bit-string definition.
using namespace std::string_literals;
// For example, 0x81 XOR 0x00 = 0x81 = 10000001, and rotating it left by one bit gives 00000011 =
// 0x03; the all-ones and all-zero results stay as they are under rotation.
const KnownVector kKnownVectors[] = {
    {"\x81"s, "\x00"s, "\x03"s},                   // bit 7 wraps round to bit 0 within one byte
    {"\x80\x01"s, "\x00\x00"s, "\x00\x03"s},        // the top bit of byte 0 ends in the last byte
    {"\x12\x34"s, "\xFF\x00"s, "\xDA\x69"s},        // 0x12^0xFF = 0xED; 0xED34 rotated = 0xDA69
    {"\xFF\xFF\xFF"s, "\x00\x00\x00"s, "\xFF\xFF\xFF"s},
    {"ABCDEFGH"s, "ABCDEFGH"s, std::string(8, '\0')},
};

TEST(BlockTransform, KnownVectorsEncryptAndDecrypt) {
    for (const auto& v : kKnownVectors) {
        const int n = static_cast<int>(v.plain.size());
        TBlock block = BlockOf(v.plain);
        EncryptBlockECB(n, block, v.key);
        EXPECT_EQ(Head(block, n), v.cipher) << "plain of " << n << " bytes";
        DecryptBlockECB(n, block, v.key);
        EXPECT_EQ(Head(block, n), v.plain);
    }
}

TEST(BlockTransform, EveryLengthMatchesTheBitStringDefinition) {
    for (int n = 1; n <= kBlockBufferSize; ++n) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            // A full block of random bytes lets the test also check that bytes past n are left
            // alone.
            const std::string bytes = RandomBytes(kBlockBufferSize, seed * 100 + n);
            const std::string key = RandomBytes(n, seed);
            TBlock block = BlockOf(bytes);

            EncryptBlockECB(n, block, key);
            ASSERT_EQ(Head(block, n), RotateLeft(Xor(bytes.substr(0, n), key))) << "n=" << n;
            ASSERT_EQ(Tail(block, n), bytes.substr(n)) << "bytes beyond n are not part of the block";

            DecryptBlockECB(n, block, key);
            ASSERT_EQ(std::string(block.begin(), block.end()), bytes) << "n=" << n;
        }
    }
}

TEST(BlockTransform, RotationSpansTheCountNotTheKey) {
    const std::string key = KeyOfLength(8);
    const std::string bytes = RandomBytes(8, 3);
    TBlock block = BlockOf(bytes);
    EncryptBlockECB(8, block, key);
    // Decrypting 8 encrypted bytes with a count of 7 rotates back over the wrong span, so the
    // block must not come back.
    DecryptBlockECB(7, block, key);
    EXPECT_NE(Head(block, 8), bytes);
}

TEST(BlockTransform, CountOfZeroOrLess) {
    // The key's first byte is 0x5A, the byte that the decryption cases XOR into byte 0.
    const std::string key = std::string(1, '\x5A').append(KeyOfLength(7));
    const std::string bytes = RandomBytes(kBlockBufferSize, 9);
    const TBlock reg = BlockOf(RandomBytes(kBlockBufferSize, 10));
    std::string byte0Xored = bytes;
    byte0Xored[0] = static_cast<char>(byte0Xored[0] ^ 0x5A);

    // For a count of 0 or less, ECB encryption leaves the block alone, while ECB decryption still
    // XORs byte 0 with the key's first byte; the CBC forms add the register XOR over the whole
    // block.
    for (int n : {0, -1, -20}) {
        TBlock block = BlockOf(bytes);
        EncryptBlockECB(n, block, key);
        EXPECT_EQ(std::string(block.begin(), block.end()), bytes) << "ECB encryption changes nothing";

        block = BlockOf(bytes);
        DecryptBlockECB(n, block, key);
        EXPECT_EQ(std::string(block.begin(), block.end()), byte0Xored) << "ECB decryption XORs byte 0 only";

        block = BlockOf(bytes);
        EncryptBlockCBC(n, block, key, reg);
        EXPECT_EQ(std::string(block.begin(), block.end()), Xor(bytes, std::string(reg.begin(), reg.end())));

        block = BlockOf(bytes);
        DecryptBlockCBC(n, block, key, reg);
        EXPECT_EQ(std::string(block.begin(), block.end()), Xor(byte0Xored, std::string(reg.begin(), reg.end())));
    }
}

TEST(BlockTransform, ChainedFormsCombineAllTwentyBytesAndKeepTheRegister) {
    for (int n = 1; n <= kBlockBufferSize; ++n) {
        const std::string bytes = RandomBytes(kBlockBufferSize, 50 + n);
        const std::string regBytes = RandomBytes(kBlockBufferSize, 90 + n);
        const std::string key = RandomBytes(n, 130 + n);
        const TBlock reg = BlockOf(regBytes);
        const TBlock regBefore = reg;

        TBlock block = BlockOf(bytes);
        EncryptBlockCBC(n, block, key, reg);
        // The register is XORed into the whole block, not just the first n bytes, before the key
        // and the rotation apply to those n.
        const std::string mixed = Xor(bytes, regBytes);
        ASSERT_EQ(Head(block, n), RotateLeft(Xor(mixed.substr(0, n), key))) << "n=" << n;
        ASSERT_EQ(Tail(block, n), mixed.substr(n));

        DecryptBlockCBC(n, block, key, reg);
        ASSERT_EQ(std::string(block.begin(), block.end()), bytes) << "n=" << n;
        ASSERT_EQ(reg, regBefore);
    }
}

TEST(BlockTransform, NeverReadsBeyondAShortKey) {
    // A count beyond the key is held to the key's length (the sanitizers
    // would catch a read past it).
    const std::string key = "\x01\x02\x03";
    TBlock block = BlockOf(std::string(kBlockBufferSize, '\x10'));
    // A count of kBlockBufferSize against a 3-byte key transforms only 3 bytes; the rest keep
    // 0x10.
    EncryptBlockECB(kBlockBufferSize, block, key);
    EXPECT_EQ(Head(block, 3), RotateLeft(Xor(std::string(3, '\x10'), key)));
    EXPECT_EQ(Tail(block, 3), std::string(kBlockBufferSize - 3, '\x10'));
}

}  // namespace
