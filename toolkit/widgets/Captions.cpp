/*
 * Label sizes itself to its caption plus Border() pixels on each side and draws the text from the
 * top-left inside that border. It refits whenever the text or the font changes. StaticText first
 * fills its colour and draws a flat or bevelled frame, then lets Label draw the text over it.
 * Border() is virtual, so StaticText's 2-pixel border enters the fit.
 */
#include "toolkit/widgets/Captions.h"

#include "toolkit/widgets/Panel.h"

#include <QEvent>
#include <QPainter>

namespace toolkit {

Label::Label(QWidget* parent) : QWidget(parent) {}

void Label::setText(const QString& text) {
    // An unchanged caption neither resizes nor repaints.
    if (text == text_)
        return;
    text_ = text;
    FitToCaption();
    update();
}

void Label::FitToCaption() {
    const QFontMetrics metrics = fontMetrics();
    const int border = Border();
    // An empty caption measures as one blank: the status line, empty at
    // start, is laid out as a blank of the window font, 3 x 13.
    const QString measured = text_.isEmpty() ? QStringLiteral(" ") : text_;
    // A caption 50 pixels wide in a font 13 high, with StaticText's border of 2, gives 54 x 17.
    resize(metrics.horizontalAdvance(measured) + 2 * border, metrics.height() + 2 * border);
}

void Label::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FitToCaption();
    QWidget::changeEvent(event);
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int border = Border();
    painter.drawText(rect().adjusted(border, border, -border, -border), Qt::AlignLeft | Qt::AlignTop, text_);
}

StaticText::StaticText(QWidget* parent) : Label(parent) {}

void StaticText::setBorderKind(BorderKind kind) {
    borderKind_ = kind;
    update();
}

void StaticText::setColour(Colour colour) {
    colour_ = colour;
    update();
}

void StaticText::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(rect(), ColourOf(colour_, *this));
        const QRect outer = rect();
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        if (borderKind_ == BorderKind::Flat) {
            painter.setPen(palette().color(QPalette::Dark));
            // A one-pixel pen draws a rectangle one pixel past its right and bottom, so it shrinks
            // by one to stay inside.
            painter.drawRect(outer.adjusted(0, 0, -1, -1));
        } else {
            // A raised ring and a lowered ring one pixel inside it fill the 2-pixel border.
            DrawBevel(painter, outer, Panel::Bevel::Raised, palette());
            DrawBevel(painter, inner, Panel::Bevel::Lowered, palette());
        }
    }
    Label::paintEvent(event);
}

}  // namespace toolkit
