#pragma once

// What a window shows, as pixels: its client area drawn off-screen, where a
// control stands in it, and what a picture control or a text looks like
// when drawn alone.

#include "toolkit/widgets/Image.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace testing_support {

// The client area of a window as the user sees it.
inline QImage Drawn(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where a control stands, in its window's client area.
inline QRect PlaceIn(const QWidget& window, const QWidget& control) {
    return {control.mapTo(&window, QPoint(0, 0)), control.size()};
}

// The largest difference of one colour channel between two pictures of the
// same size; 256 when the sizes differ.
inline int Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The square a picture control shows from its top-left corner: the icon at
// the size pictures are shown in, over `background`.
inline QImage IconOver(const QIcon& icon, QColor background) {
    const int size = toolkit::Image::kIconSize;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, size, size), Qt::AlignLeft | Qt::AlignTop);
    return image;
}

// The rightmost column of `area` in which some pixel differs from
// `background`; area.left() - 1 when none does.
inline int RightmostInk(const QImage& image, const QRect& area, QRgb background) {
    for (int x = area.right(); x >= area.left(); --x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixel(x, y) != background)
                return x;
    return area.left() - 1;
}

// How far right a text's ink reaches when drawn alone, with nothing to cut
// it off, from x 0 in `font`.
inline int InkWidth(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 2 * metrics.height(), metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    }
    return RightmostInk(image, image.rect(), qRgb(255, 255, 255)) + 1;
}

// Whether every pixel of `area` has one colour.
inline bool Plain(const QImage& image, const QRect& area) {
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

}  // namespace testing_support
