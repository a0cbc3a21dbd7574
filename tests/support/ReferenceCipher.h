#pragma once

// An independent statement of the cipher for tests: the block as a string of
// bits, rotated by moving one bit from one end to the other, and the whole
// encrypted file built straight from its layout.

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<bool> ToBits(const std::string& bytes) {
    std::vector<bool> bits;
    for (unsigned char byte : bytes)
        for (int bit = 7; bit >= 0; --bit)
            bits.push_back((byte >> bit) & 1);
    return bits;
}

inline std::string FromBits(const std::vector<bool>& bits) {
    std::string bytes(bits.size() / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
    return bytes;
}

inline std::string RotateLeft(const std::string& block) {
    auto bits = ToBits(block);
    if (!bits.empty()) {
        const bool first = bits.front();
        bits.erase(bits.begin());
        bits.push_back(first);
    }
    return FromBits(bits);
}

inline std::string RotateRight(const std::string& block) {
    auto bits = ToBits(block);
    if (!bits.empty()) {
        const bool last = bits.back();
        bits.pop_back();
        bits.insert(bits.begin(), last);
    }
    return FromBits(bits);
}

inline std::string Xor(std::string a, const std::string& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<char>(a[i] ^ b[i]);
    return a;
}

// The encrypted file of `plain` under `key`; CBC when `iv` is given.
inline std::string ReferenceEncrypt(const std::string& plain, const std::string& key, const std::string* iv = nullptr) {
    const std::size_t k = key.size();
    const std::size_t pad = plain.size() % k == 0 ? 0 : k - plain.size() % k;
    std::string padded = plain + std::string(pad, '\0');
    std::string file(1, static_cast<char>(pad));
    std::string previous;
    if (iv) {
        previous = iv->substr(0, k);
        file += previous;
    }
    for (std::size_t at = 0; at < padded.size(); at += k) {
        std::string block = padded.substr(at, k);
        if (iv)
            block = Xor(block, previous);
        block = RotateLeft(Xor(block, key));
        previous = block;
        file += block;
    }
    return file;
}

// What a decryptor must make of any file under `key`, CBC when `cbc`: the
// blocks after the header undone one by one (a short last block on its own
// length), and the pad count, the file's first byte, dropped from the end of
// the last block, never more than that block holds. A file shorter than its
// header has no result; callers check that first.
inline std::string ReferenceDecrypt(const std::string& file, const std::string& key, bool cbc) {
    const std::size_t k = key.size();
    const std::size_t header = cbc ? 1 + k : 1;
    const std::size_t pad = static_cast<unsigned char>(file.at(0));
    std::string previous = cbc ? file.substr(1, k) : std::string(k, '\0');
    std::string plain;
    for (std::size_t at = header; k > 0 && at < file.size(); at += k) {
        const std::string block = file.substr(at, k);
        std::string decrypted = Xor(Xor(RotateRight(block), key), previous);
        if (at + k >= file.size())
            decrypted.resize(decrypted.size() - std::min(pad, decrypted.size()));
        if (cbc)
            previous = block;
        plain += decrypted;
    }
    return plain;
}

}  // namespace testing_support
