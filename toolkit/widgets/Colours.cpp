/*
 * Maps the named colours to the widget's palette roles, so they follow the desktop; cream is a
 * fixed colour.
 */
#include "toolkit/widgets/Colours.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace toolkit {

QColor ColourOf(Colour colour, const QWidget& widget) {
    const QPalette& palette = widget.palette();
    switch (colour) {
    case Colour::BtnFace:
        return palette.color(QPalette::Button);
    case Colour::BtnShadow:
        return palette.color(QPalette::Dark);
    case Colour::ActiveBorder:
        return palette.color(QPalette::Mid);
    case Colour::Cream:
        // Cream, and any value outside the enum, fall through to the fixed colour below.
        break;
    }
    return QColor(255, 251, 240);
}

void PaintBackground(QWidget& widget, Colour colour) {
    QPainter(&widget).fillRect(widget.rect(), ColourOf(colour, widget));
}

}  // namespace toolkit
