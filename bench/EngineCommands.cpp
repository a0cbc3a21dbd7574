// The subcommands that time one engine run as a whole process:
//   encrypt|decrypt ecb|cbc --key-length N INPUT OUTPUT
//   load FILE

#include "bench/BenchCommands.h"
#include "bench/EngineRuns.h"
#include "bench/Measure.h"

#include "engine/UnitAlgorithm.h"
#include "windowstate/HeadlessWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>

namespace bench {

namespace {

// Fixed texts, so that a decrypt run undoes an encrypt run of the same length.
constexpr std::string_view kKeyCharacters = "Talvoren-bench-key-#";
// Cut to the key's length like the key text, so a key of 8 pairs with the first 8 characters here.
constexpr std::string_view kInitialVectorCharacters = "#-yek-hcneb-nerovlaT";

// A file larger than windowstate::kLargestLoadableFile reports that largest value, and a smaller
// file reports its own size.
std::int32_t SizeAsLoaded(const std::string& file) {
    // A load refuses what its 32-bit size cannot hold; the transforms read
    // on, with the progress bar's range held at the largest size.
    return static_cast<std::int32_t>(std::min<std::int64_t>(FileSizeOf(file), windowstate::kLargestLoadableFile));
}

struct ParsedTransform {
    Transform transform;
    int keyLength;
};

// Expects exactly ecb|cbc, --key-length, N, INPUT and OUTPUT, in that order. Any direction other
// than "encrypt" is taken as decrypt.
ParsedTransform ParseTransform(const std::string& direction, const std::vector<std::string>& arguments) {
    if (arguments.size() != 5 || (arguments[0] != "ecb" && arguments[0] != "cbc") || arguments[1] != "--key-length")
        throw UsageError{"expected: " + direction + " ecb|cbc --key-length N INPUT OUTPUT"};
    ParsedTransform parsed{{direction == "encrypt" ? testing_support::Direction::Encrypt
                                                   : testing_support::Direction::Decrypt,
                            arguments[0] == "cbc" ? testing_support::Mode::CBC : testing_support::Mode::ECB},
                           0};
    // stoi stops at the first non-digit and reports how far it read, so "12x" uses 2 of 3
    // characters and is refused. That empty UsageError is caught just below and replaced by the
    // message.
    try {
        std::size_t used = 0;
        parsed.keyLength = std::stoi(arguments[2], &used);
        if (used != arguments[2].size())
            throw UsageError{};
    } catch (...) {
        throw UsageError{"the key length is a number of 1 to 20"};
    }
    // The upper bound is the key text's length, 20 characters, so every key is a prefix of it.
    if (parsed.keyLength < 1 || parsed.keyLength > static_cast<int>(kKeyCharacters.size()))
        throw UsageError{"the key length is a number of 1 to 20"};
    return parsed;
}

int TransformCommand(const std::string& direction, const std::vector<std::string>& arguments) {
    const ParsedTransform parsed = ParseTransform(direction, arguments);
    const std::string& input = arguments[3];
    const std::string& output = arguments[4];
    // The size is taken from the input before the run, so the throughput counts the bytes read,
    // not the bytes written.
    const std::int64_t bytes = FileSizeOf(input);
    // Started after parsing and the size lookup, so only RunTransform is timed.
    const Stopwatch watch;
    RunTransform(parsed.transform, parsed.keyLength, input, output);
    const double seconds = watch.Seconds();
    std::printf("%s, key of %d: %s\n", Label(parsed.transform).c_str(), parsed.keyLength,
                Report(bytes, seconds, PeakMemoryOfThisProcess()).c_str());
    return 0;
}

int EncryptCommand(const std::vector<std::string>& arguments) { return TransformCommand("encrypt", arguments); }
int DecryptCommand(const std::vector<std::string>& arguments) { return TransformCommand("decrypt", arguments); }

int LoadCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        throw UsageError{"expected: load FILE"};
    const Stopwatch watch;
    const std::int64_t bytes = RunLoad(arguments[0]);
    const double seconds = watch.Seconds();
    const std::int64_t peak = PeakMemoryOfThisProcess();
    // A 30 MiB peak for a 10 MiB file prints 3.00x. An empty file prints 0.00x instead of dividing
    // by zero.
    std::printf("load: %s (%.2fx the file)\n", Report(bytes, seconds, peak).c_str(),
                bytes > 0 ? static_cast<double>(peak) / static_cast<double>(bytes) : 0.0);
    return 0;
}

// These static objects add the commands to the registry before main runs, and main then finds them
// by name.
const CommandRegistration kEncrypt({"encrypt", "ecb|cbc --key-length N INPUT OUTPUT", EncryptCommand});
const CommandRegistration kDecrypt({"decrypt", "ecb|cbc --key-length N INPUT OUTPUT", DecryptCommand});
const CommandRegistration kLoad({"load", "FILE", LoadCommand});

}  // namespace

std::string Label(const Transform& transform) {
    return std::string(transform.Encrypts() ? "encrypt" : "decrypt") + (transform.Chained() ? " CBC" : " ECB");
}

void RunTransform(const Transform& transform, int keyLength, const std::string& input, const std::string& output) {
    windowstate::HeadlessWindow window;
    // LoadedSize is set as loading the input would have set it, before the transform runs.
    LoadedSize = SizeAsLoaded(input);
    // Encrypt and decrypt with the same keyLength take the same prefixes, so a decrypt undoes the
    // matching encrypt.
    const std::string key(kKeyCharacters.substr(0, static_cast<std::size_t>(keyLength)));
    const std::string initialVector(kInitialVectorCharacters.substr(0, static_cast<std::size_t>(keyLength)));
    testing_support::RunTransform(transform, input, output, key, initialVector);
}

std::int64_t RunLoad(const std::string& file) {
    windowstate::HeadlessWindow window;
    LoadFileIntoViewer(file);
    // The bytes reported are whatever the load left in LoadedSize.
    return LoadedSize;
}

}  // namespace bench
