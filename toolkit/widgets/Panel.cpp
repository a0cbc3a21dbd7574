/*
 * Panel fills its colour, then draws its outer bevel along its edge and the inner one a pixel
 * inside. DrawBevel lights the top and left edges of a raised bevel and darkens the bottom and
 * right; a lowered bevel swaps the two.
 */
#include "toolkit/widgets/Panel.h"

#include <QPainter>

namespace toolkit {

Panel::Panel(QWidget* parent) : QWidget(parent) {}

void Panel::setBevelOuter(Bevel bevel) {
    outer_ = bevel;
    update();
}

void Panel::setBevelInner(Bevel bevel) {
    inner_ = bevel;
    update();
}

void Panel::setColour(Colour colour) {
    colour_ = colour;
    update();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ColourOf(colour_, *this));
    QRect edge = rect();
    for (Bevel bevel : {outer_, inner_}) {
        // A None bevel leaves the edge unshrunk, so an inner bevel without an outer one sits at
        // the widget's edge.
        if (bevel == Bevel::None)
            continue;
        DrawBevel(painter, edge, bevel, palette());
        edge.adjust(1, 1, -1, -1);
    }
}

void DrawBevel(QPainter& painter, const QRect& rect, Panel::Bevel bevel, const QPalette& palette) {
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const bool raised = bevel == Panel::Bevel::Raised;
    painter.setPen(raised ? light : dark);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Edges share their corner pixels: the bottom and right lines, drawn last, take the top-right
    // and bottom-left corners.
    painter.setPen(raised ? dark : light);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace toolkit
