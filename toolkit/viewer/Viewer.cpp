#include "Viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace toolkit {

namespace {

constexpr int kMargin = 3;           // pixels left and right of the text
constexpr int kAutoScrollMs = 50;    // while a drag holds the mouse above or below
constexpr int kTabColumns = 8;       // tab stops, in average characters

constexpr bool IsLineBreak(unsigned char c) { return c == '\n' || c == '\r'; }
constexpr bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Codes without a picture of their own in Latin-1.
constexpr bool IsControl(unsigned char c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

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

}  // namespace

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MeasureFont();
    Relayout(0);
}

// ---- The text and its layout ----

void Viewer::SetText(std::string text) {
    if (text == text_)
        return;
    if (text.size() > kLargestText)
        throw std::length_error("The text is too large for the viewer");
    // The old text goes before the new one is laid out over it.
    text_ = std::move(text);
    anchor_ = cursor_ = 0;
    cursorAtLineEnd_ = false;
    goalX_ = -1;
    dragging_ = selectingWords_ = false;
    autoScroll_.stop();
    horizontalScrollBar()->setValue(0);
    Relayout(0);
}

// The widths of the 256 characters as this font draws them, and the glyph
// that stands for each. Every character is at least one pixel wide, so a
// line of a given width holds a bounded number of them.
void Viewer::MeasureFont() {
    const QFontMetrics metrics(font());
    lineHeight_ = std::max(metrics.lineSpacing(), 1);
    ascent_ = metrics.ascent();
    font_ = QRawFont::fromFont(font());

    widest_ = 1;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<unsigned char>(code);
        QChar shown = IsControl(c) ? QChar(0xFFFD) : QChar(code);
        int advance = 0;
        quint32 glyph = 0;
        if (font_.isValid()) {
            if (!font_.supportsCharacter(shown))
                shown = QLatin1Char('?');
            const QList<quint32> glyphs = font_.glyphIndexesForString(QString(shown));
            glyph = glyphs.value(0);
            if (!glyphs.isEmpty())
                advance = qRound(font_.advancesForGlyphIndexes(glyphs).value(0).x());
        }
        if (advance <= 0)
            advance = metrics.horizontalAdvance(shown);
        advance = std::clamp(advance, 1, 0xFFFF);
        glyphs_[code] = glyph;
        widths_.advance[code] = static_cast<std::uint16_t>(advance);
        if (!IsBlank(c) && !IsLineBreak(c))
            widest_ = std::max(widest_, advance);
    }
    widths_.tabStop = std::max(kTabColumns * metrics.averageCharWidth(), 1);
}

int Viewer::WrapWidth(int viewportWidth) const { return viewportWidth - 2 * kMargin; }

// Wraps the whole text at the width that the viewport will have, and
// decides the scroll bars on the way: the pass without the vertical bar
// stops as soon as the lines overflow the height, so a large text is
// wrapped once, at the narrower width.
void Viewer::Relayout(std::int64_t keepInView) {
    const QScopedValueRollback<bool> guard(relayingOut_, true);
    const QRect area = contentsRect();
    layoutArea_ = area.size();
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, verticalScrollBar());
    const int verticalBar = transient ? 0 : verticalScrollBar()->sizeHint().width();
    const int horizontalBar = transient ? 0 : horizontalScrollBar()->sizeHint().height();

    int width = area.width();
    bool horizontal = width < widest_ + 2 * kMargin;
    const int height = area.height() - (horizontal ? horizontalBar : 0);
    lines_.Reset(text_, widths_, WrapWidth(width), std::max(height / lineHeight_, 0));
    const bool vertical = !lines_.Complete();
    if (vertical) {
        width -= verticalBar;
        horizontal = width < widest_ + 2 * kMargin;
        lines_.Reset(text_, widths_, WrapWidth(width));
    }
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A style that gives its bars another width than they ask for.
    if (isVisible() && WrapWidth(viewport()->width()) != lines_.Width())
        lines_.Reset(text_, widths_, WrapWidth(viewport()->width()));

    UpdateScrollBars();
    verticalScrollBar()->setValue(lines_.LineOf(keepInView));
    viewport()->update();
}

void Viewer::UpdateScrollBars() {
    const int visible = VisibleLineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(lines_.LineCount() - visible, 0));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);

    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(widest_ + 2 * kMargin - viewport()->width(), 0));
    horizontal->setPageStep(std::max(viewport()->width(), 1));
    horizontal->setSingleStep(std::max(widest_ / 2, 1));
}

void Viewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The viewport also resizes when Relayout shows or hides a bar.
    if (relayingOut_)
        return;
    if (contentsRect().size() != layoutArea_) {
        Relayout(TopPosition());
        return;
    }
    if (WrapWidth(viewport()->width()) != lines_.Width()) {
        const std::int64_t top = TopPosition();
        lines_.Reset(text_, widths_, WrapWidth(viewport()->width()));
        verticalScrollBar()->setValue(lines_.LineOf(top));
    }
    UpdateScrollBars();
}

void Viewer::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        MeasureFont();
        Relayout(TopPosition());
    }
}

std::int64_t Viewer::TopPosition() const { return lines_.Line(FirstVisibleLine()).start; }

std::int32_t Viewer::FirstVisibleLine() const { return verticalScrollBar()->value(); }

std::int32_t Viewer::VisibleLineCount() const { return std::max(viewport()->height() / lineHeight_, 1); }

QString Viewer::LineText(std::int32_t line) const {
    const LineSpan span = lines_.Line(line);
    return QString::fromLatin1(text_.data() + span.start, static_cast<qsizetype>(span.end - span.start));
}

// ---- Drawing ----

void Viewer::scrollContentsBy(int, int) { viewport()->update(); }

void Viewer::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));

    const int left = kMargin - horizontalScrollBar()->value();
    const int bottom = viewport()->height();
    const std::int32_t first = FirstVisibleLine();
    LineSpan line = lines_.Line(first);
    for (int top = 0; top < bottom; top += lineHeight_) {
        PaintLine(painter, line, left, top);
        if (lines_.IsLast(line))
            break;
        line = lines_.Following(line);
    }

    if (hasFocus())
        painter.fillRect(RectOf({cursor_, cursorAtLineEnd_}), palette().color(QPalette::Text));
}

QRect Viewer::PositionRect(std::int64_t position) const {
    return RectOf({std::clamp<std::int64_t>(position, 0, Size()), false});
}

QRect Viewer::RectOf(Place place) const {
    const std::int32_t line = LineOf(place);
    const int x = kMargin - horizontalScrollBar()->value() + lines_.XOf(lines_.Line(line), place.position);
    // Far from the view the place is only above or below it.
    const std::int64_t y = (std::int64_t{line} - FirstVisibleLine()) * lineHeight_;
    return QRect(x, static_cast<int>(std::clamp<std::int64_t>(y, INT_MIN / 2, INT_MAX / 2)), 1, lineHeight_);
}

// One line: the selection's background, then the glyphs of the characters
// that fall within the viewport, selected ones in their own colour.
void Viewer::PaintLine(QPainter& painter, const LineSpan& line, int left, int top) {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::int64_t selectedFrom = std::max(SelectionStart(), line.start);
    const std::int64_t selectedTo = std::min(SelectionEnd(), line.end);
    const int right = viewport()->width();
    const int baseline = top + ascent_;

    QList<quint32> glyphs[2];
    QList<QPointF> positions[2];
    int selectionLeft = -1;
    int selectionRight = -1;
    int x = 0;
    for (std::int64_t i = line.start; i < line.end; ++i) {
        const unsigned char c = p[i];
        const int advance = lines_.Advance(c, x);
        const bool selected = i >= selectedFrom && i < selectedTo;
        if (selected && selectionLeft < 0)
            selectionLeft = x;
        if (selected)
            selectionRight = x + advance;
        if (!IsBlank(c) && left + x + advance > 0 && left + x < right) {
            glyphs[selected].append(glyphs_[c]);
            positions[selected].append(QPointF(left + x, baseline));
        }
        x += advance;
        if (left + x >= right)
            break;
    }
    // A selected line break shows as a blank's width after the line.
    if (line.hardBreak && SelectionStart() <= line.end && SelectionEnd() > line.end) {
        if (selectionLeft < 0)
            selectionLeft = x;
        selectionRight = x + widths_.advance[' '];
    }
    if (selectionLeft >= 0)
        painter.fillRect(QRect(left + selectionLeft, top, selectionRight - selectionLeft, lineHeight_),
                         palette().color(QPalette::Highlight));

    if (!font_.isValid())
        return;
    const QColor colours[2] = {palette().color(QPalette::Text), palette().color(QPalette::HighlightedText)};
    for (int selected = 0; selected < 2; ++selected) {
        if (glyphs[selected].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(font_);
        run.setGlyphIndexes(glyphs[selected]);
        run.setPositions(positions[selected]);
        painter.setPen(colours[selected]);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

void Viewer::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void Viewer::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- The cursor and the selection ----

std::int32_t Viewer::LineOf(Place place) const {
    const std::int32_t line = lines_.LineOf(place.position);
    if (place.atLineEnd && line > 0) {
        const LineSpan before = lines_.Line(line - 1);
        if (!before.hardBreak && before.next == place.position)
            return line - 1;
    }
    return line;
}

std::int32_t Viewer::CursorLine() const { return LineOf({cursor_, cursorAtLineEnd_}); }

Viewer::Place Viewer::PlaceAt(QPoint point) const {
    const int row = static_cast<int>(std::floor(static_cast<double>(point.y()) / lineHeight_));
    const std::int64_t index = std::clamp<std::int64_t>(std::int64_t{FirstVisibleLine()} + row, 0, LineCount() - 1);
    const LineSpan line = lines_.Line(static_cast<std::int32_t>(index));
    const std::int64_t position = lines_.PositionAt(line, point.x() - kMargin + horizontalScrollBar()->value());
    return {position, position == line.end && !line.hardBreak && !lines_.IsLast(line)};
}

Viewer::Place Viewer::Moved(Motion motion) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::int64_t size = Size();
    std::int64_t at = cursor_;
    switch (motion) {
    case Motion::NextCharacter:
        if (at < size)
            at += (p[at] == '\r' && at + 1 < size && p[at + 1] == '\n') ? 2 : 1;
        return {at, false};
    case Motion::PreviousCharacter:
        if (at > 0)
            at -= (p[at - 1] == '\n' && at >= 2 && p[at - 2] == '\r') ? 2 : 1;
        return {at, false};
    case Motion::NextWord: {
        if (at < size && ClassOf(p[at]) != CharacterClass::Blank && ClassOf(p[at]) != CharacterClass::Break)
            at = WordAround(at).second;
        while (at < size && (IsBlank(p[at]) || IsLineBreak(p[at])))
            ++at;
        return {at, false};
    }
    case Motion::PreviousWord:
        while (at > 0 && (IsBlank(p[at - 1]) || IsLineBreak(p[at - 1])))
            --at;
        if (at > 0)
            at = WordAround(at - 1).first;
        return {at, false};
    case Motion::StartOfLine:
        return {lines_.Line(CursorLine()).start, false};
    case Motion::EndOfLine: {
        const LineSpan line = lines_.Line(CursorLine());
        return {line.end, !line.hardBreak && !lines_.IsLast(line)};
    }
    case Motion::StartOfText:
        return {0, false};
    case Motion::EndOfText:
        return {size, false};
    case Motion::NextLine:
    case Motion::PreviousLine:
    case Motion::NextPage:
    case Motion::PreviousPage: {
        const std::int32_t step =
            (motion == Motion::NextLine || motion == Motion::PreviousLine) ? 1 : VisibleLineCount();
        const bool down = motion == Motion::NextLine || motion == Motion::NextPage;
        const std::int32_t from = CursorLine();
        const std::int64_t target = std::int64_t{from} + (down ? step : -step);
        // Past the first or the last line the cursor goes to the text's end.
        if (target < 0)
            return {0, false};
        if (target >= LineCount())
            return {size, false};
        const LineSpan line = lines_.Line(static_cast<std::int32_t>(target));
        const std::int64_t position = lines_.PositionAt(line, goalX_);
        return {position, position == line.end && !line.hardBreak && !lines_.IsLast(line)};
    }
    }
    return {at, false};
}

void Viewer::MoveCursor(Motion motion, bool extend) {
    // Without Shift, a left or right arrow first ends a selection at its side.
    if (!extend && anchor_ != cursor_ && (motion == Motion::NextCharacter || motion == Motion::PreviousCharacter)) {
        SetCursor({motion == Motion::NextCharacter ? SelectionEnd() : SelectionStart(), false}, false);
        return;
    }
    const bool page = motion == Motion::NextPage || motion == Motion::PreviousPage;
    const bool vertical = page || motion == Motion::NextLine || motion == Motion::PreviousLine;
    if (vertical && goalX_ < 0)
        goalX_ = lines_.XOf(lines_.Line(CursorLine()), cursor_);
    const int goal = goalX_;

    const Place place = Moved(motion);
    // A page moves the view as far as the cursor.
    if (page)
        verticalScrollBar()->setValue(FirstVisibleLine() + LineOf(place) - CursorLine());
    SetCursor(place, extend);
    if (vertical)
        goalX_ = goal;
}

void Viewer::SetCursor(Place place, bool extend) {
    cursor_ = std::clamp<std::int64_t>(place.position, 0, Size());
    cursorAtLineEnd_ = place.atLineEnd;
    if (!extend)
        anchor_ = cursor_;
    goalX_ = -1;
    EnsureCursorVisible();
    viewport()->update();
}

void Viewer::EnsureCursorVisible() {
    const std::int32_t line = CursorLine();
    const std::int32_t first = FirstVisibleLine();
    const std::int32_t visible = VisibleLineCount();
    if (line < first)
        verticalScrollBar()->setValue(line);
    else if (line >= first + visible)
        verticalScrollBar()->setValue(line - visible + 1);

    const int x = lines_.XOf(lines_.Line(line), cursor_) + kMargin;
    QScrollBar* horizontal = horizontalScrollBar();
    if (x < horizontal->value())
        horizontal->setValue(x - kMargin);
    else if (x >= horizontal->value() + viewport()->width())
        horizontal->setValue(x - viewport()->width() + 1);
}

std::pair<std::int64_t, std::int64_t> Viewer::WordAround(std::int64_t position) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::int64_t size = Size();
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

void Viewer::SelectAll() {
    anchor_ = 0;
    cursor_ = Size();
    cursorAtLineEnd_ = false;
    goalX_ = -1;
    viewport()->update();
}

QString Viewer::SelectedText() const {
    const std::int64_t from = SelectionStart();
    return QString::fromLatin1(text_.data() + from, static_cast<qsizetype>(SelectionEnd() - from));
}

void Viewer::CopySelection() const {
    if (anchor_ != cursor_)
        QApplication::clipboard()->setText(SelectedText());
}

// ---- Keyboard and mouse ----

void Viewer::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        CopySelection();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    struct Key {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Motion motion;
    };
    static constexpr Key kKeys[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextCharacter},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousCharacter},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::PreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::NextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::PreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::PreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::StartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::EndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Motion::StartOfText},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::EndOfText},
    };
    for (const Key& key : kKeys) {
        if (event->matches(key.move) || event->matches(key.select)) {
            MoveCursor(key.motion, event->matches(key.select));
            return;
        }
    }
    event->ignore();
}

void Viewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    selectingWords_ = false;
    lastMouse_ = event->position().toPoint();
    SetCursor(PlaceAt(lastMouse_), event->modifiers() & Qt::ShiftModifier);
}

void Viewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    selectingWords_ = true;
    lastMouse_ = event->position().toPoint();
    wordSelected_ = WordAround(PlaceAt(lastMouse_).position);
    anchor_ = wordSelected_.first;
    SetCursor({wordSelected_.second, false}, true);
}

void Viewer::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    lastMouse_ = event->position().toPoint();
    ExtendSelectionTo(lastMouse_);
    // Above or below the text, the view scrolls on by itself.
    const bool outside = lastMouse_.y() < 0 || lastMouse_.y() >= viewport()->height();
    if (outside && !autoScroll_.isActive())
        autoScroll_.start(kAutoScrollMs, this);
    else if (!outside)
        autoScroll_.stop();
}

void Viewer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    autoScroll_.stop();
}

void Viewer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The cursor goes to the line under the mouse, beyond the view, and the
    // view follows it: the farther the mouse, the faster.
    ExtendSelectionTo(lastMouse_);
}

void Viewer::ExtendSelectionTo(QPoint point) {
    const Place place = PlaceAt(point);
    if (!selectingWords_) {
        SetCursor(place, true);
        return;
    }
    // After a double click the selection grows by whole words.
    const auto [from, to] = WordAround(place.position);
    if (place.position < wordSelected_.first) {
        anchor_ = wordSelected_.second;
        SetCursor({from, false}, true);
    } else {
        anchor_ = wordSelected_.first;
        SetCursor({std::max(to, wordSelected_.second), false}, true);
    }
}

}  // namespace toolkit
