#pragma once

// The engine's four file transforms as tests and the benchmark name and run
// them: a direction and a mode.

#include "engine/UnitAlgorithm.h"

#include <string>

namespace testing_support {

enum class Direction { Encrypt, Decrypt };
enum class Mode { ECB, CBC };

struct Transform {
    Direction direction;
    Mode mode;

    bool Encrypts() const { return direction == Direction::Encrypt; }
    bool Chained() const { return mode == Mode::CBC; }
    // The engine's name for it, "EncryptFileECB" and so on.
    std::string Name() const {
        return std::string(Encrypts() ? "Encrypt" : "Decrypt") + "File" + (Chained() ? "CBC" : "ECB");
    }
};

inline constexpr Transform kEncryptECB{Direction::Encrypt, Mode::ECB};
inline constexpr Transform kEncryptCBC{Direction::Encrypt, Mode::CBC};
inline constexpr Transform kDecryptECB{Direction::Decrypt, Mode::ECB};
inline constexpr Transform kDecryptCBC{Direction::Decrypt, Mode::CBC};
inline constexpr Transform kEveryTransform[] = {kEncryptECB, kEncryptCBC, kDecryptECB, kDecryptCBC};

// Runs the transform as the window would call it; the initial vector is
// passed only to the CBC encryptor.
inline void RunTransform(const Transform& transform, const std::string& input, const std::string& output,
                         const std::string& key, const std::string& initialVector = {}) {
    if (transform.Encrypts() && transform.Chained())
        EncryptFileCBC(input, output, key, initialVector);
    else if (transform.Encrypts())
        EncryptFileECB(input, output, key);
    else if (transform.Chained())
        DecryptFileCBC(input, output, key);
    else
        DecryptFileECB(input, output, key);
}

}  // namespace testing_support
