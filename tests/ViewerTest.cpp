// The viewer widget, drawn off-screen: that keys, the mouse, scrolling,
// drawing and Ctrl+C reach the layout and the cursor.

#include "tests/support/FaultDevices.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TestFiles.h"
#include "toolkit/viewer/TextCursor.h"
#include "toolkit/viewer/Viewer.h"
#include "toolkit/viewer/WrappedText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>

using namespace testing_support;
using toolkit::CharacterWidths;
using toolkit::TextCursor;
using toolkit::Viewer;
using toolkit::WrappedText;

// One test runs out of address space on purpose. AddressSanitizer's
// allocator then ends the program unless it may return null, as the C
// library's malloc does; this sets that default for this program only.
#if defined(__SANITIZE_ADDRESS__)
#define TALVOREN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVOREN_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TALVOREN_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

class ViewerWidget : public ::testing::Test {
protected:
    void SetUp() override {
        viewer.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        viewer.resize(400, 200);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        viewer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
        viewer.setFocus();
    }

    void TearDown() override { QApplication::clipboard()->clear(); }

    // How many characters of the fixed font fit on a line.
    int Columns() {
        viewer.SetText(std::string(1000, 'x'));
        const int columns = static_cast<int>(viewer.LineText(0).size());
        viewer.SetText(std::string());
        return columns;
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&viewer, key, modifiers);
    }

    // A point on the boundary before a position, in the viewport.
    QPoint At(std::int64_t position) const {
        const QRect place = viewer.PositionRect(position);
        return {place.left(), place.center().y()};
    }

    // The left button as the user works it: held from the press to the release.
    void Mouse(QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers = {}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QWidget* area = viewer.viewport();
        QMouseEvent event(type, point, area->mapToGlobal(point), button, held, modifiers);
        QApplication::sendEvent(area, &event);
    }
    void Click(QPoint point, Qt::KeyboardModifiers modifiers = {}) {
        Mouse(QEvent::MouseButtonPress, point, modifiers);
        Mouse(QEvent::MouseButtonRelease, point, modifiers);
    }

    std::pair<std::int64_t, std::int64_t> Selection() const { return {viewer.SelectionStart(), viewer.SelectionEnd()}; }

    // Pixels in a rectangle of the drawn viewer that are neither of the given colours.
    static int PixelsOtherThan(const QImage& image, std::initializer_list<QColor> colours) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::none_of(colours.begin(), colours.end(),
                                 [&](const QColor& c) { return image.pixelColor(x, y) == c; }))
                    ++count;
        return count;
    }

    Viewer viewer;
};

TEST_F(ViewerWidget, ShowsEachByteAsOneLatin1CharacterAndGivesTheTextBack) {
    std::string bytes;
    for (int code = 1; code < 256; ++code)
        if (code != '\n' && code != '\r')
            bytes += static_cast<char>(code);
    viewer.resize(4000, 200);
    viewer.SetText(bytes);
    EXPECT_EQ(viewer.Text(), bytes);
    ASSERT_EQ(viewer.LineCount(), 1);
    EXPECT_EQ(viewer.LineText(0), QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    EXPECT_TRUE(viewer.LineText(0).contains(QChar(u'\u00e9')));

    // The same text again changes nothing, not even the selection.
    viewer.SelectAll();
    viewer.SetText(bytes);
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{0}, static_cast<std::int64_t>(bytes.size())));

    // Another text starts unselected, at its top.
    viewer.SetText("other");
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_EQ(viewer.Text(), "other");
}

TEST_F(ViewerWidget, ScrollBarsShowOnlyWhenTheTextNeedsThem) {
    viewer.setFont(QFont());
    viewer.resize(300, 120);
    auto bars = [&] {
        QCoreApplication::processEvents();
        return std::make_pair(viewer.verticalScrollBar()->isVisible(), viewer.horizontalScrollBar()->isVisible());
    };
    viewer.SetText("short");
    EXPECT_EQ(bars(), std::make_pair(false, false));

    std::string words;
    for (int i = 0; i < 2000; ++i)
        words += "word ";
    viewer.SetText(words);
    EXPECT_EQ(bars(), std::make_pair(true, false));
    // Every line fits beside the bar.
    for (std::int32_t i = 0; i < viewer.LineCount(); ++i)
        ASSERT_LE(viewer.fontMetrics().horizontalAdvance(viewer.LineText(i).trimmed()), viewer.viewport()->width()) << i;

    viewer.SetText(std::string());
    EXPECT_EQ(bars(), std::make_pair(false, false));
}

TEST_F(ViewerWidget, DrawsTheTextAndTheSelection) {
    viewer.SetText("MMMM WWWW\nMMMM");
    const QColor base = viewer.palette().color(QPalette::Base);
    const QColor highlight = viewer.palette().color(QPalette::Highlight);
    const QImage plain = viewer.viewport()->grab().toImage();
    EXPECT_GT(PixelsOtherThan(plain, {base}), 50);

    viewer.SelectAll();
    const QImage selected = viewer.viewport()->grab().toImage();
    EXPECT_LT(PixelsOtherThan(selected, {base}), PixelsOtherThan(selected, {highlight}));
}

// Each key moves the cursor as the model's motion does, and with Shift
// extends the selection. The lines are short and the font fixed, so the
// model on a layout of one pixel a character finds the same lines and columns.
TEST_F(ViewerWidget, EveryKeyMovesTheCursorByItsMotionAndShiftExtends) {
    std::string text;
    for (int i = 10; i < 60; ++i)
        text += "line " + std::to_string(i) + " alpha beta\n";
    const auto lineLength = static_cast<std::int64_t>(text.find('\n') + 1);
    const std::int64_t start = 20 * lineLength + 10;  // within "alpha"
    viewer.SetText(text);

    CharacterWidths widths;
    widths.advance.fill(1);
    WrappedText lines;
    lines.Reset(text, widths, 1000);
    TextCursor model(lines);

    using M = TextCursor::Motion;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        M motion;
    };
    const Key keys[] = {
        {"Right", Qt::Key_Right, {}, M::NextCharacter},
        {"Left", Qt::Key_Left, {}, M::PreviousCharacter},
        {"Ctrl+Right", Qt::Key_Right, ctrl, M::NextWord},
        {"Ctrl+Left", Qt::Key_Left, ctrl, M::PreviousWord},
        {"Down", Qt::Key_Down, {}, M::NextLine},
        {"Up", Qt::Key_Up, {}, M::PreviousLine},
        {"PageDown", Qt::Key_PageDown, {}, M::NextPage},
        {"PageUp", Qt::Key_PageUp, {}, M::PreviousPage},
        {"Home", Qt::Key_Home, {}, M::StartOfLine},
        {"End", Qt::Key_End, {}, M::EndOfLine},
        {"Ctrl+Home", Qt::Key_Home, ctrl, M::StartOfText},
        {"Ctrl+End", Qt::Key_End, ctrl, M::EndOfText},
    };
    std::set<std::int64_t> reached;
    for (const Key& key : keys) {
        for (const bool shift : {false, true}) {
            viewer.verticalScrollBar()->setValue(15);
            Click(At(start));
            ASSERT_EQ(viewer.CursorPosition(), start);
            Press(key.key, key.modifiers | (shift ? Qt::ShiftModifier : Qt::NoModifier));

            model.SetCursor({start, false}, false);
            model.Move(key.motion, shift, viewer.VisibleLineCount());
            reached.insert(model.Position());
            EXPECT_EQ(Selection(), std::make_pair(model.SelectionStart(), model.SelectionEnd()))
                << (shift ? "Shift+" : "") << key.name;
            EXPECT_EQ(viewer.CursorPosition(), model.Position()) << (shift ? "Shift+" : "") << key.name;
        }
    }
    // Every motion goes elsewhere from the start, so no key can stand in for another.
    EXPECT_EQ(reached.size(), std::size(keys));
}

// The cursor shows where it is: at the end of a wrapped line after End,
// not at the start of the next line, which is the same position.
TEST_F(ViewerWidget, DrawsTheCursorAtItsPlace) {
    viewer.SetText(std::string(1000, 'x'));
    const auto columns = static_cast<std::int64_t>(viewer.LineText(0).size());
    // What focus adds to the picture: the cursor alone.
    auto drawnCursor = [&] {
        const QImage focused = viewer.viewport()->grab().toImage();
        viewer.clearFocus();
        const QImage unfocused = viewer.viewport()->grab().toImage();
        viewer.setFocus();
        QRect drawn;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y))
                    drawn |= QRect(x, y, 1, 1);
        return drawn;
    };
    const int advance = viewer.PositionRect(1).left() - viewer.PositionRect(0).left();
    const QRect lineEnd = viewer.PositionRect(columns - 1).translated(advance, 0);
    const std::pair<Qt::Key, QRect> steps[] = {
        {Qt::Key_End, lineEnd},
        {Qt::Key_Home, viewer.PositionRect(0)},
        {Qt::Key_Down, viewer.PositionRect(columns)},
        {Qt::Key_End, viewer.PositionRect(2 * columns - 1).translated(advance, 0)},
    };
    for (const auto& [key, expected] : steps) {
        Press(key);
        const QRect drawn = drawnCursor();
        EXPECT_TRUE(drawn.isValid() && expected.contains(drawn)) << key;
        EXPECT_GE(drawn.height(), expected.height() / 2) << key;
    }
    EXPECT_EQ(lineEnd.top(), viewer.PositionRect(0).top());
    EXPECT_GT(lineEnd.left(), viewer.viewport()->width() / 2);
}

TEST_F(ViewerWidget, CtrlCCopiesTheSelectionAsLatin1Text) {
    std::string bytes;
    for (int code = 1; code < 256; ++code)
        bytes += static_cast<char>(code);
    viewer.SetText(bytes);

    QApplication::clipboard()->setText("kept");
    Press(Qt::Key_C, Qt::ControlModifier);  // nothing selected: nothing copied
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");

    Press(Qt::Key_Right, Qt::ShiftModifier, 3);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1("\x01\x02\x03"));

    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The copy needs the selection as a QString, two bytes a character. Without
// the memory for it, Ctrl+C ends in the error box, the clipboard keeps what
// it held and the viewer goes on.
TEST_F(ViewerWidget, CopyingWithoutTheMemoryForItShowsTheErrorBoxAndGoesOn) {
    ScriptedDesktop desktop;
    const toolkit::DesktopOverride answering{desktop};
    constexpr std::size_t kSize = 32u << 20;
    viewer.SetText("abc" + std::string(kSize - 3, 'x'));
    QApplication::clipboard()->setText("kept");
    Press(Qt::Key_A, Qt::ControlModifier);
    {
        const AddressSpaceLimit left(kSize / 2);  // a quarter of what the copy needs
        Press(Qt::Key_C, Qt::ControlModifier);
    }
    EXPECT_EQ(desktop.messages, std::vector{ErrorBox("Out of memory.")});
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");

    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier, 3);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    EXPECT_EQ(desktop.messages.size(), 1u);
}

TEST_F(ViewerWidget, TheMouseSelectsByDraggingShiftClickingAndDoubleClicking) {
    viewer.SetText("alpha beta\r\ngamma delta\nepsilon");
    viewer.clearFocus();

    QTest::mousePress(viewer.viewport(), Qt::LeftButton, {}, At(2));
    Mouse(QEvent::MouseMove, At(20));
    QTest::mouseRelease(viewer.viewport(), Qt::LeftButton, {}, At(20));
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{2}, std::int64_t{20}));
    EXPECT_TRUE(viewer.hasFocus());

    Click(At(5));
    Click(At(30), Qt::ShiftModifier);
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{5}, std::int64_t{30}));

    // Beyond the end of a line: the line's end.
    Click(At(0) + QPoint(viewer.viewport()->width() - 5, 0));
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{10}, std::int64_t{10}));

    // A double click takes the word; dragging on takes whole words.
    Click(At(14));
    Mouse(QEvent::MouseButtonDblClick, At(14));
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{12}, std::int64_t{17}));
    Mouse(QEvent::MouseMove, At(20));
    Mouse(QEvent::MouseButtonRelease, At(20));
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{12}, std::int64_t{23}));

    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "gamma delta");
}

// A text of 32 MiB on one line, as a file without line breaks shows.
class LargeText : public ViewerWidget {
protected:
    void SetUp() override {
        ViewerWidget::SetUp();
        columns = Columns();
        std::mt19937 random(9);
        text.resize(32u << 20);
        for (auto& c : text)
            c = static_cast<char>('a' + random() % 26);
        viewer.SetText(text);
    }

    std::string Expected(std::int64_t line) const {
        return text.substr(static_cast<std::size_t>(line * columns), static_cast<std::size_t>(columns));
    }
    std::string Shown(std::int32_t line) const { return viewer.LineText(line).toStdString(); }

    int columns = 0;
    std::string text;
};

TEST_F(LargeText, ScrollsToAnyLineAndShowsItWhereItBelongs) {
    const auto size = static_cast<std::int64_t>(text.size());
    ASSERT_EQ(viewer.LineCount(), (size + columns - 1) / columns);
    const std::int32_t last = viewer.LineCount() - 1;
    for (std::int32_t line : {0, 63, 64, 65, last / 2, last - 1})
        EXPECT_EQ(Shown(line), Expected(line)) << line;
    EXPECT_EQ(Shown(last), text.substr(static_cast<std::size_t>(std::int64_t{last} * columns)));

    QScrollBar* bar = viewer.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    EXPECT_EQ(Shown(viewer.FirstVisibleLine()), Expected(bar->maximum() / 2));

    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer.CursorPosition(), size);
    EXPECT_EQ(viewer.FirstVisibleLine(), viewer.LineCount() - viewer.VisibleLineCount());
    EXPECT_EQ(bar->value(), bar->maximum());

    Press(Qt::Key_PageUp);
    EXPECT_EQ(viewer.FirstVisibleLine(), viewer.LineCount() - 2 * viewer.VisibleLineCount());
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer.FirstVisibleLine(), 0);
    Press(Qt::Key_PageDown, Qt::ShiftModifier, 2);
    EXPECT_EQ(viewer.FirstVisibleLine(), 2 * viewer.VisibleLineCount());
    EXPECT_EQ(Selection(), std::make_pair(std::int64_t{0}, std::int64_t{2} * viewer.VisibleLineCount() * columns));

    QWheelEvent wheel(QPointF(10, 10), viewer.viewport()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    const std::int32_t before = viewer.FirstVisibleLine();
    QApplication::sendEvent(viewer.viewport(), &wheel);
    EXPECT_GT(viewer.FirstVisibleLine(), before);
}

TEST_F(LargeText, ANarrowerViewRewrapsAndKeepsTheTopLineInView) {
    viewer.verticalScrollBar()->setValue(100'000);
    const std::int64_t top = std::int64_t{100'000} * columns;
    viewer.resize(viewer.width() - 60, viewer.height());
    QCoreApplication::processEvents();
    EXPECT_LT(viewer.LineText(0).size(), columns);
    const QRect place = viewer.PositionRect(top);
    EXPECT_GE(place.top(), 0);
    EXPECT_LT(place.bottom(), viewer.viewport()->height());
}

TEST_F(LargeText, DraggingBelowTheViewScrollsAndSelectsOn) {
    const QPoint below(10, viewer.viewport()->height() + 40);
    Mouse(QEvent::MouseButtonPress, At(0));
    Mouse(QEvent::MouseMove, below);
    QTest::qWait(300);
    Mouse(QEvent::MouseButtonRelease, below);
    EXPECT_GT(viewer.FirstVisibleLine(), 0);
    EXPECT_GT(viewer.SelectionEnd(), std::int64_t{viewer.VisibleLineCount()} * columns);

    // All of it, copied.
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().size(), static_cast<qsizetype>(text.size()));
}

}  // namespace
