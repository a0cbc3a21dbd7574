#include "engine/UnitAlgorithm.h"

#include "engine/BlockLoop.h"
#include "engine/BlockRuns.h"
#include "engine/StatusLine.h"
#include "platform/Exceptions.h"
#include "platform/FileOfByte.h"
#include "platform/FileSystem.h"
#include "windowstate/SharedState.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace engine {

namespace {

using platform::FileOfByte;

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
// at the end; the bar holds the position within its range. The CBC
// decryptor shows none.
class BlockProgress {
public:
    explicit BlockProgress(bool shown) : shown_(shown) {
        if (shown_) {
            Bar().SetMax(LoadedSize);
            start_ = Bar().Position();
        }
    }
    bool Shown() const { return shown_; }
    void Read(std::int64_t blocks) {
        if (shown_)
            Bar().StepPosition(blocks, kStep);
    }
    void Finish() {
        if (shown_)
            Bar().SetPosition(Bar().Max());
    }
    // Where the bar stands once `reads` block reads have advanced it.
    void StandAfter(std::int64_t reads) {
        if (shown_)
            Bar().SetPosition(start_ + reads * kStep);
    }

private:
    static constexpr std::int32_t kStep = 100;
    static windowstate::ProgressBar& Bar() { return Form1->ProgressBar1(); }
    bool shown_;
    std::int64_t start_ = 0;
};

// One transform's files and window parts, from its opening to its closing.
// The CBC decryptor shows neither progress nor status; the others show the
// bar and a closing "Finished", and the ECB transforms empty the status
// line as they start.
struct FileRun {
    std::int32_t k;       // the key's length, which is the block length
    std::int64_t header;  // bytes before the first block of the encrypted file
    BlockProgress progress;
    FileOfByte input;
    FileOfByte output;

    // The opening the four transforms share. Nothing when the input is
    // missing: the run then ends at once, without a message.
    static std::optional<FileRun> Open(Mode mode, bool shown, const std::string& InputName,
                                       const std::string& OutputName, const std::string& Key) {
        const auto k = static_cast<std::int32_t>(Key.size());
        if (mode == Mode::ECB)
            ClearStatus();
        if (!platform::RegularFileExists(InputName))
            return std::nullopt;
        BlockProgress progress(shown);
        RefuseSameFile(InputName, OutputName);
        FileOfByte input = FileOfByte::OpenForReadingAndWriting(InputName);
        FileOfByte output = FileOfByte::CreateOrTruncate(OutputName);
        return FileRun{k, mode == Mode::CBC ? 1 + k : 1, progress, std::move(input), std::move(output)};
    }

    // Runs the steps from the files' opening to their closing. After a
    // failure the output holds what the steps before it wrote, and the bar
    // stands where they left it. A failed read finds it already there,
    // after the reads that succeeded. A write the system refused puts it
    // after the read of the block that write belonged to, or at its start
    // for a header write. Writes go out behind the reads, so a refused write
    // may come to light only after a later read has failed; its block came
    // first, so it is the failure reported.
    template <class Steps>
    void Run(const BlockLoop& loop, std::int64_t outputHeader, Steps&& steps) {
        try {
            steps();
            input.Close();  // first: an input found changed by now fails before the bar is full
            progress.Finish();
            output.Close();
        } catch (...) {
            output.CloseQuietly();
            if (const auto refused = output.RefusedWrite()) {
                progress.StandAfter(loop.BlockWritingAt(refused->accepted - outputHeader));
                throw platform::EInOutError(refused->code);
            }
            throw;
        }
    }

    // Only once both files are closed: a write kept back may fail at the
    // close, and then no "Finished" must show.
    void Finished(std::string_view text) const {
        if (progress.Shown())
            ShowStatus(std::string(text));
    }
};

// The count of zero bytes that completes the last block of `size` bytes.
std::uint8_t PadFor(std::int64_t size, std::int32_t k) {
    const std::int64_t remainder = size % k;
    return static_cast<std::uint8_t>(remainder == 0 ? 0 : k - remainder);
}

void EncryptFile(Mode mode, const std::string& InputName, const std::string& OutputName, const std::string& Key,
                 const std::string& InitialVector) {
    RefuseUnsafeKey(Key);
    if (mode == Mode::CBC && InitialVector.size() < Key.size())
        throw platform::Exception("Initial Vector length must be the same as key length");
    std::optional<FileRun> run = FileRun::Open(mode, true, InputName, OutputName, Key);
    if (!run)
        return;
    const std::int32_t k = run->k;
    FileOfByte& output = run->output;
    BlockProgress& progress = run->progress;

    BlockLoop loop(run->input, k);
    run->Run(loop, run->header, [&] {
        // The header. The pad byte follows the input actually opened, so it
        // stays right even when the file named differs from the one last loaded.
        const std::uint8_t pad = PadFor(run->input.SizeAtOpen(), k);
        output.WriteAll(&pad, 1);
        TBlock chain{};
        if (mode == Mode::CBC) {
            std::copy_n(InitialVector.begin(), k, chain.begin());
            output.WriteAll(chain.data(), k);
        }

        // The blocks.
        const KeyPattern pattern(Key);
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
    });
    run->Finished(kFinishedEncrypted);
}

void DecryptFile(Mode mode, const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    RefuseUnsafeKey(Key);
    std::optional<FileRun> run = FileRun::Open(mode, mode == Mode::ECB, InputName, OutputName, Key);
    if (!run)
        return;
    const std::int32_t k = run->k;
    FileOfByte& input = run->input;
    FileOfByte& output = run->output;
    BlockProgress& progress = run->progress;

    // The last block is found from the size of the input actually opened,
    // not from whatever file was loaded last.
    const std::int64_t blockArea = input.SizeAtOpen() - run->header;
    BlockLoop loop(input, k, blockArea);
    run->Run(loop, 0, [&] {
        // The header.
        std::uint8_t padByte = 0;
        input.ReadExactly(&padByte, 1);
        const std::int32_t pad = padByte;
        TBlock chain{};
        if (mode == Mode::CBC)
            input.ReadExactly(chain.data(), k);

        // The blocks.
        std::int64_t total = 0;  // bytes of blocks read
        const KeyPattern pattern(Key);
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
    });
    run->Finished(kFinishedDecrypted);
}

}  // namespace

}  // namespace engine

void EncryptFileECB(const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    engine::EncryptFile(engine::Mode::ECB, InputName, OutputName, Key, {});
}

void EncryptFileCBC(const std::string& InputName, const std::string& OutputName, const std::string& Key,
                    const std::string& InitialVector) {
    engine::EncryptFile(engine::Mode::CBC, InputName, OutputName, Key, InitialVector);
}

void DecryptFileECB(const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    engine::DecryptFile(engine::Mode::ECB, InputName, OutputName, Key);
}

void DecryptFileCBC(const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    engine::DecryptFile(engine::Mode::CBC, InputName, OutputName, Key);
}
