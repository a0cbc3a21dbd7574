#include "UnitAlgorithm.h"

#include "BlockLoop.h"
#include "BlockRuns.h"
#include "Exceptions.h"
#include "FileOfByte.h"
#include "FileSystem.h"
#include "SharedState.h"

#include <algorithm>
#include <string_view>

using platform::FileOfByte;

namespace {

enum class Mode { ECB, CBC };

constexpr std::string_view kFinishedEncrypted = "Finished Encrypted";
constexpr std::string_view kFinishedDecrypted = "Finished Decrypted";

// Checks that come before any file is touched, so that nothing is lost.
void RefuseUnsafeKey(const std::string& Key) {
    // An empty key would make blocks of no bytes: nothing to transform, and
    // a pad count taken modulo 0.
    if (Key.empty())
        throw platform::Exception("Key?");
    if (Key.size() > static_cast<std::size_t>(kBlockBufferSize))
        throw platform::Exception(std::string(kKeyTooLongMessage));
}

void RefuseSameFile(const std::string& InputName, const std::string& OutputName) {
    if (platform::SameExistingFile(InputName, OutputName))
        throw platform::Exception("Input and output must be different files");
}

// The progress bar as a transform drives it: its maximum the loaded size,
// then 100 for every block read, whatever the block length, and the maximum
// at the end. The CBC decryptor shows none.
class BlockProgress {
public:
    explicit BlockProgress(bool shown) : shown_(shown) {
        if (shown_)
            Bar().SetMax(LoadedSize);
    }
    void Read(std::int64_t blocks) {
        if (shown_)
            Bar().StepPosition(blocks, kStep);
    }
    void Finish() {
        if (shown_)
            Bar().SetPosition(Bar().Max());
    }

private:
    static constexpr std::int32_t kStep = 100;
    static windowstate::ProgressBar& Bar() { return Form1->ProgressBar1(); }
    const bool shown_;
};

// The count of zero bytes that completes the last block of `size` bytes.
std::uint8_t PadFor(std::int64_t size, std::int32_t k) {
    const std::int64_t remainder = size % k;
    return static_cast<std::uint8_t>(remainder == 0 ? 0 : k - remainder);
}

void EncryptFile(Mode mode, const std::string& InputName, const std::string& OutputName, const std::string& Key,
                 const std::string& InitialVector) {
    RefuseUnsafeKey(Key);
    const auto k = static_cast<std::int32_t>(Key.size());
    if (mode == Mode::CBC && InitialVector.size() < Key.size())
        throw platform::Exception("Initial Vector length must be the same as key length");

    if (mode == Mode::ECB)
        Form1->Label3().Clear();
    if (!platform::FileExists(InputName))
        return;
    BlockProgress progress(true);
    RefuseSameFile(InputName, OutputName);
    FileOfByte input = FileOfByte::OpenForReading(InputName);
    FileOfByte output = FileOfByte::CreateOrTruncate(OutputName);

    // The header. The pad byte follows the input actually opened, so it stays
    // right even when the file named differs from the one last loaded.
    const std::uint8_t pad = PadFor(input.SizeAtOpen(), k);
    output.WriteAll(&pad, 1);
    TBlock chain{};
    if (mode == Mode::CBC) {
        std::copy_n(InitialVector.begin(), k, chain.begin());
        output.WriteAll(chain.data(), k);
    }

    // The blocks.
    const KeyPattern pattern(Key);
    BlockLoop loop(input, k);
    loop.Run(
        [&](const std::uint8_t* blocks, std::size_t count) {
            progress.Read(static_cast<std::int64_t>(count));
            std::uint8_t* out = output.RunBuffer(loop.RunBytes());
            if (mode == Mode::ECB)
                EncryptRunECB(pattern, blocks, out, count);
            else
                EncryptRunCBC(pattern, blocks, out, count, chain);
            output.WriteRun(count * k);
        },
        [&](TBlock& block, std::int32_t count) {
            progress.Read(1);
            if (count > 0 && count < k) {  // the short last block, filled with zeros
                std::fill(block.begin() + count, block.begin() + k, 0);
                count = k;
            }
            if (mode == Mode::ECB) {
                EncryptBlockECB(count, block, Key);
            } else {
                EncryptBlockCBC(count, block, Key, chain);
                chain = block;
            }
            output.WriteAll(block.data(), count);
            return count;
        });

    // Close before reporting: a write the buffer kept back may fail here,
    // and then no "Finished" must show.
    input.Close();
    output.Close();
    progress.Finish();
    Form1->Label3().SetText(std::string(kFinishedEncrypted));
}

void DecryptFile(Mode mode, const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    RefuseUnsafeKey(Key);
    const auto k = static_cast<std::int32_t>(Key.size());
    const bool showsProgress = mode == Mode::ECB;

    if (showsProgress)
        Form1->Label3().Clear();
    if (!platform::FileExists(InputName))
        return;
    BlockProgress progress(showsProgress);
    RefuseSameFile(InputName, OutputName);
    FileOfByte input = FileOfByte::OpenForReading(InputName);
    FileOfByte output = FileOfByte::CreateOrTruncate(OutputName);

    // The header.
    std::uint8_t padByte = 0;
    input.ReadExactly(&padByte, 1);
    const std::int32_t pad = padByte;
    TBlock chain{};
    const std::int64_t header = mode == Mode::CBC ? 1 + k : 1;
    if (mode == Mode::CBC)
        input.ReadExactly(chain.data(), k);

    // The blocks. The last one is found from the size of the input actually
    // opened, not from whatever file was loaded last.
    const std::int64_t blockArea = input.SizeAtOpen() - header;
    std::int64_t total = 0;  // bytes of blocks read
    const KeyPattern pattern(Key);
    BlockLoop loop(input, k, blockArea);
    loop.Run(
        [&](const std::uint8_t* blocks, std::size_t count) {
            progress.Read(static_cast<std::int64_t>(count));
            total += static_cast<std::int64_t>(count * k);
            std::uint8_t* out = output.RunBuffer(loop.RunBytes());
            if (mode == Mode::ECB)
                DecryptRunECB(pattern, blocks, out, count);
            else
                DecryptRunCBC(pattern, blocks, out, count, chain);
            output.WriteRun(count * k);
        },
        [&](TBlock& block, std::int32_t count) {
            progress.Read(1);
            total += count;
            const TBlock saved = block;
            if (mode == Mode::ECB)
                DecryptBlockECB(count, block, Key);
            else
                DecryptBlockCBC(count, block, Key, chain);
            if (total == blockArea && count != 0)  // the last block loses the pad
                count = pad <= count ? count - pad : 0;  // a damaged pad byte drops the whole block, no more
            output.WriteAll(block.data(), count);
            if (mode == Mode::CBC)
                chain = saved;
            return count;
        });

    input.Close();
    output.Close();
    progress.Finish();
    if (showsProgress)
        Form1->Label3().SetText(std::string(kFinishedDecrypted));
}

}  // namespace

void EncryptFileECB(const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    EncryptFile(Mode::ECB, InputName, OutputName, Key, {});
}

void EncryptFileCBC(const std::string& InputName, const std::string& OutputName, const std::string& Key,
                    const std::string& InitialVector) {
    EncryptFile(Mode::CBC, InputName, OutputName, Key, InitialVector);
}

void DecryptFileECB(const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    DecryptFile(Mode::ECB, InputName, OutputName, Key);
}

void DecryptFileCBC(const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    DecryptFile(Mode::CBC, InputName, OutputName, Key);
}
