// The viewer's layout and its cursor and selection, without a widget: small
// texts on width tables of our own.

#include "tests/support/TestFiles.h"
#include "toolkit/viewer/TextCursor.h"
#include "toolkit/viewer/WrappedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

using namespace testing_support;
using toolkit::CharacterWidths;
using toolkit::LineSpan;
using toolkit::TextCursor;
using toolkit::WrappedText;
using Motion = TextCursor::Motion;
using Place = TextCursor::Place;

namespace {

CharacterWidths OnePixelEach() {
    CharacterWidths widths;
    widths.advance.fill(1);
    widths.tabStop = 8;
    return widths;
}

// ---- Where lines start ----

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

// ---- The cursor and the selection ----

// A text laid out at a width, and a cursor on it at the text's start.
struct CursorOn {
    CursorOn(std::string_view shown, int width, const CharacterWidths& table = OnePixelEach())
        : text(shown), widths(table) {
        lines.Reset(text, widths, width);
    }
    // The layout keeps a view of the text and the widths, the cursor of the layout.
    CursorOn(const CursorOn&) = delete;
    CursorOn& operator=(const CursorOn&) = delete;

    std::pair<std::int64_t, std::int64_t> Selection() const { return {cursor.SelectionStart(), cursor.SelectionEnd()}; }

    std::string text;
    CharacterWidths widths;
    WrappedText lines;
    TextCursor cursor{lines};
};

struct Step {
    Motion motion;
    bool extend = false;
    int times = 1;
};

void Apply(TextCursor& cursor, const std::vector<Step>& steps, std::int32_t pageLines = 3) {
    for (const Step& step : steps)
        for (int i = 0; i < step.times; ++i)
            cursor.Move(step.motion, step.extend, pageLines);
}

TEST(ViewerCursor, MotionsMoveTheCursorAndExtendingKeepsTheAnchor) {
    const std::string text = "alpha beta\r\ngamma delta\nepsilon\rzeta";  // lines at 0, 12, 24, 32; size 36
    using M = Motion;
    struct Case {
        std::vector<Step> steps;
        std::int64_t from, to, cursor;
    };
    const Case cases[] = {
        {{{M::NextCharacter, true, 3}}, 0, 3, 3},
        {{{M::EndOfLine}, {M::NextCharacter, true}}, 10, 12, 12},  // CR LF is one step
        {{{M::NextLine}, {M::PreviousCharacter, true}}, 10, 12, 10},
        {{{M::NextCharacter, false, 2}, {M::NextLine, true, 2}}, 2, 26, 26},  // the column is kept
        {{{M::NextLine, false, 2}, {M::EndOfLine}, {M::PreviousLine, true}}, 19, 31, 19},
        {{{M::EndOfLine, true}}, 0, 10, 10},
        {{{M::EndOfText, true}}, 0, 36, 36},
        {{{M::EndOfText}, {M::StartOfLine, true}}, 32, 36, 32},
        {{{M::NextWord, true}}, 0, 6, 6},
        {{{M::EndOfText}, {M::PreviousWord, true}}, 32, 36, 32},
        {{{M::NextCharacter, true, 3}, {M::PreviousCharacter}}, 0, 0, 0},  // an arrow ends the selection at its side
        {{{M::NextCharacter, true, 3}, {M::NextCharacter}}, 3, 3, 3},
        {{{M::EndOfLine}, {M::PreviousCharacter, true, 3}, {M::NextCharacter}}, 10, 10, 10},
        {{{M::EndOfLine}, {M::PreviousCharacter, true, 3}, {M::PreviousCharacter}}, 7, 7, 7},
        {{{M::NextLine, false, 9}}, 36, 36, 36},  // below the last line: the end
        {{{M::PreviousLine, true}}, 0, 0, 0},
        // Any other motion without extending drops the selection where it goes.
        {{{M::NextCharacter, true, 3}, {M::NextWord}}, 6, 6, 6},
        {{{M::EndOfLine, true}, {M::NextLine}}, 22, 22, 22},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CursorOn on(text, 100);
        Apply(on.cursor, cases[i].steps);
        EXPECT_EQ(on.Selection(), std::make_pair(cases[i].from, cases[i].to)) << "case " << i;
        EXPECT_EQ(on.cursor.Position(), cases[i].cursor) << "case " << i;
    }
}

TEST(ViewerCursor, ACarriageReturnAndLineFeedIsOneCharacterEachWay) {
    const std::string text = "a\r\nb\n\rc";  // CR LF at 1, then LF at 4 and CR at 5 on their own
    const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
        // from, the next character, the previous one
        {0, 1, 0}, {1, 3, 0}, {3, 4, 1}, {4, 5, 3}, {5, 6, 4}, {6, 7, 5}, {7, 7, 6},
    };
    for (const auto& [from, next, previous] : cases) {
        CursorOn on(text, 100);
        on.cursor.SetCursor({from, false}, false);
        on.cursor.Move(Motion::NextCharacter, false, 3);
        EXPECT_EQ(on.cursor.Position(), next) << from;
        on.cursor.SetCursor({from, false}, false);
        on.cursor.Move(Motion::PreviousCharacter, false, 3);
        EXPECT_EQ(on.cursor.Position(), previous) << from;
    }
}

TEST(ViewerCursor, ARunIsLettersAndDigitsBlanksOrOtherSigns) {
    // Beside letters and digits, the underscore, the letters of Latin-1 (é E9)
    // and ª µ º (AA B5 BA) make words; its signs (¿ BF, × D7, ÷ F7) do not.
    const std::string text = "ab \t c+-d\n\n\xbf\xe9t\xe9\xd7\xf7_9\xb5\xaa\xba";
    const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
        {0, 0, 2}, {1, 0, 2},                      // a word
        {2, 2, 5}, {4, 2, 5},                      // blanks and tabs
        {5, 5, 6}, {6, 6, 8}, {7, 6, 8}, {8, 8, 9},  // signs make runs apart from letters
        {9, 8, 9},                                 // at a line's end: the run before it
        {10, 10, 10},                              // an empty line: nothing
        {11, 11, 12}, {12, 12, 15}, {15, 15, 17}, {17, 17, 22},
        {22, 17, 22},  // at the text's end: the run before it
    };
    CursorOn on(text, 100);
    ASSERT_EQ(text.size(), 22u);
    for (const auto& [position, from, to] : cases)
        EXPECT_EQ(on.cursor.WordAround(position), std::make_pair(from, to)) << position;

    CursorOn empty("", 100);
    EXPECT_EQ(empty.cursor.WordAround(0), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    CursorOn breaks("\r\n", 100);
    EXPECT_EQ(breaks.cursor.WordAround(0), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_EQ(breaks.cursor.WordAround(2), std::make_pair(std::int64_t{2}, std::int64_t{2}));
}

TEST(ViewerCursor, WordMotionsCrossARunAndTheBlanksAndLineBreaksAfterIt) {
    struct Case {
        std::string text;
        std::int64_t from, next, previous;
    };
    const Case cases[] = {
        {"one two", 0, 4, 0},
        {"one two", 2, 4, 0},
        {"one two", 3, 4, 0},                // on the blank: past it
        {"one two", 4, 7, 0},                // from a word's start, back to the one before
        {"one two", 7, 7, 4},                // at the end
        {"a+=b  c", 1, 3, 0},                // signs are a run of their own
        {"a+=b  c", 4, 6, 3},
        {"one\r\n\r\n  two", 2, 9, 0},       // over line breaks and blanks alike
        {"one\r\n\r\n  two", 9, 12, 0},
        {"caf\xe9 \xd7 x", 0, 5, 0},         // é belongs to the word, × does not
        {"caf\xe9 \xd7 x", 5, 7, 0},
        {"caf\xe9 \xd7 x", 7, 8, 5},
        {"   ", 1, 3, 0},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        CursorOn on(c.text, 100);
        on.cursor.SetCursor({c.from, false}, false);
        on.cursor.Move(Motion::NextWord, false, 3);
        EXPECT_EQ(on.cursor.Position(), c.next) << '"' << c.text << "\" from " << c.from;
        on.cursor.SetCursor({c.from, false}, false);
        on.cursor.Move(Motion::PreviousWord, false, 3);
        EXPECT_EQ(on.cursor.Position(), c.previous) << '"' << c.text << "\" from " << c.from;
    }
}

// "aaaa bbbb " wraps before "cccc": position 10 ends the first line and
// starts the second, and the cursor stays on the line it came from.
TEST(ViewerCursor, AWrapIsTheEndOfOneLineOrTheStartOfTheNext) {
    const std::string text = "aaaa bbbb cccc";
    using M = Motion;
    struct Case {
        std::vector<Step> steps;
        Place place;
        std::int32_t line;
        int x;
    };
    const Case cases[] = {
        {{{M::EndOfLine}}, {10, true}, 0, 10},
        {{{M::EndOfLine}, {M::EndOfLine}}, {10, true}, 0, 10},
        {{{M::EndOfLine}, {M::StartOfLine}}, {0, false}, 0, 0},
        {{{M::EndOfLine}, {M::NextCharacter}}, {11, false}, 1, 1},
        {{{M::EndOfLine}, {M::PreviousCharacter}}, {9, false}, 0, 9},
        {{{M::EndOfLine}, {M::NextCharacter}, {M::PreviousCharacter}}, {10, false}, 1, 0},
        {{{M::NextLine}}, {10, false}, 1, 0},
        {{{M::NextLine}, {M::StartOfLine}}, {10, false}, 1, 0},
        {{{M::NextLine}, {M::EndOfLine}}, {14, false}, 1, 4},  // the last line ends the text
        {{{M::EndOfLine}, {M::NextLine}}, {14, false}, 1, 4},
        {{{M::EndOfLine}, {M::NextLine}, {M::PreviousLine}}, {10, true}, 0, 10},
        {{{M::NextWord, false, 2}}, {10, false}, 1, 0},
        {{{M::EndOfLine, true}}, {10, true}, 0, 10},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CursorOn on(text, 10);
        Apply(on.cursor, cases[i].steps);
        EXPECT_EQ(on.cursor.CursorPlace(), cases[i].place) << "case " << i;
        EXPECT_EQ(on.cursor.CursorLine(), cases[i].line) << "case " << i;
        EXPECT_EQ(on.cursor.PointOf(on.cursor.CursorPlace()).x, cases[i].x) << "case " << i;
    }

    // A blank that overflows ends its line, and the cursor goes after it.
    CursorOn overflow("aaaaaaaaaa bb", 10);
    overflow.cursor.Move(Motion::EndOfLine, false, 3);
    EXPECT_EQ(overflow.cursor.CursorPlace(), (Place{11, true}));
    EXPECT_EQ(overflow.cursor.CursorLine(), 0);

    // A line break ends a line on its own: the place after it is the next line's.
    CursorOn broken("ab\ncd", 10);
    broken.cursor.Move(Motion::EndOfLine, false, 3);
    EXPECT_EQ(broken.cursor.CursorPlace(), (Place{2, false}));
    EXPECT_EQ(broken.cursor.CursorLine(), 0);
}

TEST(ViewerCursor, AWrapsPlaceFollowsTheLayoutToAnotherWidth) {
    CursorOn on("aaaa bbbb cccc", 10);
    on.cursor.Move(Motion::EndOfLine, false, 3);
    ASSERT_EQ(on.cursor.CursorPlace(), (Place{10, true}));

    const std::tuple<int, std::int32_t, int> widths[] = {
        {20, 0, 10},  // no wrap left: the middle of the one line
        {5, 1, 5},    // a wrap again, after "bbbb "
        {7, 1, 5},
        {10, 0, 10},
    };
    for (const auto& [width, line, x] : widths) {
        on.lines.Reset(on.text, on.widths, width);
        EXPECT_EQ(on.cursor.CursorLine(), line) << width;
        EXPECT_EQ(on.cursor.PointOf(on.cursor.CursorPlace()).x, x) << width;
    }

    // A long word broken at 10, then at every fourth character: 10 is
    // within the third line now, not at the end of the second.
    CursorOn word(std::string(15, 'x'), 10);
    word.cursor.Move(Motion::EndOfLine, false, 3);
    ASSERT_EQ(word.cursor.CursorPlace(), (Place{10, true}));
    word.lines.Reset(word.text, word.widths, 4);
    EXPECT_EQ(word.cursor.CursorLine(), 2);
    EXPECT_EQ(word.cursor.PointOf(word.cursor.CursorPlace()).x, 2);
    word.lines.Reset(word.text, word.widths, 5);
    EXPECT_EQ(word.cursor.CursorLine(), 1);
    EXPECT_EQ(word.cursor.PointOf(word.cursor.CursorPlace()).x, 5);
}

TEST(ViewerCursor, UpAndDownKeepTheXOfTheFirstVerticalMove) {
    using M = Motion;
    // Lines at 0, 9, 12 and 13; size 21.
    const std::string text = "abcdefgh\nab\n\nabcdefgh";
    struct Case {
        std::int64_t from;
        std::vector<Step> steps;
        std::int64_t cursor;
    };
    const Case cases[] = {
        {6, {{M::NextLine}}, 11},
        {6, {{M::NextLine, false, 2}}, 12},
        {6, {{M::NextLine, false, 3}}, 19},
        {6, {{M::NextLine, false, 3}, {M::PreviousLine, false, 3}}, 6},
        {6, {{M::NextLine, true, 3}}, 19},
        {6, {{M::NextLine}, {M::PreviousCharacter}, {M::NextLine, false, 2}}, 13 + 1},  // sideways forgets the x
        {6, {{M::NextLine}, {M::EndOfLine}, {M::NextLine, false, 2}}, 13 + 2},
        {6, {{M::NextLine, false, 4}}, 21},                             // past the last line: the end,
        {6, {{M::NextLine, false, 4}, {M::PreviousLine, false, 3}}, 6},  // and the x is still kept
        {19, {{M::PreviousLine, false, 4}}, 0},
        {19, {{M::PreviousLine, false, 4}, {M::NextLine, false, 3}}, 19},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CursorOn on(text, 100);
        on.cursor.SetCursor({cases[i].from, false}, false);
        Apply(on.cursor, cases[i].steps);
        EXPECT_EQ(on.cursor.Position(), cases[i].cursor) << "case " << i;
    }

    // The x is in pixels, not in characters.
    CharacterWidths widths = OnePixelEach();
    widths.advance['W'] = 4;
    CursorOn on("WWWW\niiiiiiiiii\nWWWW", 100, widths);
    on.cursor.SetCursor({2, false}, false);
    on.cursor.Move(Motion::NextLine, false, 3);
    EXPECT_EQ(on.cursor.Position(), 5 + 8);
    on.cursor.Move(Motion::NextLine, false, 3);
    EXPECT_EQ(on.cursor.Position(), 16 + 2);
}

TEST(ViewerCursor, PagesMoveAsManyLinesAndKeepTheX) {
    std::string text;  // ten lines "line N", 7 characters apart; size 69
    for (int i = 0; i < 10; ++i)
        text += (i ? "\nline " : "line ") + std::to_string(i);
    using M = Motion;
    struct Case {
        std::int64_t from;
        std::vector<Step> steps;
        std::int64_t cursor;
    };
    const Case cases[] = {
        {2, {{M::NextPage}}, 3 * 7 + 2},
        {2, {{M::NextPage, false, 3}}, 9 * 7 + 2},
        {2, {{M::NextPage, false, 4}}, 69},
        {2, {{M::NextPage, false, 4}, {M::PreviousPage}}, 6 * 7 + 2},
        {2, {{M::NextPage}, {M::NextLine}, {M::PreviousPage}}, 7 + 2},
        {7 * 7 + 4, {{M::PreviousPage, true}}, 4 * 7 + 4},
        {2 * 7 + 4, {{M::PreviousPage}}, 0},
        {69, {{M::PreviousPage}}, 6 * 7 + 6},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CursorOn on(text, 100);
        on.cursor.SetCursor({cases[i].from, false}, false);
        Apply(on.cursor, cases[i].steps, 3);
        EXPECT_EQ(on.cursor.Position(), cases[i].cursor) << "case " << i;
    }
    // Extending keeps the anchor across pages.
    CursorOn on(text, 100);
    Apply(on.cursor, {{M::NextPage, true, 2}}, 3);
    EXPECT_EQ(on.Selection(), std::make_pair(std::int64_t{0}, std::int64_t{6 * 7}));
}

TEST(ViewerCursor, ThePlaceAtAnXIsTheNearestOnThatLine) {
    // Lines "aaaa bbbb " (wrapped), "cc" (ended by LF), "dd"; size 15.
    CursorOn on("aaaa bbbb cc\ndd", 10);
    struct Case {
        std::int64_t line;
        int x;
        Place place;
    };
    const Case cases[] = {
        {0, 2, {2, false}},
        {0, -7, {0, false}},
        {0, 99, {10, true}},  // beyond a wrapped line's end: still on it
        {1, 0, {10, false}},
        {1, 99, {12, false}},  // beyond a line break: before it
        {2, 1, {14, false}},
        {2, 99, {15, false}},
        {-4, 3, {3, false}},  // lines beyond the text stand for its first and last
        {7, 1, {14, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(on.cursor.PlaceAt(c.line, c.x), c.place) << c.line << ", " << c.x;
        on.cursor.SetCursor(on.cursor.PlaceAt(c.line, c.x), false);
        EXPECT_EQ(on.cursor.CursorLine(), std::clamp<std::int64_t>(c.line, 0, 2)) << c.line << ", " << c.x;
    }
}

TEST(ViewerCursor, ADoubleClickSelectsARunAndADragGrowsItByRuns) {
    const std::string text = "alpha beta\r\ngamma delta\nepsilon";  // lines at 0, 12, 24; size 31
    struct Case {
        std::int64_t to;
        std::int64_t from, end, cursor;
    };
    const Case drags[] = {
        {14, 12, 17, 17},  // within the word: the word
        {20, 12, 23, 23},  // forward: to the end of the word reached
        {17, 12, 18, 18},  // onto the blank after it
        {12, 12, 17, 17},
        {8, 6, 17, 6},     // backward: from the start of the word reached, the first word kept
        {10, 6, 17, 6},    // at a line's end: the word before it
        {0, 0, 17, 0},
        {31, 12, 31, 31},
    };
    for (const Case& drag : drags) {
        CursorOn on(text, 100);
        on.cursor.SelectWord(14);
        EXPECT_EQ(on.Selection(), std::make_pair(std::int64_t{12}, std::int64_t{17}));
        EXPECT_EQ(on.cursor.Position(), 17);
        on.cursor.ExtendByWordsTo(drag.to);
        EXPECT_EQ(on.Selection(), std::make_pair(drag.from, drag.end)) << drag.to;
        EXPECT_EQ(on.cursor.Position(), drag.cursor) << drag.to;
    }

    // A drag goes back and forth from the same first word.
    CursorOn on(text, 100);
    on.cursor.SelectWord(20);
    on.cursor.ExtendByWordsTo(2);
    on.cursor.ExtendByWordsTo(26);
    EXPECT_EQ(on.Selection(), std::make_pair(std::int64_t{18}, std::int64_t{31}));

    // On an empty line: nothing selected, the cursor there.
    CursorOn empty("a\n\nb", 100);
    empty.cursor.SelectWord(2);
    EXPECT_EQ(empty.Selection(), std::make_pair(std::int64_t{2}, std::int64_t{2}));
}

TEST(ViewerCursor, SelectAllSetCursorAndResetKeepToTheText) {
    CursorOn on("aaaa bbbb cccc", 10);
    on.cursor.Move(Motion::EndOfLine, false, 3);
    on.cursor.SelectAll();
    EXPECT_EQ(on.cursor.Anchor(), 0);
    EXPECT_EQ(on.cursor.CursorPlace(), (Place{14, false}));
    EXPECT_TRUE(on.cursor.HasSelection());

    // Select all forgets the x kept for up and down.
    on.cursor.SetCursor({2, false}, false);
    on.cursor.Move(Motion::NextLine, false, 3);
    on.cursor.SelectAll();
    on.cursor.Move(Motion::PreviousLine, false, 3);
    EXPECT_EQ(on.cursor.Position(), 4);

    on.cursor.SetCursor({-5, false}, false);
    EXPECT_EQ(on.Selection(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    on.cursor.SetCursor({99, false}, true);
    EXPECT_EQ(on.Selection(), std::make_pair(std::int64_t{0}, std::int64_t{14}));
    EXPECT_EQ(on.cursor.Position(), 14);

    on.cursor.SetCursor({10, true}, false);
    on.cursor.Reset();
    EXPECT_EQ(on.cursor.CursorPlace(), Place{});
    EXPECT_FALSE(on.cursor.HasSelection());
    // Nor does the x of the text before last.
    on.cursor.SetCursor({2, false}, false);
    on.cursor.Move(Motion::NextLine, false, 3);
    on.cursor.Reset();
    on.cursor.Move(Motion::NextLine, false, 3);
    EXPECT_EQ(on.cursor.Position(), 10);

    // On an empty text every motion stays at 0.
    CursorOn empty("", 100);
    for (int motion = 0; motion <= static_cast<int>(Motion::EndOfText); ++motion) {
        empty.cursor.Move(static_cast<Motion>(motion), true, 3);
        EXPECT_EQ(empty.cursor.CursorPlace(), Place{}) << motion;
    }
    empty.cursor.SelectAll();
    EXPECT_FALSE(empty.cursor.HasSelection());
}

}  // namespace
