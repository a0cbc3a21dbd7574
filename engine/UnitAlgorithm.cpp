#include "UnitAlgorithm.h"

#include "BlockRuns.h"
#include "Exceptions.h"
#include "FileServices.h"
#include "Memory.h"
#include "SharedState.h"

#include <algorithm>
#include <string_view>

using platform::FileOfByte;

namespace {

enum class Mode { ECB, CBC };

constexpr std::string_view kFinishedEncrypted = "Finished Encrypted";
constexpr std::string_view kFinishedDecrypted = "Finished Decrypted";
constexpr std::string_view kBytesRead = " Bytes read";
constexpr std::int64_t kProgressStep = 100;  // per block read, whatever the block length

std::uint8_t KeyByte(const std::string& K, std::int32_t j) { return static_cast<std::uint8_t>(K[j]); }

// Never let n reach beyond the block buffer or the key.
std::int32_t BoundedCount(std::int32_t n, const std::string& K) {
    return std::min({n, static_cast<std::int32_t>(kBlockBufferSize), static_cast<std::int32_t>(K.size())});
}

void XorRegister(TBlock& B, const TBlock& R) {
    for (int i = 0; i < kBlockBufferSize; ++i)
        B[i] ^= R[i];
}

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

void AdvanceProgress() {
    auto& bar = Form1->ProgressBar1();
    bar.SetPosition(bar.Position() + kProgressStep);
}

void FinishProgress(std::string_view status) {
    auto& bar = Form1->ProgressBar1();
    bar.SetPosition(bar.Max());
    Form1->Label3().SetText(std::string(status));
}

// The count of zero bytes that completes the last block of `size` bytes.
std::uint8_t PadFor(std::int64_t size, std::int32_t k) {
    const std::int64_t remainder = size % k;
    return static_cast<std::uint8_t>(remainder == 0 ? 0 : k - remainder);
}

// Runs of many blocks: whole blocks, and at least as large as the file
// layer's buffer, so that they go straight between the files and memory. A
// run is read into the input buffer and transformed into a buffer the output
// file lends, which it writes while the next run is read. The key has at
// least one character.
struct Runs {
    explicit Runs(const std::string& key)
        : pattern(key), bytes((FileOfByte::kBufferSize + key.size() - 1) / key.size() * key.size()), in(bytes) {}

    // The bytes read: fewer than a whole run only at the end of the input.
    std::size_t Read(FileOfByte& input) const { return input.ReadUpTo(in.Data(), bytes); }
    std::uint8_t* LendOutput(FileOfByte& output) const { return output.RunBuffer(bytes); }

    const KeyPattern pattern;
    const std::size_t bytes;
    const platform::LargeBlock in;
};

// Reads `size` bytes of the file into the block, as one read would, and
// shows each zero byte as a full stop. It goes a stretch at a time so that
// each stretch is changed while it is still in the cache. The count read,
// or -1 when a read fails.
std::int64_t ReadShowingZerosAsStops(const platform::FileHandle& file, std::string& block, std::int32_t size) {
    constexpr std::int64_t kStretch = 1 << 20;
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t want = std::min<std::int64_t>(size - done, kStretch);
        const std::int64_t got = platform::FileRead(file, block.data() + done, static_cast<std::size_t>(want));
        if (got < 0)
            return -1;
        ZerosToFullStops(block.data() + done, static_cast<std::size_t>(got));
        done += got;
        if (got < want)  // the file ended sooner than its size said
            break;
    }
    return done;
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
    Form1->ProgressBar1().SetMax(LoadedSize);
    RefuseSameFile(InputName, OutputName);

    FileOfByte input = FileOfByte::OpenForReading(InputName);
    FileOfByte output = FileOfByte::CreateOrTruncate(OutputName);

    // The pad byte follows the input actually opened, so it stays right
    // even when the file named differs from the one last loaded.
    const std::uint8_t pad = PadFor(input.SizeAtOpen(), k);
    output.WriteAll(&pad, 1);

    TBlock block{};
    TBlock chain{};
    if (mode == Mode::CBC) {
        std::copy_n(InitialVector.begin(), k, chain.begin());
        output.WriteAll(chain.data(), k);
    }

    // One block read through the steps as they stand: progress, fill,
    // transform, write. False for the read that ends the loop.
    const auto step = [&](std::int32_t count) {
        AdvanceProgress();
        if (count > 0 && count < k) {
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
        return count != 0;
    };

    // Whole blocks go many at a time; what is left at the end of the input
    // takes the steps above, and so does the read that finds the end.
    bool more = true;
    const Runs runs(Key);
    const std::uint8_t* in = runs.in.Data();
    for (;;) {
        const std::size_t got = runs.Read(input);
        const std::size_t blocks = got / k;
        Form1->ProgressBar1().StepPosition(static_cast<std::int64_t>(blocks), kProgressStep);
        std::uint8_t* out = runs.LendOutput(output);
        if (mode == Mode::ECB)
            EncryptRunECB(runs.pattern, in, out, blocks);
        else
            EncryptRunCBC(runs.pattern, in, out, blocks, chain);
        output.WriteRun(blocks * k);
        if (got < runs.bytes) {
            const std::size_t rest = got - blocks * k;
            if (rest > 0) {
                std::copy_n(in + blocks * k, rest, block.begin());
                more = step(static_cast<std::int32_t>(rest));
            }
            break;
        }
    }
    while (more)
        more = step(static_cast<std::int32_t>(input.ReadUpTo(block.data(), k)));

    // Close before reporting: a write the buffer kept back may fail here,
    // and then no "Finished" must show.
    input.Close();
    output.Close();
    FinishProgress(kFinishedEncrypted);
}

void DecryptFile(Mode mode, const std::string& InputName, const std::string& OutputName, const std::string& Key) {
    RefuseUnsafeKey(Key);
    const auto k = static_cast<std::int32_t>(Key.size());
    const bool reportsProgress = mode == Mode::ECB;

    if (reportsProgress)
        Form1->Label3().Clear();
    if (!platform::FileExists(InputName))
        return;
    if (reportsProgress)
        Form1->ProgressBar1().SetMax(LoadedSize);
    RefuseSameFile(InputName, OutputName);

    FileOfByte input = FileOfByte::OpenForReading(InputName);
    FileOfByte output = FileOfByte::CreateOrTruncate(OutputName);

    std::uint8_t padByte = 0;
    input.ReadExactly(&padByte, 1);
    const std::int32_t pad = padByte;

    TBlock chain{};
    std::int64_t header = 1;
    if (mode == Mode::CBC) {
        input.ReadExactly(chain.data(), k);
        header += k;
    }

    // The last block is found from the size of the input actually opened,
    // not from whatever file was loaded last.
    const std::int64_t blockArea = input.SizeAtOpen() - header;
    std::int64_t total = 0;
    TBlock block{};

    // One block read through the steps as they stand. False for the read
    // that ends the loop.
    const auto step = [&](std::int32_t count) {
        if (reportsProgress)
            AdvanceProgress();
        total += count;
        if (mode == Mode::ECB) {
            DecryptBlockECB(count, block, Key);
        } else {
            const TBlock saved = block;
            DecryptBlockCBC(count, block, Key, chain);
            chain = saved;
        }
        if (total == blockArea && count != 0)
            count = pad <= count ? count - pad : 0;  // a damaged pad byte drops the whole block, no more
        output.WriteAll(block.data(), count);
        return count != 0;
    };
    const auto stepWith = [&](const std::uint8_t* bytes, std::size_t count) {
        std::copy_n(bytes, count, block.begin());
        return step(static_cast<std::int32_t>(count));
    };

    // Whole blocks go many at a time, up to the block that ends the block
    // area: that one drops the pad and may end the loop, so it takes the
    // steps above, as does all that follows it.
    bool more = true;
    const Runs runs(Key);
    const std::uint8_t* in = runs.in.Data();
    while (more) {
        const std::size_t got = runs.Read(input);
        const std::size_t blocks = got / k;
        std::size_t many = blocks;
        const std::int64_t toLast = blockArea - total;
        if (toLast > 0 && toLast % k == 0 && toLast / k <= static_cast<std::int64_t>(blocks))
            many = static_cast<std::size_t>(toLast / k) - 1;
        if (reportsProgress)
            Form1->ProgressBar1().StepPosition(static_cast<std::int64_t>(many), kProgressStep);
        std::uint8_t* out = runs.LendOutput(output);
        if (mode == Mode::ECB)
            DecryptRunECB(runs.pattern, in, out, many);
        else
            DecryptRunCBC(runs.pattern, in, out, many, chain);
        output.WriteRun(many * k);
        total += static_cast<std::int64_t>(many * k);
        for (std::size_t b = many; b < blocks && more; ++b)
            more = stepWith(in + b * k, k);
        if (more && got > blocks * k)
            more = stepWith(in + blocks * k, got - blocks * k);
        if (got < runs.bytes)
            break;
    }
    while (more)
        more = step(static_cast<std::int32_t>(input.ReadUpTo(block.data(), k)));

    input.Close();
    output.Close();
    if (reportsProgress)
        FinishProgress(kFinishedDecrypted);
}

}  // namespace

void EncryptBlockECB(std::int32_t n, TBlock& B, const std::string& K) {
    n = BoundedCount(n, K);
    if (n <= 0)
        return;
    std::uint8_t c0 = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        B[j] ^= KeyByte(K, j);
        const std::uint8_t t = B[j] >> 7;
        if (j == 0)
            c0 = t;
        else
            B[j - 1] |= t;  // bit 0 of B[j-1] is 0 since its own shift
        B[j] = static_cast<std::uint8_t>(B[j] << 1);
    }
    B[n - 1] |= c0;
}

void DecryptBlockECB(std::int32_t n, TBlock& B, const std::string& K) {
    n = BoundedCount(n, K);
    std::uint8_t c = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const std::uint8_t low = B[j] & 1;
        B[j] >>= 1;
        if (j >= 1) {
            if (c)
                B[j] |= 0x80;
            B[j] ^= KeyByte(K, j);
        }
        c = low;
    }
    // Byte 0 last: it takes the bit that rotates round from the end. With
    // n <= 0 this still XORs byte 0 with the key's first character, as the
    // transform always has; an empty key reads its terminating zero.
    if (c)
        B[0] |= 0x80;
    B[0] ^= KeyByte(K, 0);
}

void EncryptBlockCBC(std::int32_t n, TBlock& B, const std::string& K, TBlock R) {
    XorRegister(B, R);
    EncryptBlockECB(n, B, K);
}

void DecryptBlockCBC(std::int32_t n, TBlock& B, const std::string& K, const TBlock& R) {
    DecryptBlockECB(n, B, K);
    XorRegister(B, R);
}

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

void LoadFileIntoViewer(const std::string& FileName) {
    Form1->Edit1().SetText(FileName);

    // The loader looks at none of these results: a file that cannot be
    // opened or read gives a size of -1, which the progress bar refuses.
    const platform::FileHandle ViewFileHandle = platform::FileOpenForReading(FileName);
    const std::int64_t size = platform::FileSeek(ViewFileHandle, 0, platform::SeekOrigin::End);
    if (size > kLargestLoadableFile)
        throw platform::Exception("File is too large to load");
    const auto ViewFileSize = static_cast<std::int32_t>(size);
    platform::FileSeek(ViewFileHandle, 0, platform::SeekOrigin::Begin);

    std::string ViewBuffer = platform::ZeroFilledBlock(static_cast<std::size_t>(ViewFileSize + 1));
    const std::int64_t count = ViewFileSize < 0 ? -1 : ReadShowingZerosAsStops(ViewFileHandle, ViewBuffer, ViewFileSize);
    LoadedSize = static_cast<std::int32_t>(count);

    auto& bar = Form1->ProgressBar1();
    bar.SetMax(LoadedSize);

    // The bar visits each byte's index in turn; the buffer becomes the
    // viewer text itself, with no second copy of the file.
    if (LoadedSize > 0) {
        bar.SetPosition(0);
        bar.StepPosition(LoadedSize - 1, 1);
    }
    ViewBuffer.resize(static_cast<std::size_t>(LoadedSize));
    Form1->RichEdit1().SetText(std::move(ViewBuffer));
    Form1->Label3().SetText(std::to_string(LoadedSize) + std::string(kBytesRead));
    bar.SetPosition(bar.Max());
}
