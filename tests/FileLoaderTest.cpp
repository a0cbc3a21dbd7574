/*
 * Drives LoadFileIntoViewer against a headless window and a temporary folder, then checks the
 * window and LoadedSize. A load shows the file's bytes in RichEdit1 with each zero byte as a full
 * stop, and puts the name in Edit1. It sets Label3 and the progress bar's maximum and final
 * position from the byte count. A file that cannot be opened raises the progress bar's range
 * error, sets LoadedSize to -1 and leaves the text and label as they were.
 */
#include "engine/UnitAlgorithm.h"
#include "platform/Exceptions.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/TestFiles.h"
#include "windowstate/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_support;

namespace {

class FileLoader : public ::testing::Test {
protected:
    windowstate::HeadlessWindow window;
    TempDir dir;
};

// What the viewer shows of a file's bytes: a zero byte as a full stop.
std::string Shown(std::string bytes) {
    for (auto& c : bytes)
        if (c == '\0')
            c = '.';
    return bytes;
}

TEST_F(FileLoader, ShowsEveryByteWithZeroAsFullStop) {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    // 256 + 3 + 4 + 1000 + 77 makes the 1340 bytes checked below.
    bytes += std::string(3, '\0') + "\r\n\t." + RandomBytes(1000) + std::string(77, '\0');
    WriteBytes(dir.File("all"), bytes);

    LoadFileIntoViewer(dir.File("all"));

    EXPECT_EQ(window.RichEdit1().Text(), Shown(bytes));
    EXPECT_EQ(window.Edit1().Text(), dir.File("all"));
    EXPECT_EQ(LoadedSize, 1340);
    EXPECT_EQ(window.Label3().Text(), "1340 Bytes read");
    EXPECT_EQ(window.ProgressBar1().Max(), 1340);
    EXPECT_EQ(window.ProgressBar1().Position(), 1340);
}

TEST_F(FileLoader, ALargeFileShowsEveryByteWithZerosAsFullStops) {
    // Zero bytes at the start, the end and around each MiB, where the loader
    // may take up a new stretch.
    std::string bytes = RandomBytes((5 << 19) + 3);
    for (std::size_t at : {std::size_t{0}, bytes.size() - 1})
        bytes[at] = '\0';
    for (std::size_t mib = 1 << 20; mib < bytes.size(); mib += 1 << 20)
        for (std::size_t at = mib - 2; at < mib + 2; ++at)
            bytes[at] = '\0';
    WriteBytes(dir.File("large"), bytes);

    LoadFileIntoViewer(dir.File("large"));

    EXPECT_EQ(LoadedSize, static_cast<std::int32_t>(bytes.size()));
    EXPECT_TRUE(window.RichEdit1().Text() == Shown(bytes)) << "the viewer text differs from the file";
}

TEST_F(FileLoader, TheBarVisitsEveryByteIndexThenTheMaximum) {
    const std::size_t size = 5000;
    WriteBytes(dir.File("f"), RandomBytes(size));
    window.ProgressBar1().SetMax(10000);
    window.ProgressBar1().SetPosition(3);  // where an earlier run left it
    ProgressRecorder recorder(window.ProgressBar1());
    LoadFileIntoViewer(dir.File("f"));
    std::vector<std::int32_t> expected;
    // Positions 0 to 5000, 5001 in all: the first one recorded is 0, not the 3 left before, and
    // the last is the size.
    for (std::int32_t i = 0; i <= static_cast<std::int32_t>(size); ++i)
        expected.push_back(i);
    EXPECT_EQ(recorder.positions, expected);
}

TEST_F(FileLoader, EmptyFile) {
    WriteBytes(dir.File("empty"), "");
    window.RichEdit1().SetText("before");
    LoadFileIntoViewer(dir.File("empty"));
    EXPECT_EQ(window.RichEdit1().Text(), "");
    EXPECT_EQ(LoadedSize, 0);
    EXPECT_EQ(window.Label3().Text(), "0 Bytes read");
    EXPECT_EQ(window.ProgressBar1().Max(), 0);
    EXPECT_EQ(window.ProgressBar1().Position(), 0);
}

TEST_F(FileLoader, AFileThatCannotBeOpenedEndsWithTheRangeError) {
    std::filesystem::create_directory(dir.File("folder"));
    // A missing file and a folder both fail to open; the stale values set first show that a failed
    // load sets Edit1 and LoadedSize but touches neither RichEdit1 nor Label3.
    for (const std::string& name : {dir.File("missing"), dir.File("folder")}) {
        window.RichEdit1().SetText("previous text");
        window.Label3().SetText("5 Bytes read");
        LoadedSize = 5;
        try {
            LoadFileIntoViewer(name);
            FAIL() << name << " loaded";
        } catch (const platform::EInvalidOperation& error) {
            EXPECT_STREQ(error.what(), "TProgressBar property out of range");
        }
        EXPECT_EQ(window.Edit1().Text(), name);
        EXPECT_EQ(LoadedSize, -1);
        EXPECT_EQ(window.RichEdit1().Text(), "previous text");
        EXPECT_EQ(window.Label3().Text(), "5 Bytes read");
    }
}

TEST_F(FileLoader, LeavesNoFileOpen) {
    WriteBytes(dir.File("f"), "contents");
    // Counted around two loads and a failed one, so a descriptor left open by any of them shows up
    // in the count.
    const std::size_t before = OpenDescriptorCount();
    LoadFileIntoViewer(dir.File("f"));
    LoadFileIntoViewer(dir.File("f"));
    EXPECT_EQ(window.RichEdit1().Text(), "contents");
    EXPECT_THROW(LoadFileIntoViewer(dir.File("missing")), platform::EInvalidOperation);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
