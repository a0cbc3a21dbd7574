#pragma once

// The viewer's cursor and selection over a wrapped text, and how keys and
// the mouse move them; nothing here draws or knows of a widget.
//
// The selection runs from an anchor to the cursor, both positions between
// characters (0 to the text's size). Where a line wraps, one position is
// both the end of that line and the start of the next, so the cursor's place
// also says which of the two lines shows it. Up and down keep the x the
// cursor had before the first of them, so that it comes back to its column
// after a shorter line.

#include "toolkit/viewer/WrappedText.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace toolkit {

class TextCursor {
public:
    enum class Motion {
        NextCharacter,
        PreviousCharacter,
        NextWord,
        PreviousWord,
        NextLine,
        PreviousLine,
        NextPage,
        PreviousPage,
        StartOfLine,
        EndOfLine,
        StartOfText,
        EndOfText,
    };

    struct Place {
        std::int64_t position = 0;
        bool atLineEnd = false;  // where a line wraps: on the line above, not the next
        bool operator==(const Place&) const = default;
    };

    // Where a place shows: its line, and its x in that line in pixels.
    struct Point {
        std::int32_t line = 0;
        int x = 0;
    };

    // The layout holds the text and the widths, and must outlive the cursor.
    // It may be laid out again at another width; after another text, Reset().
    explicit TextCursor(const WrappedText& lines) : lines_(lines) {}

    // At the text's start, nothing selected.
    void Reset();

    Place CursorPlace() const { return cursor_; }
    std::int64_t Position() const { return cursor_.position; }
    std::int64_t Anchor() const { return anchor_; }
    std::int64_t SelectionStart() const { return std::min(anchor_, cursor_.position); }
    std::int64_t SelectionEnd() const { return std::max(anchor_, cursor_.position); }
    bool HasSelection() const { return anchor_ != cursor_.position; }

    std::int32_t LineOf(Place place) const;
    std::int32_t CursorLine() const { return LineOf(cursor_); }
    Point PointOf(Place place) const;
    // The place nearest to an x on a line; a line before the first or after
    // the last stands for that one.
    Place PlaceAt(std::int64_t line, int x) const;

    // With extend the anchor stays where it is, so the selection grows or
    // shrinks; without, nothing is selected after the move. A page is
    // pageLines lines.
    void Move(Motion motion, bool extend, std::int32_t pageLines);
    // Also where the mouse puts it; the position is clamped to the text.
    void SetCursor(Place place, bool extend);
    void SelectAll();

    // The run around a position that a double click selects: letters and
    // digits, blanks, or other signs. Empty on an empty line.
    std::pair<std::int64_t, std::int64_t> WordAround(std::int64_t position) const;
    // A double click, and a drag after it, which grows the selection by
    // whole runs and always keeps the first one.
    void SelectWord(std::int64_t position);
    void ExtendByWordsTo(std::int64_t position);

private:
    std::int64_t Size() const { return static_cast<std::int64_t>(lines_.Text().size()); }
    Place EndOf(const LineSpan& line) const;
    Place Moved(Motion motion, std::int32_t pageLines) const;
    Place LinesAway(std::int64_t lines) const;
    std::int64_t NextWordStart(std::int64_t position) const;
    std::int64_t PreviousWordStart(std::int64_t position) const;

    const WrappedText& lines_;
    std::int64_t anchor_ = 0;
    Place cursor_;
    int goalX_ = -1;  // while moving up and down; -1 otherwise
    std::pair<std::int64_t, std::int64_t> word_;  // the double click's
};

}  // namespace toolkit
