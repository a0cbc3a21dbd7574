#include "TestFiles.h"
#include "Viewer.h"
#include "WrappedText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace testing_support;
using toolkit::CharacterWidths;
using toolkit::LineSpan;
using toolkit::Viewer;
using toolkit::WrappedText;

namespace {

// ---- Where lines start, on a width table of our own ----

CharacterWidths OnePixelEach() {
    CharacterWidths widths;
    widths.advance.fill(1);
    widths.tabStop = 8;
    return widths;
}

std::vector<std::string> ShownLines(const WrappedText& lines, std::string_view text) {
    std::vector<std::string> shown;
    for (std::int32_t i = 0; i < lines.LineCount(); ++i) {
        const LineSpan line = lines.Line(i);
        shown.emplace_back(text.substr(line.start, line.end - line.start));
    }
    return shown;
}

TEST(ViewerLines, WrapAtTheWidthAfterBlanksAndBreakOnlyLongWords) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Ten characters fit on a line.
    const Case cases[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {"0123456789", {"0123456789"}},
        {"0123456789a", {"0123456789", "a"}},
        {std::string(25, 'x'), {std::string(10, 'x'), std::string(10, 'x'), std::string(5, 'x')}},
        {"aaaa bbbb cccc", {"aaaa bbbb ", "cccc"}},
        {"aaaa bbbbbb", {"aaaa ", "bbbbbb"}},
        {"aa bbbbbbbbbbbbbb", {"aa ", "bbbbbbbbbb", "bbbb"}},
        // A blank that overflows stays at the end of its line, and so does
        // a line break right after it.
        {"aaaaaaaaaa bb", {"aaaaaaaaaa ", "bb"}},
        {"aaaaaaaaaa \nbb", {"aaaaaaaaaa ", "bb"}},
        {"aaaaaaaaaa  b", {"aaaaaaaaaa ", " b"}},
        // CR LF, LF and CR each end a line; two breaks make an empty line.
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a", ""}},
        {"\n\n", {"", "", ""}},
        {"\r\r\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
        // Tabs move to the next multiple of eight.
        {"\tx", {"\tx"}},
        {"abcdefghi\tx", {"abcdefghi\t", "x"}},
        {"ab\tcdefgh", {"ab\t", "cdefgh"}},
    };
    const CharacterWidths widths = OnePixelEach();
    for (const Case& c : cases) {
        WrappedText lines;
        lines.Reset(c.text, widths, 10);
        EXPECT_TRUE(lines.Complete());
        EXPECT_EQ(ShownLines(lines, c.text), c.lines) << '"' << c.text << '"';
    }
}

// The few kept line starts must find every line and every position exactly
// where one pass from the start finds them, whatever the bytes.
TEST(ViewerLines, EveryLineAndPositionIsFoundAsASequentialPassFindsIt) {
    std::mt19937 random(5);
    CharacterWidths widths;
    for (auto& advance : widths.advance)
        advance = static_cast<std::uint16_t>(1 + random() % 12);
    widths.tabStop = 40;
    const std::string texts[] = {
        RandomBytes(200'000, 11),
        std::string(5'000, '\n') + std::string(3'000, 'w') + "\r\n\r\n",
        [&] {
            std::string words;
            while (words.size() < 100'000)
                words += std::string(1 + random() % 30, 'k') + (random() % 9 ? " " : "\n");
            return words;
        }(),
    };
    for (const std::string& text : texts) {
        WrappedText lines;
        lines.Reset(text, widths, 300);
        ASSERT_TRUE(lines.Complete());

        std::vector<LineSpan> walked{lines.Line(0)};
        while (!lines.IsLast(walked.back()))
            walked.push_back(lines.Following(walked.back()));
        ASSERT_EQ(lines.LineCount(), static_cast<std::int32_t>(walked.size()));
        EXPECT_EQ(walked.front().start, 0);
        EXPECT_EQ(walked.back().next, static_cast<std::int64_t>(text.size()));

        std::int32_t index = 0;
        for (std::int64_t position = 0; position <= static_cast<std::int64_t>(text.size()); ++position) {
            while (!lines.IsLast(walked[index]) && walked[index].next <= position)
                ++index;
            ASSERT_EQ(lines.LineOf(position), index) << position;
        }
        for (std::int32_t i = 0; i < lines.LineCount(); ++i) {
            const LineSpan line = lines.Line(i);
            ASSERT_EQ(line.start, walked[i].start) << i;
            ASSERT_EQ(line.next, walked[i].next) << i;
            if (i + 1 < lines.LineCount()) {
                ASSERT_LT(line.start, line.next) << i;
                ASSERT_EQ(line.next, walked[i + 1].start) << i;
            }
            // Between the shown end and the next line: a line break or nothing.
            const std::string between = text.substr(line.end, line.next - line.end);
            ASSERT_TRUE(between.empty() || between == "\n" || between == "\r" || between == "\r\n") << i;
            ASSERT_EQ(line.hardBreak, !between.empty()) << i;
            // A line wider than the width holds one character or ends in a blank.
            const int width = lines.XOf(line, line.end);
            if (width > 300 && line.end - line.start > 1) {
                const char last = text[line.end - 1];
                ASSERT_TRUE(last == ' ' || last == '\t') << i;
                ASSERT_LE(lines.XOf(line, line.end - 1), 300) << i;
            }
        }
    }
}

TEST(ViewerLines, ALimitedPassStopsOnceTheLinesOverflowIt) {
    const CharacterWidths widths = OnePixelEach();
    const std::string text = "a\nb\nc\nd\ne";
    const std::pair<std::int32_t, bool> cases[] = {{0, false}, {1, false}, {4, false}, {5, true}, {9, true}};
    for (const auto& [limit, complete] : cases) {
        WrappedText lines;
        lines.Reset(text, widths, 10, limit);
        EXPECT_EQ(lines.Complete(), complete) << limit;
        if (complete) {
            EXPECT_EQ(lines.LineCount(), 5) << limit;
        }
    }
}

TEST(ViewerLines, PositionsAndPixelsWithinALine) {
    CharacterWidths widths = OnePixelEach();
    widths.advance['a'] = 4;
    widths.advance['b'] = 10;
    const std::string text = "ab\tb";  // a 0-4, b 4-14, tab 14-16, b 16-26
    WrappedText lines;
    lines.Reset(text, widths, 100);
    const LineSpan line = lines.Line(0);

    const std::pair<std::int64_t, int> xs[] = {{0, 0}, {1, 4}, {2, 14}, {3, 16}, {4, 26}};
    for (const auto& [position, x] : xs)
        EXPECT_EQ(lines.XOf(line, position), x) << position;
    // The nearest boundary: the left half of a character is before it.
    const std::pair<int, std::int64_t> nearest[] = {{-5, 0}, {1, 0}, {2, 1}, {8, 1}, {9, 2}, {15, 3}, {21, 4}, {500, 4}};
    for (const auto& [x, position] : nearest)
        EXPECT_EQ(lines.PositionAt(line, x), position) << x;
}

// ---- The widget ----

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

TEST_F(ViewerWidget, KeysMoveTheCursorAndShiftExtendsTheSelection) {
    const std::string text = "alpha beta\r\ngamma delta\nepsilon\rzeta";  // lines at 0, 12, 24, 32; size 36
    using K = Qt::Key;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Step {
        K key;
        Qt::KeyboardModifiers modifiers;
        int times;
    };
    struct Case {
        std::vector<Step> steps;
        std::int64_t from, to, cursor;
    };
    const Case cases[] = {
        {{{K::Key_Right, shift, 3}}, 0, 3, 3},
        {{{K::Key_End, {}, 1}, {K::Key_Right, shift, 1}}, 10, 12, 12},  // CR LF is one step
        {{{K::Key_Down, {}, 1}, {K::Key_Left, shift, 1}}, 10, 12, 10},
        {{{K::Key_Right, {}, 2}, {K::Key_Down, shift, 2}}, 2, 26, 26},  // the column is kept
        {{{K::Key_Down, {}, 2}, {K::Key_End, {}, 1}, {K::Key_Up, shift, 1}}, 19, 31, 19},
        {{{K::Key_End, shift, 1}}, 0, 10, 10},
        {{{K::Key_End, ctrl | shift, 1}}, 0, 36, 36},
        {{{K::Key_End, ctrl, 1}, {K::Key_Home, shift, 1}}, 32, 36, 32},
        {{{K::Key_Right, ctrl | shift, 1}}, 0, 6, 6},
        {{{K::Key_End, ctrl, 1}, {K::Key_Left, ctrl | shift, 1}}, 32, 36, 32},
        {{{K::Key_Right, shift, 3}, {K::Key_Left, {}, 1}}, 0, 0, 0},  // an arrow ends the selection at its side
        {{{K::Key_Right, shift, 3}, {K::Key_Right, {}, 1}}, 3, 3, 3},
        {{{K::Key_Down, {}, 9}}, 36, 36, 36},  // below the last line: the end
        {{{K::Key_Up, shift, 1}}, 0, 0, 0},
        {{{K::Key_Down, {}, 1}, {K::Key_A, ctrl, 1}}, 0, 36, 36},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        viewer.SetText(std::string());
        viewer.SetText(text);
        for (const Step& step : cases[i].steps)
            Press(step.key, step.modifiers, step.times);
        EXPECT_EQ(Selection(), std::make_pair(cases[i].from, cases[i].to)) << "case " << i;
        EXPECT_EQ(viewer.CursorPosition(), cases[i].cursor) << "case " << i;
    }
}

TEST_F(ViewerWidget, CtrlCCopiesTheSelectionAsLatin1Text) {
    std::string bytes;
    for (int code = 1; code < 256; ++code)
        bytes += static_cast<char>(code);
    viewer.SetText(bytes);

    Press(Qt::Key_C, Qt::ControlModifier);  // nothing selected: nothing copied
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    Press(Qt::Key_Right, Qt::ShiftModifier, 3);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1("\x01\x02\x03"));

    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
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
