// The table run: a generated file of random bytes, a plain buffered copy of
// it and every transform variant (both directions, both modes, keys of 8, 16
// and 20 characters), each timed several times; medians, and the ratio to
// the copy measured in the same run.
//
// Each run is a child process of its own, so its peak memory is its own;
// before each, the output is removed and the disk synced, so no run pays for
// writing back what an earlier one left. The variants take turns within each
// round, so drift in the machine's speed falls on all of them alike.

#include "bench/BenchCommands.h"
#include "bench/EngineRuns.h"
#include "bench/Measure.h"

#include "platform/FileOfByte.h"
#include "tests/support/TestFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

// One MiB: the step for generating, copying and comparing files.
constexpr std::size_t kChunk = 1 << 20;

struct Options {
    // Defaults used when no option is given: 256 MiB of data and 5 rounds.
    std::int64_t sizeMiB = 256;
    int runs = 5;
};

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    // Options come in name-value pairs, so "--runs 3 --size-mib 64" is read at i = 0 and i = 2. A
    // trailing name without a value is refused.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            throw UsageError{"option " + arguments[i] + " needs a number"};
        long long value = 0;
        try {
            value = std::stoll(arguments[i + 1]);
        } catch (...) {
            throw UsageError{"option " + arguments[i] + " needs a number"};
        }
        // A value below 1, or a name other than these two, falls through to the error.
        if (arguments[i] == "--size-mib" && value >= 1)
            options.sizeMiB = value;
        else if (arguments[i] == "--runs" && value >= 1)
            options.runs = static_cast<int>(value);
        else
            throw UsageError{"unknown option or value: " + arguments[i] + " " + arguments[i + 1]};
    }
    return options;
}

void GenerateRandomFile(const std::string& path, std::int64_t bytes) {
    auto out = platform::FileOfByte::CreateOrTruncate(path);
    std::vector<std::uint64_t> words(kChunk / sizeof(std::uint64_t));
    // The seed is fixed, so a given size always gives the same bytes from run to run.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (std::int64_t left = bytes; left > 0;) {
        for (auto& word : words) {  // xorshift64: fast, and no pattern a transform could favour
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        // Only the final chunk can be short. With whole MiB sizes from the options, every chunk is
        // full.
        const auto now = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
        out.WriteAll(words.data(), now);
        left -= static_cast<std::int64_t>(now);
    }
    out.Close();
}

// The yardstick: read and write through the same buffered file layer the
// transforms use, with nothing done to the bytes.
void PlainCopy(const std::string& input, const std::string& output) {
    auto in = platform::FileOfByte::OpenForReadingAndWriting(input);
    auto out = platform::FileOfByte::CreateOrTruncate(output);
    const auto buffer = std::make_unique<std::uint8_t[]>(kChunk);
    // Ends when ReadUpTo returns 0.
    while (const std::size_t got = in.ReadUpTo(buffer.get(), kChunk))
        out.WriteAll(buffer.get(), got);
    in.Close();
    out.Close();
}

// Reads both files chunk by chunk. Differing read lengths (files of different size) or differing
// bytes give false, and two empty reads at the end give true.
bool SameContent(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    std::vector<char> x(kChunk), y(kChunk);
    for (;;) {
        first.read(x.data(), static_cast<std::streamsize>(x.size()));
        second.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (first.gcount() != second.gcount() || std::memcmp(x.data(), y.data(), static_cast<std::size_t>(first.gcount())))
            return false;
        if (first.gcount() == 0)
            return true;
    }
}

std::string Machine() {
    std::string model = "an unknown processor";
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
            // Skips the ": " after the key, keeping the rest of the line. Without a "model name"
            // line, the fallback text stays.
            model = line.substr(line.find(':') + 2);
            break;
        }
    utsname name{};
    ::uname(&name);
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " processors, " + name.sysname +
           " " + name.release;
}

struct Row {
    std::string name;
    int keyLength = 0;  // 0: no key
    std::vector<double> seconds;
    // The largest peak over all runs of this row.
    std::int64_t peakMemory = 0;
    // The input's size, so decrypt rows count the encrypted file and not the original.
    std::int64_t bytes = 0;
};

// Removes the output and syncs, then times one run in a child process.
void TimeOnce(Row& row, const std::string& input, const std::string& output, const std::function<void()>& work) {
    // Removing the earlier output first means this run creates the file anew instead of
    // overwriting one. The sync writes back what earlier runs left in the page cache.
    std::filesystem::remove(output);
    ::sync();
    const Measurement measurement = MeasureInChildProcess(work);
    row.seconds.push_back(measurement.seconds);
    row.peakMemory = std::max(row.peakMemory, measurement.peakMemory);
    row.bytes = FileSizeOf(input);
}

int TableCommand(const std::vector<std::string>& arguments) {
    const Options options = ParseOptions(arguments);
    const testing_support::TempDir folder;
    const std::string original = folder.File("original");
    // 256 MiB shifted by 20 gives 268435456 bytes.
    const std::int64_t size = options.sizeMiB << 20;
    GenerateRandomFile(original, size);

    std::printf("talvoren-bench: %lld bytes of random data in %s, %d runs of each, medians\n",
                static_cast<long long>(size), folder.Path().c_str(), options.runs);
    std::printf("on %s\n", Machine().c_str());
    std::printf("each run in a child process of its own, its output removed and the disk synced before it\n\n");
    // Makes the header appear before the long rounds start.
    std::fflush(stdout);

    Row copy{"plain buffered copy", 0, {}, 0, 0};
    struct Variant {
        Transform encrypt;
        Transform decrypt;
        int keyLength;
        Row encryptRow;
        Row decryptRow;
    };
    std::vector<Variant> variants;
    // 2 modes times 3 key lengths give 6 variants, each with an encrypt and a decrypt row, so the
    // table has 13 rows with the copy.
    for (const auto mode : {testing_support::Mode::ECB, testing_support::Mode::CBC})
        for (const int k : {8, 16, 20}) {
            const Transform encrypt{testing_support::Direction::Encrypt, mode};
            const Transform decrypt{testing_support::Direction::Decrypt, mode};
            variants.push_back({encrypt, decrypt, k, {Label(encrypt), k, {}, 0, 0}, {Label(decrypt), k, {}, 0, 0}});
        }
    // Each variant has its own encrypted file, for example "encrypted-cbc-16".
    auto encrypted = [&](const Variant& v) {
        return folder.File(std::string("encrypted-") + (v.encrypt.Chained() ? "cbc-" : "ecb-") +
                           std::to_string(v.keyLength));
    };
    const std::string copied = folder.File("copied");
    const std::string decrypted = folder.File("decrypted");

    bool allEqual = true;
    // Each round times the copy, then every variant in turn, so slow stretches of the machine fall
    // on all rows.
    for (int run = 0; run < options.runs; ++run) {
        TimeOnce(copy, original, copied, [&] { PlainCopy(original, copied); });
        for (auto& v : variants) {
            TimeOnce(v.encryptRow, original, encrypted(v),
                     [&] { RunTransform(v.encrypt, v.keyLength, original, encrypted(v)); });
            // Must follow the encrypt, since it reads the file that encrypt just wrote.
            TimeOnce(v.decryptRow, encrypted(v), decrypted,
                     [&] { RunTransform(v.decrypt, v.keyLength, encrypted(v), decrypted); });
            // Checked only in the first round, and before the next variant overwrites decrypted.
            if (run == 0 && !SameContent(original, decrypted)) {
                std::fprintf(stderr, "talvoren-bench: %s with a key of %d did not give the original back\n",
                             Label(v.decrypt).c_str(), v.keyLength);
                allEqual = false;
            }
        }
        // The encrypted files stay; TimeOnce removes each before it is written again next round.
        std::filesystem::remove(copied);
        std::filesystem::remove(decrypted);
    }

    // The copy's median is the divisor of every row's "x copy" column, so the copy prints 1.00.
    const double copySeconds = Median(copy.seconds);
    std::printf("%-20s %4s %10s %10s %8s %12s\n", "operation", "key", "median s", "MB/s", "x copy", "peak memory");
    auto print = [&](const Row& row) {
        const double seconds = Median(row.seconds);
        // Rows without a key (keyLength 0) show "-".
        std::printf("%-20s %4s %10.3f %10.1f %8.2f %12s\n", row.name.c_str(),
                    row.keyLength ? std::to_string(row.keyLength).c_str() : "-", seconds,
                    Megabytes(row.bytes) / seconds, seconds / copySeconds, InMiB(row.peakMemory).c_str());
    };
    print(copy);
    for (const auto& v : variants)
        print(v.encryptRow);
    for (const auto& v : variants)
        print(v.decryptRow);
    std::printf("\n%s\n", allEqual ? "every decryption gave the original back" : "SOME DECRYPTIONS DIFFER");
    // The exit status is 1 when any decryption differed from the original.
    return allEqual ? 0 : 1;
}

// Registered under the empty name, so main runs the table when no command is given.
const CommandRegistration kTable({"", "[--size-mib N] [--runs N]", TableCommand});

}  // namespace

}  // namespace bench
