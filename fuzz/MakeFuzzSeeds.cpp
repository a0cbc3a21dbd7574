// Writes a small seed corpus for each fuzz target into the folder given:
// well-formed encrypted files of both modes with their keys, so that the
// fuzzers start deep in the decryptors, and a few plain cases around them.
//   MakeFuzzSeeds <folder>   makes <folder>/FuzzDecrypt, FuzzLoad, FuzzRoundTrip

#include "fuzz/FuzzCase.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <iostream>
#include <vector>

using namespace fuzzing;
using namespace testing_support;

namespace {

void WriteSeeds(const std::filesystem::path& folder, const std::vector<std::string>& seeds) {
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < seeds.size(); ++i)
        WriteBytes((folder / ("seed-" + std::to_string(i))).string(), seeds[i]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: MakeFuzzSeeds <folder>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];

    std::vector<std::string> decrypt, roundTrip;
    unsigned seed = 1;
    for (const bool cbc : {false, true}) {
        for (const std::size_t k : {std::size_t{8}, std::size_t{13}, std::size_t{20}}) {
            for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{37}, std::size_t{100}}) {
                FuzzCase c;
                c.cbc = cbc;
                c.key = KeyOfLength(k, ++seed);
                c.initialVector = RandomBytes(k, ++seed);
                c.contents = RandomBytes(size, ++seed);
                roundTrip.push_back(c.Serialize(true));

                c.contents = ReferenceEncrypt(c.contents, c.key, cbc ? &c.initialVector : nullptr);
                decrypt.push_back(c.Serialize(false));
            }
        }
        // A key longer than any block, a file cut inside its header, and a
        // last load that was not this file.
        FuzzCase c;
        c.cbc = cbc;
        c.key = KeyOfLength(21);
        c.contents = RandomBytes(50, ++seed);
        decrypt.push_back(c.Serialize(false));
        c.key = KeyOfLength(16);
        c.contents = RandomBytes(cbc ? 9 : 0, ++seed);
        decrypt.push_back(c.Serialize(false));
        c.contents = ReferenceEncrypt(RandomBytes(100, ++seed), c.key, &c.key);
        for (const SizeChoice choice : {SizeChoice::FailedLoad, SizeChoice::Nothing, SizeChoice::Smaller}) {
            c.sizeChoice = choice;
            c.number = 17;
            decrypt.push_back(c.Serialize(false));
        }
    }

    WriteSeeds(root / "FuzzDecrypt", decrypt);
    WriteSeeds(root / "FuzzRoundTrip", roundTrip);
    WriteSeeds(root / "FuzzLoad", {"", std::string(3, '\0') + ".\r\n\t", RandomBytes(300, 99)});
    return 0;
}
