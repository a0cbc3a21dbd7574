#include "engine/BlockRuns.h"

#include "engine/VectorClones.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

// This file is built with full optimisation whatever the build type: the
// stretch loops below are written to become vector code.

namespace engine {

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

// The stretch loops read a byte on either side of each block, and in CBC the
// block before, masked out where they do not count; the first and last block
// of a run, whose neighbours lie outside it, go through the block operations
// themselves.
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
WIDE_VECTOR_CLONES void EncryptStretch(const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
                                       std::size_t length, const KeyPattern& pattern) {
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

// Rotates right, then XORs with the key and, in CBC, with the same byte of
// the block before.
template <bool Chained>
[[gnu::always_inline]] inline void DecryptStretch(const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
                                                  std::size_t length, const KeyPattern& pattern) {
    const std::ptrdiff_t k = pattern.BlockLength();
    const std::uint8_t* __restrict key = pattern.KeyBytes();
    const std::uint8_t* __restrict first = pattern.FirstMask();
    const std::uint8_t* __restrict previous = in - 1;     // the byte before in the block...
    const std::uint8_t* __restrict wrapped = in + k - 1;  // ...or its last, at its start
    const std::uint8_t* __restrict before = in - k;
    for (std::size_t i = 0; i < length; ++i) {
        const auto p = static_cast<std::uint8_t>((previous[i] & ~first[i]) | (wrapped[i] & first[i]));
        auto x = static_cast<std::uint8_t>(((in[i] >> 1) | (p << 7)) ^ key[i]);
        if constexpr (Chained)
            x ^= before[i];
        out[i] = x;
    }
}

WIDE_VECTOR_CLONES void DecryptStretchECB(const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
                                          std::size_t length, const KeyPattern& pattern) {
    DecryptStretch<false>(in, out, length, pattern);
}

WIDE_VECTOR_CLONES void DecryptStretchCBC(const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
                                          std::size_t length, const KeyPattern& pattern) {
    DecryptStretch<true>(in, out, length, pattern);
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

std::uint64_t Load64(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

void Store64(std::uint8_t* bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    std::memcpy(bytes, &word, 8);
}

// A block of K bytes as big-endian words, its first byte at the top of the
// first word and zero bits below its last. A block of 8 bytes or more is
// read and written in whole 8-byte moves, the last one overlapping the one
// before, so that no move reaches beyond the block.
template <int K>
constexpr int kWords = (K + 7) / 8;

template <int K>
void LoadWords(const std::uint8_t* bytes, std::uint64_t (&words)[kWords<K>]) {
    constexpr int kWhole = K / 8;
    constexpr int kRest = K % 8;
    if constexpr (K < 8) {
        std::uint8_t padded[8] = {};
        std::memcpy(padded, bytes, K);
        words[0] = Load64(padded);
    } else {
        for (int w = 0; w < kWhole; ++w)
            words[w] = Load64(bytes + 8 * w);
        if constexpr (kRest != 0)
            words[kWhole] = Load64(bytes + K - 8) << (8 * (8 - kRest));
    }
}

template <int K>
void StoreWords(const std::uint64_t (&words)[kWords<K>], std::uint8_t* bytes) {
    constexpr int kWhole = K / 8;
    constexpr int kRest = K % 8;
    if constexpr (K < 8) {
        std::uint8_t padded[8];
        Store64(padded, words[0]);
        std::memcpy(bytes, padded, K);
    } else {
        for (int w = 0; w < kWhole; ++w)
            Store64(bytes + 8 * w, words[w]);
        if constexpr (kRest != 0)
            Store64(bytes + K - 8, (words[kWhole - 1] << (8 * kRest)) | (words[kWhole] >> (64 - 8 * kRest)));
    }
}

// The block, as words, rotated left by one bit.
template <int K>
void RotateLeft(std::uint64_t (&words)[kWords<K>]) {
    constexpr int W = kWords<K>;
    constexpr int kWrapShift = 64 * W - 8 * K;  // where the last bit of the block sits in the last word
    const std::uint64_t top = words[0] >> 63;
    for (int w = 0; w < W - 1; ++w)
        words[w] = (words[w] << 1) | (words[w + 1] >> 63);
    words[W - 1] = (words[W - 1] << 1) | (top << kWrapShift);
}

// Each block waits for the one before, so this stays one block at a time,
// on words rather than bytes: a few instructions per block.
template <int K>
void ChainBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, const std::string& key,
                 TBlock& chain) {
    std::uint64_t k[kWords<K>];
    LoadWords<K>(reinterpret_cast<const std::uint8_t*>(key.data()), k);
    std::uint64_t c[kWords<K>];
    LoadWords<K>(chain.data(), c);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint64_t p[kWords<K>];
        LoadWords<K>(in + b * K, p);
        for (int w = 0; w < kWords<K>; ++w)
            c[w] ^= p[w] ^ k[w];
        RotateLeft<K>(c);
        StoreWords<K>(c, out + b * K);
    }
    StoreWords<K>(c, chain.data());
}

using ChainFunction = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t, const std::string&, TBlock&);

template <std::size_t... I>
constexpr std::array<ChainFunction, sizeof...(I)> ChainTable(std::index_sequence<I...>) {
    return {&ChainBlocks<static_cast<int>(I) + 1>...};
}

constexpr auto kChainBlocks = ChainTable(std::make_index_sequence<kBlockBufferSize>{});

// ---- whole runs --------------------------------------------------------------

// The first and last block through the block operation itself, the blocks
// between in stretches.
template <typename Stretch>
void RunECB(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
            void (*single)(std::int32_t, TBlock&, const std::string&), Stretch stretch) {
    if (blocks == 0)
        return;
    const std::size_t k = static_cast<std::size_t>(key.BlockLength());
    const auto one = [&](TBlock& block) { single(key.BlockLength(), block, key.Key()); };
    OneBlock(key, in, out, one);
    if (blocks == 1)
        return;
    InnerBlocks(key, in, out, blocks, stretch);
    OneBlock(key, in + (blocks - 1) * k, out + (blocks - 1) * k, one);
}

}  // namespace

void EncryptRunECB(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    RunECB(key, in, out, blocks, EncryptBlockECB, EncryptStretch);
}

void DecryptRunECB(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    RunECB(key, in, out, blocks, DecryptBlockECB, DecryptStretchECB);
}

void EncryptRunCBC(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                   TBlock& chain) {
    kChainBlocks[static_cast<std::size_t>(key.BlockLength()) - 1](in, out, blocks, key.Key(), chain);
}

void DecryptRunCBC(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                   TBlock& chain) {
    if (blocks == 0)
        return;
    const std::size_t k = static_cast<std::size_t>(key.BlockLength());
    OneBlock(key, in, out, [&](TBlock& block) { DecryptBlockCBC(key.BlockLength(), block, key.Key(), chain); });
    if (blocks > 1) {
        InnerBlocks(key, in, out, blocks, DecryptStretchCBC);
        const std::uint8_t* last = in + (blocks - 1) * k;
        OneBlock(key, last, out + (blocks - 1) * k, [&](TBlock& block) {
            TBlock before{};
            std::memcpy(before.data(), last - k, k);
            DecryptBlockCBC(key.BlockLength(), block, key.Key(), before);
        });
    }
    std::memcpy(chain.data(), in + (blocks - 1) * k, k);
}

}  // namespace engine
