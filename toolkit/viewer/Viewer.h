#pragma once

// The viewer: a read-only text of 8-bit characters, each byte shown as the
// Latin-1 character of the same code (control codes as a replacement mark),
// lines wrapped at the viewer's width, CR LF, LF and CR as line breaks, tabs
// expanded, scroll bars only when the text needs them.
//
// It is built for files of hundreds of MiB: the text is held once, as the
// loader hands it over, and only the lines on screen are laid out and drawn.
// The user selects with the mouse and the keyboard and copies with Ctrl+C.

#include "TextControl.h"
#include "WrappedText.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace toolkit {

class Viewer : public QAbstractScrollArea, public windowstate::TextControl {
    Q_OBJECT

public:
    // Positions and lines are counted in 32 bits, as the loader's sizes are.
    static constexpr std::size_t kLargestText = 0x7FFFFFFE;

    explicit Viewer(QWidget* parent = nullptr);

    std::string Text() const override { return text_; }
    // Takes the text over; scrolls to its start and selects nothing.
    void SetText(std::string text) override;

    // What the viewer shows.
    std::int32_t LineCount() const { return lines_.LineCount(); }
    QString LineText(std::int32_t line) const;  // without its line break
    std::int32_t FirstVisibleLine() const;
    std::int32_t VisibleLineCount() const;  // lines wholly on screen, at least 1
    // Where the cursor shows at a position, in the viewport's pixels.
    QRect PositionRect(std::int64_t position) const;

    // The selection, as positions between characters (0 to the text's size);
    // the cursor is the end that moves.
    std::int64_t SelectionStart() const { return std::min(anchor_, cursor_); }
    std::int64_t SelectionEnd() const { return std::max(anchor_, cursor_); }
    std::int64_t CursorPosition() const { return cursor_; }
    QString SelectedText() const;
    void SelectAll();
    void CopySelection() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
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

    // A place in the text and the line it shows on: a position where a line
    // wraps is both the end of one line and the start of the next.
    struct Place {
        std::int64_t position = 0;
        bool atLineEnd = false;
    };

    std::int64_t Size() const { return static_cast<std::int64_t>(text_.size()); }
    void MeasureFont();
    int WrapWidth(int viewportWidth) const;
    void Relayout(std::int64_t keepInView);
    void UpdateScrollBars();
    std::int64_t TopPosition() const;

    void PaintLine(QPainter& painter, const LineSpan& line, int left, int top);

    std::int32_t LineOf(Place place) const;
    QRect RectOf(Place place) const;
    std::int32_t CursorLine() const;
    Place PlaceAt(QPoint point) const;
    Place Moved(Motion motion) const;
    void MoveCursor(Motion motion, bool extend);
    void SetCursor(Place place, bool extend);
    void ExtendSelectionTo(QPoint point);
    void EnsureCursorVisible();
    std::pair<std::int64_t, std::int64_t> WordAround(std::int64_t position) const;

    std::string text_;
    WrappedText lines_;
    CharacterWidths widths_;
    std::array<quint32, 256> glyphs_{};
    QRawFont font_;
    int widest_ = 1;
    int lineHeight_ = 1;
    int ascent_ = 0;

    QSize layoutArea_;
    bool relayingOut_ = false;

    std::int64_t anchor_ = 0;
    std::int64_t cursor_ = 0;
    bool cursorAtLineEnd_ = false;
    int goalX_ = -1;  // kept while the cursor moves up and down

    bool dragging_ = false;
    bool selectingWords_ = false;
    std::pair<std::int64_t, std::int64_t> wordSelected_;
    QPoint lastMouse_;
    QBasicTimer autoScroll_;
};

}  // namespace toolkit
