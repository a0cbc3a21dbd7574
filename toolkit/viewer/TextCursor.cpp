#include "toolkit/viewer/TextCursor.h"

#include <array>

namespace toolkit {

namespace {

using Motion = TextCursor::Motion;

constexpr bool IsLineBreak(unsigned char c) { return c == '\n' || c == '\r'; }
constexpr bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Letters and digits of Latin-1, and the underscore, make up words.
constexpr bool IsWordCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == 0xAA ||
           c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// What a double click selects a run of: words, blanks, or other signs. A
// table, since a run may be as long as the whole text.
enum class CharacterClass : std::uint8_t { Word, Blank, Break, Other };
constexpr std::array<CharacterClass, 256> kClasses = [] {
    std::array<CharacterClass, 256> classes{};
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<unsigned char>(code);
        classes[code] = IsWordCharacter(c) ? CharacterClass::Word
                        : IsBlank(c)       ? CharacterClass::Blank
                        : IsLineBreak(c)   ? CharacterClass::Break
                                           : CharacterClass::Other;
    }
    return classes;
}();
CharacterClass ClassOf(unsigned char c) { return kClasses[c]; }

bool IsVertical(Motion motion) {
    return motion == Motion::NextLine || motion == Motion::PreviousLine || motion == Motion::NextPage ||
           motion == Motion::PreviousPage;
}

}  // namespace

void TextCursor::Reset() {
    anchor_ = 0;
    cursor_ = {};
    goalX_ = -1;
    word_ = {};
}

std::int32_t TextCursor::LineOf(Place place) const {
    const std::int32_t line = lines_.LineOf(place.position);
    if (place.atLineEnd && line > 0) {
        // Only while the line above still wraps there: a new width may have moved its end.
        const LineSpan before = lines_.Line(line - 1);
        if (!before.hardBreak && before.next == place.position)
            return line - 1;
    }
    return line;
}

TextCursor::Point TextCursor::PointOf(Place place) const {
    const std::int32_t line = LineOf(place);
    return {line, lines_.XOf(lines_.Line(line), place.position)};
}

TextCursor::Place TextCursor::EndOf(const LineSpan& line) const {
    return {line.end, !line.hardBreak && !lines_.IsLast(line)};
}

TextCursor::Place TextCursor::PlaceAt(std::int64_t line, int x) const {
    const auto index = static_cast<std::int32_t>(std::clamp<std::int64_t>(line, 0, lines_.LineCount() - 1));
    const LineSpan span = lines_.Line(index);
    const std::int64_t position = lines_.PositionAt(span, x);
    return position == span.end ? EndOf(span) : Place{position, false};
}

void TextCursor::Move(Motion motion, bool extend, std::int32_t pageLines) {
    // Without extending, a left or right arrow first ends a selection at its side.
    const bool sideways = motion == Motion::NextCharacter || motion == Motion::PreviousCharacter;
    if (!extend && HasSelection() && sideways) {
        SetCursor({motion == Motion::NextCharacter ? SelectionEnd() : SelectionStart(), false}, false);
        return;
    }
    const bool vertical = IsVertical(motion);
    if (vertical && goalX_ < 0)
        goalX_ = PointOf(cursor_).x;
    const int goal = goalX_;
    SetCursor(Moved(motion, pageLines), extend);
    if (vertical)
        goalX_ = goal;
}

TextCursor::Place TextCursor::Moved(Motion motion, std::int32_t pageLines) const {
    const auto* p = reinterpret_cast<const unsigned char*>(lines_.Text().data());
    const std::int64_t size = Size();
    const std::int64_t at = cursor_.position;
    switch (motion) {
    case Motion::NextCharacter:  // CR LF is one step
        if (at == size)
            return {at, false};
        return {at + ((p[at] == '\r' && at + 1 < size && p[at + 1] == '\n') ? 2 : 1), false};
    case Motion::PreviousCharacter:
        if (at == 0)
            return {at, false};
        return {at - ((p[at - 1] == '\n' && at >= 2 && p[at - 2] == '\r') ? 2 : 1), false};
    case Motion::NextWord:
        return {NextWordStart(at), false};
    case Motion::PreviousWord:
        return {PreviousWordStart(at), false};
    case Motion::NextLine:
        return LinesAway(1);
    case Motion::PreviousLine:
        return LinesAway(-1);
    case Motion::NextPage:
        return LinesAway(pageLines);
    case Motion::PreviousPage:
        return LinesAway(-std::int64_t{pageLines});
    case Motion::StartOfLine:
        return {lines_.Line(CursorLine()).start, false};
    case Motion::EndOfLine:
        return EndOf(lines_.Line(CursorLine()));
    case Motion::StartOfText:
        return {0, false};
    case Motion::EndOfText:
        return {size, false};
    }
    return cursor_;
}

// At the kept x; past the first or the last line, the text's start or end.
TextCursor::Place TextCursor::LinesAway(std::int64_t lines) const {
    const std::int64_t target = std::int64_t{CursorLine()} + lines;
    if (target < 0)
        return {0, false};
    if (target >= lines_.LineCount())
        return {Size(), false};
    return PlaceAt(target, goalX_);
}

// Past the run the position is in (unless that is blanks or a line break),
// then past the blanks and line breaks that follow.
std::int64_t TextCursor::NextWordStart(std::int64_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(lines_.Text().data());
    const std::int64_t size = Size();
    if (at < size && !IsBlank(p[at]) && !IsLineBreak(p[at]))
        at = WordAround(at).second;
    while (at < size && (IsBlank(p[at]) || IsLineBreak(p[at])))
        ++at;
    return at;
}

std::int64_t TextCursor::PreviousWordStart(std::int64_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(lines_.Text().data());
    while (at > 0 && (IsBlank(p[at - 1]) || IsLineBreak(p[at - 1])))
        --at;
    return at > 0 ? WordAround(at - 1).first : at;
}

void TextCursor::SetCursor(Place place, bool extend) {
    cursor_ = {std::clamp<std::int64_t>(place.position, 0, Size()), place.atLineEnd};
    if (!extend)
        anchor_ = cursor_.position;
    goalX_ = -1;
}

void TextCursor::SelectAll() {
    anchor_ = 0;
    cursor_ = {Size(), false};
    goalX_ = -1;
}

std::pair<std::int64_t, std::int64_t> TextCursor::WordAround(std::int64_t position) const {
    const auto* p = reinterpret_cast<const unsigned char*>(lines_.Text().data());
    const std::int64_t size = Size();
    // At a line break or the text's end, the run before it.
    std::int64_t i = position;
    if (i >= size || IsLineBreak(p[i])) {
        if (i == 0 || IsLineBreak(p[i - 1]))
            return {position, position};
        --i;
    }
    const CharacterClass kind = ClassOf(p[i]);
    std::int64_t from = i;
    std::int64_t to = i + 1;
    while (from > 0 && ClassOf(p[from - 1]) == kind)
        --from;
    while (to < size && ClassOf(p[to]) == kind)
        ++to;
    return {from, to};
}

void TextCursor::SelectWord(std::int64_t position) {
    word_ = WordAround(position);
    anchor_ = word_.first;
    SetCursor({word_.second, false}, true);
}

// From the far end of the first run to the near end of the one reached;
// within the first run, that run.
void TextCursor::ExtendByWordsTo(std::int64_t position) {
    const auto [from, to] = WordAround(position);
    if (position < word_.first) {
        anchor_ = word_.second;
        SetCursor({from, false}, true);
    } else {
        anchor_ = word_.first;
        SetCursor({to, false}, true);
    }
}

}  // namespace toolkit
