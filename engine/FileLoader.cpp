// The loader: a file read whole into the viewer, each zero byte shown as a
// full stop. Built with -O3: the zero pass below is written to become vector
// code.

#include "engine/UnitAlgorithm.h"

#include "engine/StatusLine.h"
#include "engine/VectorClones.h"
#include "platform/Exceptions.h"
#include "platform/FileHandle.h"
#include "platform/Memory.h"
#include "windowstate/SharedState.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kBytesRead = " Bytes read";

// Replaces every 0x00 in place with ".".
WIDE_VECTOR_CLONES void ZerosToFullStops(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        text[i] = text[i] == '\0' ? '.' : text[i];
}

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

}  // namespace

void LoadFileIntoViewer(const std::string& FileName) {
    Form1->Edit1().SetText(FileName);

    // The loader looks at none of these results: a file that cannot be
    // opened or read gives a size of -1, which the progress bar refuses.
    const platform::FileHandle ViewFileHandle = platform::FileOpenForReading(FileName);
    const std::int64_t size = platform::FileSeek(ViewFileHandle, 0, platform::SeekOrigin::End);
    if (size > windowstate::kLargestLoadableFile) {
        LoadedSize = -1;  // as after any load that failed
        throw platform::Exception("File is too large to load");
    }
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
    engine::ShowStatus(std::to_string(LoadedSize) + std::string(kBytesRead));
    bar.SetPosition(bar.Max());
}
