#include "engine/BlockTransform.h"

#include <algorithm>

namespace {

std::uint8_t KeyByte(const std::string& K, std::int32_t j) { return static_cast<std::uint8_t>(K[j]); }

// Never let n reach beyond the block buffer or the key.
std::int32_t BoundedCount(std::int32_t n, const std::string& K) {
    return std::min({n, static_cast<std::int32_t>(kBlockBufferSize), static_cast<std::int32_t>(K.size())});
}

void XorRegister(TBlock& B, const TBlock& R) {
    for (int i = 0; i < kBlockBufferSize; ++i)
        B[i] ^= R[i];
}

}  // namespace

void EncryptBlockECB(std::int32_t n, TBlock& B, const std::string& K) {
    n = BoundedCount(n, K);
    if (n <= 0)
        return;
    std::uint8_t c0 = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        B[j] ^= KeyByte(K, j);
        const std::uint8_t t = B[j] >> 7;
        if (j == 0)
            c0 = t;
        else
            B[j - 1] |= t;  // bit 0 of B[j-1] is 0 since its own shift
        B[j] = static_cast<std::uint8_t>(B[j] << 1);
    }
    B[n - 1] |= c0;
}

void DecryptBlockECB(std::int32_t n, TBlock& B, const std::string& K) {
    n = BoundedCount(n, K);
    std::uint8_t c = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const std::uint8_t low = B[j] & 1;
        B[j] >>= 1;
        if (j >= 1) {
            if (c)
                B[j] |= 0x80;
            B[j] ^= KeyByte(K, j);
        }
        c = low;
    }
    // Byte 0 last: it takes the bit that rotates round from the end. With
    // n <= 0 it is XORed all the same; an empty key gives its terminating
    // zero, which changes nothing.
    if (c)
        B[0] |= 0x80;
    B[0] ^= KeyByte(K, 0);
}

void EncryptBlockCBC(std::int32_t n, TBlock& B, const std::string& K, TBlock R) {
    XorRegister(B, R);
    EncryptBlockECB(n, B, K);
}

void DecryptBlockCBC(std::int32_t n, TBlock& B, const std::string& K, const TBlock& R) {
    DecryptBlockECB(n, B, K);
    XorRegister(B, R);
}
