#include "toolkit/viewer/Viewer.h"

#include "toolkit/shell/ErrorBox.h"
#include "windowstate/SharedState.h"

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

// The keys of each motion: one moves the cursor, the other extends the selection.
struct KeyBinding {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    TextCursor::Motion motion;
};
using M = TextCursor::Motion;
constexpr KeyBinding kKeyBindings[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, M::NextCharacter},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, M::PreviousCharacter},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, M::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, M::PreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, M::NextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, M::PreviousLine},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, M::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, M::PreviousPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, M::StartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, M::EndOfLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, M::StartOfText},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, M::EndOfText},
};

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
    if (text.size() > static_cast<std::size_t>(windowstate::kLargestLoadableFile))  // positions count in 32 bits
        throw std::length_error("The text is too large for the viewer");
    // The old text goes before the new one is laid out over it.
    text_ = std::move(text);
    cursor_.Reset();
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
        painter.fillRect(RectOf(cursor_.CursorPlace()), palette().color(QPalette::Text));
}

QRect Viewer::PositionRect(std::int64_t position) const {
    return RectOf({std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(text_.size())), false});
}

QRect Viewer::RectOf(Place place) const {
    const TextCursor::Point point = cursor_.PointOf(place);
    const int x = kMargin - horizontalScrollBar()->value() + point.x;
    // Far from the view the place is only above or below it.
    const std::int64_t y = (std::int64_t{point.line} - FirstVisibleLine()) * lineHeight_;
    return QRect(x, static_cast<int>(std::clamp<std::int64_t>(y, INT_MIN / 2, INT_MAX / 2)), 1, lineHeight_);
}

// One line's glyphs within the viewport, plain and selected apart, and the
// selection's extent along the line.
struct Viewer::LineGlyphs {
    QList<quint32> glyphs[2];
    QList<QPointF> positions[2];
    int selectionLeft = -1;
    int selectionRight = -1;
};

// The selection's background, then the glyphs, selected ones in their own colour.
void Viewer::PaintLine(QPainter& painter, const LineSpan& line, int left, int top) {
    const LineGlyphs shown = LayOutGlyphs(line, left, top);
    if (shown.selectionLeft >= 0)
        painter.fillRect(QRect(left + shown.selectionLeft, top, shown.selectionRight - shown.selectionLeft, lineHeight_),
                         palette().color(QPalette::Highlight));

    if (!font_.isValid())
        return;
    const QColor colours[2] = {palette().color(QPalette::Text), palette().color(QPalette::HighlightedText)};
    for (int selected = 0; selected < 2; ++selected) {
        if (shown.glyphs[selected].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(font_);
        run.setGlyphIndexes(shown.glyphs[selected]);
        run.setPositions(shown.positions[selected]);
        painter.setPen(colours[selected]);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

Viewer::LineGlyphs Viewer::LayOutGlyphs(const LineSpan& line, int left, int top) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::int64_t selectedFrom = std::max(SelectionStart(), line.start);
    const std::int64_t selectedTo = std::min(SelectionEnd(), line.end);
    const int right = viewport()->width();
    const int baseline = top + ascent_;

    LineGlyphs shown;
    int x = 0;
    for (std::int64_t i = line.start; i < line.end; ++i) {
        const unsigned char c = p[i];
        const int advance = lines_.Advance(c, x);
        const bool selected = i >= selectedFrom && i < selectedTo;
        if (selected && shown.selectionLeft < 0)
            shown.selectionLeft = x;
        if (selected)
            shown.selectionRight = x + advance;
        if (!IsBlank(c) && left + x + advance > 0 && left + x < right) {
            shown.glyphs[selected].append(glyphs_[c]);
            shown.positions[selected].append(QPointF(left + x, baseline));
        }
        x += advance;
        if (left + x >= right)
            break;
    }
    // A selected line break shows as a blank's width after the line.
    if (line.hardBreak && SelectionStart() <= line.end && SelectionEnd() > line.end) {
        if (shown.selectionLeft < 0)
            shown.selectionLeft = x;
        shown.selectionRight = x + widths_.advance[' '];
    }
    return shown;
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

Viewer::Place Viewer::PlaceAt(QPoint point) const {
    const int row = static_cast<int>(std::floor(static_cast<double>(point.y()) / lineHeight_));
    return cursor_.PlaceAt(std::int64_t{FirstVisibleLine()} + row, point.x() - kMargin + horizontalScrollBar()->value());
}

void Viewer::MoveCursor(Motion motion, bool extend) {
    const bool page = motion == Motion::NextPage || motion == Motion::PreviousPage;
    const std::int32_t before = page ? cursor_.CursorLine() : 0;
    cursor_.Move(motion, extend, VisibleLineCount());
    // A page moves the view as far as the cursor.
    if (page)
        verticalScrollBar()->setValue(FirstVisibleLine() + cursor_.CursorLine() - before);
    ShowCursor();
}

void Viewer::ExtendSelectionTo(QPoint point) {
    const Place place = PlaceAt(point);
    if (selectingWords_)
        cursor_.ExtendByWordsTo(place.position);
    else
        cursor_.SetCursor(place, true);
    ShowCursor();
}

// After the cursor moved: into view, and drawn where it went.
void Viewer::ShowCursor() {
    EnsureCursorVisible();
    viewport()->update();
}

void Viewer::EnsureCursorVisible() {
    const TextCursor::Point cursor = cursor_.PointOf(cursor_.CursorPlace());
    const std::int32_t first = FirstVisibleLine();
    const std::int32_t visible = VisibleLineCount();
    if (cursor.line < first)
        verticalScrollBar()->setValue(cursor.line);
    else if (cursor.line >= first + visible)
        verticalScrollBar()->setValue(cursor.line - visible + 1);

    const int x = cursor.x + kMargin;
    QScrollBar* horizontal = horizontalScrollBar();
    if (x < horizontal->value())
        horizontal->setValue(x - kMargin);
    else if (x >= horizontal->value() + viewport()->width())
        horizontal->setValue(x - viewport()->width() + 1);
}

void Viewer::SelectAll() {
    cursor_.SelectAll();
    viewport()->update();
}

QString Viewer::SelectedText() const {
    const std::int64_t from = SelectionStart();
    return QString::fromLatin1(text_.data() + from, static_cast<qsizetype>(SelectionEnd() - from));
}

void Viewer::CopySelection() const {
    if (cursor_.HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

// ---- Keyboard and mouse ----

// Each handler runs behind the error boundary: copying a large selection
// can run out of memory, and that must end in the error box, not the program.

void Viewer::keyPressEvent(QKeyEvent* event) {
    RunHandler([&] {
        if (event == QKeySequence::Copy) {
            CopySelection();
            return;
        }
        if (event == QKeySequence::SelectAll) {
            SelectAll();
            return;
        }
        for (const KeyBinding& key : kKeyBindings) {
            if (event->matches(key.move) || event->matches(key.select)) {
                MoveCursor(key.motion, event->matches(key.select));
                return;
            }
        }
        event->ignore();
    });
}

void Viewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    RunHandler([&] {
        dragging_ = true;
        selectingWords_ = false;
        lastMouse_ = event->position().toPoint();
        cursor_.SetCursor(PlaceAt(lastMouse_), event->modifiers() & Qt::ShiftModifier);
        ShowCursor();
    });
}

void Viewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    RunHandler([&] {
        dragging_ = true;
        selectingWords_ = true;
        lastMouse_ = event->position().toPoint();
        cursor_.SelectWord(PlaceAt(lastMouse_).position);
        ShowCursor();
    });
}

void Viewer::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    RunHandler([&] {
        lastMouse_ = event->position().toPoint();
        ExtendSelectionTo(lastMouse_);
        // Above or below the text, the view scrolls on by itself.
        const bool outside = lastMouse_.y() < 0 || lastMouse_.y() >= viewport()->height();
        if (outside && !autoScroll_.isActive())
            autoScroll_.start(kAutoScrollMs, this);
        else if (!outside)
            autoScroll_.stop();
    });
}

void Viewer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    RunHandler([&] {
        dragging_ = false;
        autoScroll_.stop();
    });
}

void Viewer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The cursor goes to the line under the mouse, beyond the view, and the
    // view follows it: the farther the mouse, the faster.
    RunHandler([&] { ExtendSelectionTo(lastMouse_); });
}

}  // namespace toolkit
