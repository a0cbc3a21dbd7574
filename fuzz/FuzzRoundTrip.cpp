// Any plaintext, key and initial vector: encrypted, loaded as a user would,
// and decrypted, it comes back exactly.

#include "engine/UnitAlgorithm.h"
#include "fuzz/FuzzCase.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/ReferenceCipher.h"
#include "windowstate/HeadlessWindow.h"

#include <filesystem>

using namespace fuzzing;
using namespace testing_support;

// Keys are bounded by kBlockBufferSize, so no key is too long and only an empty one is refused.
// The vector is read at the key's length.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzCase c = FuzzCase::Parse(data, size, kBlockBufferSize, true);
    TempDir dir;
    windowstate::HeadlessWindow window;
    const std::string plain = dir.File("plain");
    const std::string encrypted = dir.File("encrypted");
    const std::string decrypted = dir.File("decrypted");
    WriteBytes(plain, c.contents);
    // The size last loaded may be another file's: the run must not care.
    LoadedSize = c.LoadedSizeFor(c.contents.size());

    const RunWatch watchPlain(plain);
    const Outcome encryption = Attempt([&] {
        c.cbc ? EncryptFileCBC(plain, encrypted, c.key, c.initialVector) : EncryptFileECB(plain, encrypted, c.key);
    });
    watchPlain.Check();
    // Refusal of an empty key comes before the LoadedSize check, so it is tested first.
    if (c.key.empty()) {
        Require(encryption.kind == Outcome::Refused, "an empty key is refused");
        Require(!std::filesystem::exists(encrypted), "a refused key touches no file");
        return 0;
    }
    // Unlike decryption, encryption in both modes is expected to raise the range error on a
    // negative LoadedSize.
    if (LoadedSize < 0) {
        Require(encryption.kind == Outcome::RangeError, "encryption after a failed load raises the range error");
        Require(!std::filesystem::exists(encrypted), "the range error comes before any file");
        return 0;
    }
    Require(encryption.kind == Outcome::Done, "encryption runs to its end");
    Require(window.Label3().Text() == "Finished Encrypted", "encryption reports its end");
    // ECB passes no vector, so the reference lays out no vector after the count byte.
    Require(ReadBytes(encrypted) == ReferenceEncrypt(c.contents, c.key, c.cbc ? &c.initialVector : nullptr),
            "the encrypted file has the format's layout");

    // Loading sets LoadedSize to the encrypted file's size, so decryption sees a size that agrees,
    // whatever was chosen before.
    LoadFileIntoViewer(encrypted);
    // This watch is taken after the load, so only the decryption's reads and opens are compared.
    const RunWatch watchEncrypted(encrypted);
    const Outcome decryption =
        Attempt([&] { c.cbc ? DecryptFileCBC(encrypted, decrypted, c.key) : DecryptFileECB(encrypted, decrypted, c.key); });
    watchEncrypted.Check();
    Require(decryption.kind == Outcome::Done, "decryption runs to its end");
    // The plaintext must come back byte for byte, including a last block filled with zeros.
    Require(ReadBytes(decrypted) == c.contents, "the round trip gives the plaintext back exactly");
    return 0;
}
