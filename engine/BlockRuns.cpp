#include "BlockRuns.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

// This file is built with full optimisation whatever the build type: the
// stretch loops below are written to become vector code.

KeyPattern::KeyPattern(const std::string& key) : k_(static_cast<int>(key.size())), key_(key) {
    const std::size_t stretch = static_cast<std::size_t>(k_) * kBlocksPerStretch;
    keyBytes_.resize(stretch);
    nextKeyBytes_.resize(stretch);
    lastMask_.resize(stretch);
    firstMask_.resize(stretch);
    for (std::size_t i = 0; i < stretch; ++i) {
        const int j = static_cast<int>(i % static_cast<std::size_t>(k_));
        keyBytes_[i] = static_cast<std::uint8_t>(key[j]);
        nextKeyBytes_[i] = static_cast<std::uint8_t>(key[(j + 1) % k_]);
        lastMask_[i] = j == k_ - 1 ? 0xFF : 0;
        firstMask_[i] = j == 0 ? 0xFF : 0;
    }
}

namespace {

// ---- one block, for the two ends of a run ---------------------------------

// The stretch loops look one byte beyond a block's neighbours, so the first
// and last block of a run go through the block operations themselves.
template <typename Operation>
void OneBlock(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, Operation operation) {
    TBlock block{};
    std::memcpy(block.data(), in, static_cast<std::size_t>(key.BlockLength()));
    operation(block);
    std::memcpy(out, block.data(), static_cast<std::size_t>(key.BlockLength()));
}

// ---- stretches of whole blocks, one byte per lane --------------------------

// `in` starts at a block boundary that is not the run's first block, and
// `length` bytes end before its last block, so every neighbour read lies
// inside the run.
void EncryptStretch(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::size_t length,
                    const KeyPattern& pattern) {
    const std::uint8_t* __restrict key = pattern.KeyBytes();
    const std::uint8_t* __restrict nextKey = pattern.NextKeyBytes();
    const std::uint8_t* __restrict last = pattern.LastMask();
    const std::uint8_t* __restrict next = in + 1;                             // the next byte of the block...
    const std::uint8_t* __restrict wrapped = in + 1 - pattern.BlockLength();  // ...or its first, at its end
    for (std::size_t i = 0; i < length; ++i) {
        const auto y = static_cast<std::uint8_t>(in[i] ^ key[i]);
        const auto n = static_cast<std::uint8_t>(((next[i] & ~last[i]) | (wrapped[i] & last[i])) ^ nextKey[i]);
        out[i] = static_cast<std::uint8_t>((y << 1) | (n >> 7));
    }
}

// Rotates right, then XORs with the key and, in CBC, with the block before
// (`chained` points k bytes back, or is null).
template <bool Chained>
void DecryptStretch(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::size_t length,
                    const KeyPattern& pattern) {
    const std::ptrdiff_t k = pattern.BlockLength();
    const std::uint8_t* __restrict key = pattern.KeyBytes();
    const std::uint8_t* __restrict first = pattern.FirstMask();
    const std::uint8_t* __restrict previous = in - 1;     // the byte before in the block...
    const std::uint8_t* __restrict wrapped = in + k - 1;  // ...or its last, at its start
    const std::uint8_t* __restrict before = in - k;       // the same byte of the block before
    for (std::size_t i = 0; i < length; ++i) {
        const auto p = static_cast<std::uint8_t>((previous[i] & ~first[i]) | (wrapped[i] & first[i]));
        auto x = static_cast<std::uint8_t>(((in[i] >> 1) | (p << 7)) ^ key[i]);
        if constexpr (Chained)
            x ^= before[i];
        out[i] = x;
    }
}

template <typename Stretch>
void InnerBlocks(const KeyPattern& pattern, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                 Stretch stretch) {
    const std::size_t k = static_cast<std::size_t>(pattern.BlockLength());
    const std::size_t end = (blocks - 1) * k;
    for (std::size_t at = k; at < end; at += pattern.StretchBytes())
        stretch(in + at, out + at, std::min(pattern.StretchBytes(), end - at), pattern);
}

// ---- the CBC encryption chain ----------------------------------------------

// C_i = rotate-left(P_i XOR K XOR C_(i-1)) = D_i XOR rotate-left(C_(i-1)),
// with D_i the ECB encryption of P_i, since the rotation distributes over
// XOR. The ECB part runs as vector code; what is left is one rotation and
// one XOR per block on the block held as big-endian 64-bit words.
std::uint64_t FromBigEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(word);
    else
        return word;
}

template <int K>
constexpr int kWords = (K + 7) / 8;

template <int K>
void LoadWords(const std::uint8_t* bytes, std::uint64_t (&words)[kWords<K>]) {
    std::uint8_t padded[8 * kWords<K>] = {};
    std::memcpy(padded, bytes, K);
    for (int w = 0; w < kWords<K>; ++w) {
        std::uint64_t word;
        std::memcpy(&word, padded + 8 * w, 8);
        words[w] = FromBigEndian(word);
    }
}

template <int K>
void StoreWords(const std::uint64_t (&words)[kWords<K>], std::uint8_t* bytes) {
    std::uint8_t padded[8 * kWords<K>];
    for (int w = 0; w < kWords<K>; ++w) {
        const std::uint64_t word = FromBigEndian(words[w]);
        std::memcpy(padded + 8 * w, &word, 8);
    }
    std::memcpy(bytes, padded, K);
}

// In place: `data` holds D, and afterwards C.
template <int K>
void ChainBlocks(std::uint8_t* data, std::size_t blocks, TBlock& chain) {
    constexpr int W = kWords<K>;
    constexpr int kWrapShift = 64 * W - 8 * K;  // where the last bit of the block sits in the last word
    std::uint64_t c[W];
    LoadWords<K>(chain.data(), c);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t* block = data + b * K;
        std::uint64_t d[W];
        LoadWords<K>(block, d);
        const std::uint64_t top = c[0] >> 63;
        for (int w = 0; w < W - 1; ++w)
            c[w] = (c[w] << 1) | (c[w + 1] >> 63);
        c[W - 1] = (c[W - 1] << 1) | (top << kWrapShift);
        for (int w = 0; w < W; ++w)
            c[w] ^= d[w];
        StoreWords<K>(c, block);
    }
    StoreWords<K>(c, chain.data());
}

using ChainFunction = void (*)(std::uint8_t*, std::size_t, TBlock&);

template <std::size_t... I>
constexpr std::array<ChainFunction, sizeof...(I)> ChainTable(std::index_sequence<I...>) {
    return {&ChainBlocks<static_cast<int>(I) + 1>...};
}

constexpr auto kChainBlocks = ChainTable(std::make_index_sequence<kBlockBufferSize>{});

}  // namespace

void EncryptRunECB(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    if (blocks == 0)
        return;
    const std::size_t k = static_cast<std::size_t>(key.BlockLength());
    const auto encrypt = [&](TBlock& block) { EncryptBlockECB(key.BlockLength(), block, key.Key()); };
    OneBlock(key, in, out, encrypt);
    if (blocks == 1)
        return;
    InnerBlocks(key, in, out, blocks, EncryptStretch);
    OneBlock(key, in + (blocks - 1) * k, out + (blocks - 1) * k, encrypt);
}

void DecryptRunECB(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    if (blocks == 0)
        return;
    const std::size_t k = static_cast<std::size_t>(key.BlockLength());
    const auto decrypt = [&](TBlock& block) { DecryptBlockECB(key.BlockLength(), block, key.Key()); };
    OneBlock(key, in, out, decrypt);
    if (blocks == 1)
        return;
    InnerBlocks(key, in, out, blocks, DecryptStretch<false>);
    OneBlock(key, in + (blocks - 1) * k, out + (blocks - 1) * k, decrypt);
}

void EncryptRunCBC(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                   TBlock& chain) {
    EncryptRunECB(key, in, out, blocks);
    kChainBlocks[static_cast<std::size_t>(key.BlockLength()) - 1](out, blocks, chain);
}

void DecryptRunCBC(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                   TBlock& chain) {
    if (blocks == 0)
        return;
    const std::size_t k = static_cast<std::size_t>(key.BlockLength());
    OneBlock(key, in, out, [&](TBlock& block) { DecryptBlockCBC(key.BlockLength(), block, key.Key(), chain); });
    if (blocks > 1) {
        InnerBlocks(key, in, out, blocks, DecryptStretch<true>);
        const std::uint8_t* last = in + (blocks - 1) * k;
        OneBlock(key, last, out + (blocks - 1) * k, [&](TBlock& block) {
            TBlock before{};
            std::memcpy(before.data(), last - k, k);
            DecryptBlockCBC(key.BlockLength(), block, key.Key(), before);
        });
    }
    std::memcpy(chain.data(), in + (blocks - 1) * k, k);
}

void ZerosToFullStops(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        text[i] = text[i] == '\0' ? '.' : text[i];
}
