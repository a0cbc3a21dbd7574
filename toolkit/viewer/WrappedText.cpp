#include "toolkit/viewer/WrappedText.h"

#include <algorithm>

namespace toolkit {

namespace {

enum class Kind : std::uint8_t { Shown, Blank, Tab, LineFeed, CarriageReturn };

constexpr std::array<Kind, 256> kKinds = [] {
    std::array<Kind, 256> kinds{};
    kinds.fill(Kind::Shown);
    kinds[' '] = Kind::Blank;
    kinds['\t'] = Kind::Tab;
    kinds['\n'] = Kind::LineFeed;
    kinds['\r'] = Kind::CarriageReturn;
    return kinds;
}();

int NextTabStop(int x, int tabStop) { return (x / tabStop + 1) * tabStop; }

// Where the next line starts if a line break (CR LF, LF or CR) is at i; -1 if none is.
std::int64_t AfterBreak(const unsigned char* p, std::int64_t size, std::int64_t i) {
    if (i >= size)
        return -1;
    if (p[i] == '\n')
        return i + 1;
    if (p[i] == '\r')
        return i + 1 < size && p[i + 1] == '\n' ? i + 2 : i + 1;
    return -1;
}

}  // namespace

int WrappedText::Advance(unsigned char c, int x) const {
    switch (kKinds[c]) {
    case Kind::Tab:
        return NextTabStop(x, widths_->tabStop) - x;
    case Kind::LineFeed:
    case Kind::CarriageReturn:
        return 0;
    default:
        return widths_->advance[c];
    }
}

// The hot loop of every layout. Blanks, tabs and line breaks weigh so much
// in the step table that they overflow any line: an ordinary character
// costs one look-up, one addition and one compare.
LineSpan WrappedText::WrapFrom(std::int64_t start) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::int64_t size = Size();
    const int width = width_;

    int x = 0;
    std::int64_t wrapAt = -1;  // just after the last blank or tab of the line
    std::int64_t i = start;
    while (i < size) {
        // Eight at a time while they are ordinary and fit: the sum overflows
        // the line as soon as any of them is special.
        while (i + 8 <= size) {
            const unsigned char* q = p + i;
            const int sum = ((step_[q[0]] + step_[q[1]]) + (step_[q[2]] + step_[q[3]])) +
                            ((step_[q[4]] + step_[q[5]]) + (step_[q[6]] + step_[q[7]]));
            if (x + sum > width)
                break;
            x += sum;
            i += 8;
        }
        // Then one at a time over the eight that hold the overflow.
        for (const std::int64_t stop = std::min(i + 8, size); i < stop; ++i) {
            const unsigned char c = p[i];
            x += step_[c];
            if (x <= width)
                continue;
            if (step_[c] < kSpecial) {
                if (i == start)
                    continue;  // a line holds at least one character
                const std::int64_t end = wrapAt >= 0 ? wrapAt : i;
                return {start, end, end, false};
            }
            x -= step_[c];
            if (kKinds[c] == Kind::LineFeed || kKinds[c] == Kind::CarriageReturn)
                return {start, i, AfterBreak(p, size, i), true};
            x += Advance(c, x);
            wrapAt = i + 1;
            if (x > width) {
                // The blank stays here; a line break right after it is this line's.
                const std::int64_t broken = AfterBreak(p, size, i + 1);
                return broken >= 0 ? LineSpan{start, i + 1, broken, true} : LineSpan{start, i + 1, i + 1, false};
            }
        }
    }
    return {start, size, size, false};
}

void WrappedText::Reset(std::string_view text, const CharacterWidths& widths, int width, std::int32_t lineLimit) {
    text_ = text;
    widths_ = &widths;
    width_ = width;
    for (int c = 0; c < 256; ++c)
        step_[c] = kKinds[c] == Kind::Shown ? widths.advance[c] : kSpecial;
    kept_.assign(1, 0);

    std::int32_t count = 1;
    LineSpan line = WrapFrom(0);
    complete_ = true;
    while (!IsLast(line)) {
        if (count >= lineLimit) {
            complete_ = false;
            break;
        }
        if (count % kKeepEvery == 0)
            kept_.push_back(static_cast<std::uint32_t>(line.next));
        // Empty lines come in long runs in some files: take them at once.
        const std::int64_t start = line.next;
        const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
        if (start < Size() && (p[start] == '\n' || p[start] == '\r'))
            line = {start, start, AfterBreak(p, Size(), start), true};
        else
            line = WrapFrom(start);
        ++count;
    }
    lineCount_ = count;
}

LineSpan WrappedText::Line(std::int32_t index) const {
    index = std::clamp(index, 0, lineCount_ - 1);
    const std::size_t kept = static_cast<std::size_t>(index / kKeepEvery);
    LineSpan line = WrapFrom(kept_[kept]);
    for (std::int32_t i = static_cast<std::int32_t>(kept) * kKeepEvery; i < index; ++i)
        line = Following(line);
    return line;
}

std::int32_t WrappedText::LineOf(std::int64_t position) const {
    const auto after = std::upper_bound(kept_.begin(), kept_.end(), position,
                                        [](std::int64_t p, std::uint32_t start) { return p < start; });
    const auto kept = static_cast<std::int32_t>(after - kept_.begin()) - 1;
    std::int32_t index = kept * kKeepEvery;
    LineSpan line = WrapFrom(kept_[static_cast<std::size_t>(kept)]);
    while (!IsLast(line) && line.next <= position && index < lineCount_ - 1) {
        line = Following(line);
        ++index;
    }
    return index;
}

int WrappedText::XOf(const LineSpan& line, std::int64_t position) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    int x = 0;
    for (std::int64_t i = line.start; i < std::min(position, line.end); ++i)
        x += Advance(p[i], x);
    return x;
}

std::int64_t WrappedText::PositionAt(const LineSpan& line, int x) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    int left = 0;
    for (std::int64_t i = line.start; i < line.end; ++i) {
        const int advance = Advance(p[i], left);
        if (x < left + (advance + 1) / 2)
            return i;
        left += advance;
    }
    return line.end;
}

}  // namespace toolkit
