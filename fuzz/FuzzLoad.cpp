// The loader on any file contents.

#include "engine/UnitAlgorithm.h"
#include "fuzz/FuzzSupport.h"
#include "windowstate/HeadlessWindow.h"

#include <algorithm>

using namespace fuzzing;
using namespace testing_support;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input is the file's contents, with no parsing, so any byte, zero included, can
    // occur.
    const std::string contents(reinterpret_cast<const char*>(data), size);
    TempDir dir;
    windowstate::HeadlessWindow window;
    const std::string name = dir.File("file");
    WriteBytes(name, contents);

    // The watch is taken after the file is written, so it records those bytes as the input.
    const RunWatch watch(name);
    const Outcome outcome = Attempt([&] { LoadFileIntoViewer(name); });
    watch.Check();

    std::string shown = contents;
    // This is the expected viewer text, with each zero byte shown as a full stop. For example,
    // "\0a\0" shows as ".a.".
    std::replace(shown.begin(), shown.end(), '\0', '.');
    const auto& bar = window.ProgressBar1();
    Require(outcome.kind == Outcome::Done, "any readable file loads");
    Require(LoadedSize == static_cast<std::int32_t>(size), "LoadedSize is the file's size");
    Require(window.RichEdit1().Text() == shown, "the viewer shows every byte, zero as a full stop");
    Require(window.Edit1().Text() == name, "the file-name field names the file");
    // The count in the status line is the file's whole size, followed by " Bytes read".
    Require(window.Label3().Text() == std::to_string(size) + " Bytes read", "the status line gives the count");
    Require(bar.Max() == LoadedSize && bar.Position() == bar.Max(), "the bar ends full");
    return 0;
}
