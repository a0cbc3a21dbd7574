#pragma once

// Where the viewer's lines start: a text of 8-bit characters wrapped at a
// width in pixels, each character as wide as a table of 256 says.
//
// CR LF, LF and CR end a line. A line wraps after the last blank or tab
// that fits; a word wider than the line breaks where it overflows; a blank
// that overflows stays at the end of its line. Every line but an empty one
// holds at least one character, so each has a start after the one before.
//
// One pass over the text finds every line but keeps only the start of every
// 64th: any line is found again from the nearest kept start, and memory
// stays small even for a text of nothing but line breaks.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace toolkit {

// How the characters are laid out, in pixels.
struct CharacterWidths {
    std::array<std::uint16_t, 256> advance{};  // at least 1 for every shown character
    int tabStop = 80;                          // tabs move to the next multiple of this
};

// One line: characters start to end are shown; next is where the following
// line starts, after the line break if the line ends in one.
struct LineSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t next = 0;
    bool hardBreak = false;  // ended by CR LF, LF or CR
};

class WrappedText {
public:
    static constexpr std::int32_t kKeepEvery = 64;

    // Lays the text out at a width. With a line limit the pass stops once it
    // has found more lines than that: Complete() then tells it stopped. The
    // text and widths are not copied and must stay while they are used.
    void Reset(std::string_view text, const CharacterWidths& widths, int width,
               std::int32_t lineLimit = INT32_MAX);

    std::string_view Text() const { return text_; }
    bool Complete() const { return complete_; }
    std::int32_t LineCount() const { return lineCount_; }
    int Width() const { return width_; }

    LineSpan Line(std::int32_t index) const;
    LineSpan Following(const LineSpan& line) const { return WrapFrom(line.next); }
    bool IsLast(const LineSpan& line) const { return !line.hardBreak && line.next == Size(); }

    // The line that shows a position. A position where a line wraps shows
    // at the start of the following line.
    std::int32_t LineOf(std::int64_t position) const;

    // Within a line: the x of a position, and the position nearest to an x.
    int XOf(const LineSpan& line, std::int64_t position) const;
    std::int64_t PositionAt(const LineSpan& line, int x) const;

    // The advance of character c when it starts at x (tabs depend on x).
    int Advance(unsigned char c, int x) const;

private:
    std::int64_t Size() const { return static_cast<std::int64_t>(text_.size()); }
    LineSpan WrapFrom(std::int64_t start) const;

    // Far more than any line is wide; eight of them still fit in an int.
    static constexpr int kSpecial = 1 << 24;

    std::string_view text_;
    const CharacterWidths* widths_ = nullptr;
    std::array<int, 256> step_{};
    int width_ = 0;
    std::vector<std::uint32_t> kept_{0};  // start of lines 0, 64, 128...
    std::int32_t lineCount_ = 1;
    bool complete_ = true;
};

}  // namespace toolkit
