#pragma once

// How a fuzz input is read, and how the seed maker writes one:
//   byte 0      bit 0: CBC; bits 1 and up: how LoadedSize is chosen
//   byte 1      the key's length, modulo one more than the longest asked for
//   bytes 2-5   a 32-bit number, little-endian, for LoadedSize
//   then        the key, the initial vector when the target takes one, and
//               the rest: the file's contents
// Missing bytes read as zero, so every input means something.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

enum class SizeChoice : std::uint8_t {
    FailedLoad,  // -1, as after a load that could not open its file
    Nothing,     // 0, as before any load
    Exact,       // the file's own size
    Larger,      // the size plus up to 63
    Smaller,     // the size less up to 63, not below 0
    Raw,         // the number as it stands
};
constexpr int kSizeChoices = 6;

struct FuzzCase {
    bool cbc = false;
    SizeChoice sizeChoice = SizeChoice::Exact;
    std::int32_t number = 0;
    std::string key;
    std::string initialVector;
    std::string contents;

    // LoadedSize as this case chooses it, for a file of `size` bytes.
    std::int32_t LoadedSizeFor(std::size_t size) const {
        const auto exact = static_cast<std::int64_t>(size);
        const std::int64_t delta = static_cast<std::uint32_t>(number) % 64;
        switch (sizeChoice) {
        case SizeChoice::FailedLoad: return -1;
        case SizeChoice::Nothing: return 0;
        case SizeChoice::Exact: return static_cast<std::int32_t>(exact);
        case SizeChoice::Larger: return static_cast<std::int32_t>(exact + delta);
        case SizeChoice::Smaller: return static_cast<std::int32_t>(exact > delta ? exact - delta : 0);
        case SizeChoice::Raw: break;
        }
        return number;
    }

    // `longestKey` bounds the key length; `withInitialVector` reads one of
    // the key's length after the key.
    static FuzzCase Parse(const std::uint8_t* data, std::size_t size, std::size_t longestKey, bool withInitialVector) {
        std::size_t at = 0;
        const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : (++at, 0); };
        const auto take = [&](std::size_t n) {
            std::string bytes;
            for (std::size_t i = 0; i < n; ++i)
                bytes += static_cast<char>(next());
            return bytes;
        };
        FuzzCase c;
        const std::uint8_t flags = next();
        c.cbc = flags & 1;
        c.sizeChoice = static_cast<SizeChoice>((flags >> 1) % kSizeChoices);
        const std::size_t keyLength = next() % (longestKey + 1);
        std::uint32_t number = 0;
        for (int shift = 0; shift < 32; shift += 8)
            number |= static_cast<std::uint32_t>(next()) << shift;
        c.number = static_cast<std::int32_t>(number);
        c.key = take(keyLength);
        if (withInitialVector)
            c.initialVector = take(keyLength);
        if (at < size)
            c.contents.assign(reinterpret_cast<const char*>(data) + at, size - at);
        return c;
    }

    std::string Serialize(bool withInitialVector) const {
        std::string bytes;
        bytes += static_cast<char>((static_cast<int>(sizeChoice) << 1) | (cbc ? 1 : 0));
        bytes += static_cast<char>(key.size());
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((static_cast<std::uint32_t>(number) >> shift) & 0xFF);
        bytes += key;
        if (withInitialVector)
            bytes += initialVector;
        return bytes + contents;
    }
};

}  // namespace fuzzing
