// Both decryptors on any file, with keys of 0 to 40 characters and a
// LoadedSize that may be -1, 0, or agree or disagree with the file.

#include "engine/UnitAlgorithm.h"
#include "fuzz/FuzzCase.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/ReferenceCipher.h"
#include "windowstate/HeadlessWindow.h"

#include <filesystem>

using namespace fuzzing;
using namespace testing_support;

// Keys of up to 40 characters go past the longest accepted, so refusals are fuzzed too. No initial
// vector is parsed, because a CBC file carries its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzCase c = FuzzCase::Parse(data, size, 40, false);
    TempDir dir;
    windowstate::HeadlessWindow window;
    const std::string in = dir.File("encrypted");
    const std::string out = dir.File("plain");
    WriteBytes(in, c.contents);
    LoadedSize = c.LoadedSizeFor(c.contents.size());
    // A sentinel in the status line shows whether the run wrote to it at all.
    window.Label3().SetText("before");

    const RunWatch watch(in);
    const Outcome outcome = Attempt([&] { c.cbc ? DecryptFileCBC(in, out, c.key) : DecryptFileECB(in, out, c.key); });
    watch.Check();

    const std::string status = window.Label3().Text();
    const std::size_t k = c.key.size();
    // kBlockBufferSize is the bound here for the longest key accepted.
    if (k == 0 || k > kBlockBufferSize) {
        Require(outcome.kind == Outcome::Refused, "an empty or too long key is refused");
        Require(!std::filesystem::exists(out), "a refused key touches no file");
        Require(status == "before", "a refused key leaves the status line");
        return 0;
    }
    // Only ECB is expected to fail on a negative LoadedSize, with nothing written. CBC goes on to
    // the header checks.
    if (!c.cbc && LoadedSize < 0) {
        Require(outcome.kind == Outcome::RangeError, "ECB after a failed load raises the range error");
        Require(!std::filesystem::exists(out), "the range error comes before any file");
        return 0;
    }
    // The header is one count byte, plus k bytes of vector in CBC. With k = 16, CBC needs 17
    // bytes, so the 9-byte seed is cut.
    const std::size_t header = c.cbc ? 1 + k : 1;
    if (c.contents.size() < header) {
        Require(outcome.kind == Outcome::IoError && outcome.code == 100, "a cut header reads beyond end of file");
        Require(std::filesystem::exists(out) && ReadBytes(out).empty(), "a cut header leaves an empty output");
        // A cut ECB header leaves the status line empty, while CBC leaves the sentinel untouched.
        Require(status == (c.cbc ? "before" : ""), "a failed run shows no Finished");
        return 0;
    }
    Require(outcome.kind == Outcome::Done, "a file with a whole header decrypts");
    // The output is compared with an independent reference decryption of the same bytes.
    Require(ReadBytes(out) == ReferenceDecrypt(c.contents, c.key, c.cbc), "the output is the file decrypted");
    if (c.cbc) {
        Require(status == "before", "CBC decryption leaves the status line");
    } else {
        const auto& bar = window.ProgressBar1();
        Require(status == "Finished Decrypted", "ECB decryption reports its end");
        // The bar's maximum must equal LoadedSize even when the chosen size disagrees with the
        // file's.
        Require(bar.Max() == LoadedSize && bar.Position() == bar.Max(), "the bar ends full");
    }
    return 0;
}
