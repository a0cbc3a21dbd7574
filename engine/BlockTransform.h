#pragma once

// The block transform: the cipher itself, on one block held in a 20-byte
// buffer. Encryption XORs bytes 0 to n-1 with the key and rotates them, read
// as one bit string with byte 0 most significant, left by one bit;
// decryption rotates right and then XORs. The CBC forms also XOR all 20
// bytes with the chaining register R: before encrypting, after decrypting.

#include <array>
#include <cstdint>
#include <string>

constexpr int kBlockBufferSize = 20;  // the longest key, and so the longest block
using TBlock = std::array<std::uint8_t, kBlockBufferSize>;

// Callers keep n within the key's length; a larger n is held to it. An n of
// 0 or less encrypts nothing; decrypting it still XORs byte 0 with the key's
// first character, since the step on byte 0 runs whatever n is. Callers
// write only the first n bytes, so that byte never reaches a file.
void EncryptBlockECB(std::int32_t n, TBlock& B, const std::string& K);
void DecryptBlockECB(std::int32_t n, TBlock& B, const std::string& K);
void EncryptBlockCBC(std::int32_t n, TBlock& B, const std::string& K, TBlock R);
void DecryptBlockCBC(std::int32_t n, TBlock& B, const std::string& K, const TBlock& R);
