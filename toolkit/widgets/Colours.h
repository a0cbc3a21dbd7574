#pragma once

// The window colours the layouts name. The system colours follow the
// desktop's palette; cream is a fixed colour of its own.

#include <QColor>
#include <QObject>

class QWidget;

namespace toolkit {

Q_NAMESPACE

enum class Colour {
    BtnFace,       // face of buttons
    BtnShadow,     // shadow edge of buttons
    ActiveBorder,  // border of the active window
    Cream,         // 255, 251, 240
};
Q_ENUM_NS(Colour)

QColor ColourOf(Colour colour, const QWidget& widget);

// Fills a widget with one of the colours, from its paint event. Painting
// keeps the palette untouched, so children do not take the colour over.
void PaintBackground(QWidget& widget, Colour colour);

}  // namespace toolkit
