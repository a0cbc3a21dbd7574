#pragma once

// The viewer: a read-only text of 8-bit characters, each byte shown as the
// Latin-1 character of the same code (control codes as a replacement mark),
// lines wrapped at the viewer's width, CR LF, LF and CR as line breaks, tabs
// expanded, scroll bars only when the text needs them.
//
// It is built for files of hundreds of MiB: the text is held once, as the
// loader hands it over, and only the lines on screen are laid out and drawn.
// The user selects with the mouse and the keyboard and copies with Ctrl+C.

#include "toolkit/viewer/TextCursor.h"
#include "toolkit/viewer/WrappedText.h"
#include "windowstate/TextControl.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <string>

namespace toolkit {

class Viewer : public QAbstractScrollArea, public windowstate::TextControl {
    Q_OBJECT

public:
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
    std::int64_t SelectionStart() const { return cursor_.SelectionStart(); }
    std::int64_t SelectionEnd() const { return cursor_.SelectionEnd(); }
    std::int64_t CursorPosition() const { return cursor_.Position(); }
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
    using Place = TextCursor::Place;
    using Motion = TextCursor::Motion;

    void MeasureFont();
    int WrapWidth(int viewportWidth) const;
    void Relayout(std::int64_t keepInView);
    void UpdateScrollBars();
    std::int64_t TopPosition() const;

    struct LineGlyphs;
    LineGlyphs LayOutGlyphs(const LineSpan& line, int left, int top) const;
    void PaintLine(QPainter& painter, const LineSpan& line, int left, int top);
    QRect RectOf(Place place) const;

    Place PlaceAt(QPoint point) const;
    void MoveCursor(Motion motion, bool extend);
    void ExtendSelectionTo(QPoint point);
    void ShowCursor();
    void EnsureCursorVisible();

    std::string text_;
    WrappedText lines_;
    TextCursor cursor_{lines_};
    CharacterWidths widths_;
    std::array<quint32, 256> glyphs_{};
    QRawFont font_;
    int widest_ = 1;
    int lineHeight_ = 1;
    int ascent_ = 0;

    QSize layoutArea_;
    bool relayingOut_ = false;

    // The left button's drag; after a double click it selects whole words.
    bool dragging_ = false;
    bool selectingWords_ = false;
    QPoint lastMouse_;
    QBasicTimer autoScroll_;
};

}  // namespace toolkit
