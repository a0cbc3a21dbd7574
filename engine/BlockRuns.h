#pragma once

// Runs of many whole blocks at once, for the file transforms. Each gives
// exactly the bytes that the block operations give applied to the blocks one
// after the other, but works on the whole run in a few passes that the
// compiler turns into vector code: a byte of the result depends only on its
// own byte and one neighbour in the same block,
//     encrypt: out[j] = (y[j] << 1) | (y[next(j)] >> 7),  y = in XOR key
//     decrypt: out[j] = ((in[j] >> 1) | (in[previous(j)] << 7)) XOR key
// where next and previous wrap round within the block.

#include "engine/BlockTransform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The key laid out over a stretch of many blocks, made once per file.
class KeyPattern {
public:
    // A key of 1 to 20 characters; its length is the block length.
    explicit KeyPattern(const std::string& key);

    int BlockLength() const noexcept { return k_; }
    const std::string& Key() const noexcept { return key_; }

    // The stretch covers this many blocks; the passes go stretch by stretch.
    static constexpr int kBlocksPerStretch = 64;
    std::size_t StretchBytes() const noexcept { return keyBytes_.size(); }

    const std::uint8_t* KeyBytes() const noexcept { return keyBytes_.data(); }        // key[j]
    const std::uint8_t* NextKeyBytes() const noexcept { return nextKeyBytes_.data(); }  // key[next(j)]
    const std::uint8_t* LastMask() const noexcept { return lastMask_.data(); }    // 0xFF at a block's last byte
    const std::uint8_t* FirstMask() const noexcept { return firstMask_.data(); }  // 0xFF at a block's first byte

private:
    int k_;
    std::string key_;
    std::vector<std::uint8_t> keyBytes_, nextKeyBytes_, lastMask_, firstMask_;
};

// `in` and `out` hold `blocks` blocks of the pattern's block length and do
// not overlap. The chaining register holds the encrypted block before the
// run in its first k bytes, and the run's last encrypted block afterwards;
// its other bytes are left alone.
void EncryptRunECB(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptRunECB(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void EncryptRunCBC(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                   TBlock& chain);
void DecryptRunCBC(const KeyPattern& key, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                   TBlock& chain);

}  // namespace engine
