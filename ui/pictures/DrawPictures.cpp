// Draws the program's pictures at build time: every icon of the list at each
// of its sizes, and the button glyphs. Every shape is drawn on a 128-unit
// canvas and scaled, so each size is drawn afresh, not resampled from another.
//
//   DrawPictures OUTPUT_FOLDER
//   writes OUTPUT_FOLDER/icons/NAME/SIZE.png, OUTPUT_FOLDER/glyphs/NAME.png
//   and OUTPUT_FOLDER/pictures.qrc, the resource file that lists them all

#include "ui/pictures/PictureList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>;

// The 0xRRGGBB value becomes an opaque colour.
QColor Rgb(unsigned rgb) { return QColor::fromRgb(rgb); }

// The round backdrop of the Star, Power and Info icons. It nearly fills the 128-unit canvas, from
// 6 to 122, and is shaded from light near the upper left to dark at radius 90, with a darker rim.
void Badge(QPainter& p, unsigned light, unsigned dark) {
    QRadialGradient face(QPointF(48, 40), 90);
    face.setColorAt(0, Rgb(light));
    face.setColorAt(1, Rgb(dark));
    p.setPen(QPen(Rgb(dark).darker(140), 4));
    p.setBrush(face);
    p.drawEllipse(QRectF(6, 6, 116, 116));
}

// A rounded square that is lighter at its top-left corner and darkens toward the bottom-right,
// outlined in a much darker shade of the same fill.
void Block(QPainter& p, const QRectF& r, unsigned fill) {
    QLinearGradient face(r.topLeft(), r.bottomRight());
    face.setColorAt(0, Rgb(fill).lighter(135));
    face.setColorAt(1, Rgb(fill));
    p.setPen(QPen(Rgb(fill).darker(170), 4));
    p.setBrush(face);
    p.drawRoundedRect(r, 8, 8);
}

// The shackle is drawn first with flat caps, so the body, which starts at y 56, covers its two
// ends at y 64. The keyhole is a dark circle over a trapezoid.
void Padlock(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(0x6b7480), 14, Qt::SolidLine, Qt::FlatCap));
    QPainterPath shackle;
    shackle.moveTo(38, 64);
    shackle.lineTo(38, 44);
    shackle.arcTo(QRectF(38, 12, 52, 56), 180, -180);
    shackle.lineTo(90, 64);
    p.drawPath(shackle);
    QLinearGradient body(QPointF(0, 56), QPointF(0, 122));
    body.setColorAt(0, Rgb(0xf7d56b));
    body.setColorAt(1, Rgb(0xc98a12));
    p.setPen(QPen(Rgb(0x8a5a08), 4));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(18, 56, 92, 66), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x3b2a10));
    p.drawEllipse(QRectF(55, 72, 18, 18));
    QPolygonF slot;
    slot << QPointF(59, 84) << QPointF(69, 84) << QPointF(72, 108) << QPointF(56, 108);
    p.drawPolygon(slot);
}

// Ten points that alternate between radius 46 and radius 19, 36 degrees apart, starting straight
// up because y grows downward. The centre sits at 64, 68, so point 0 is at 64, 22.
void Star(QPainter& p) {
    Badge(p, 0xffb347, 0xd9660b);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 46 : 19;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(64 + radius * std::cos(angle), 68 + radius * std::sin(angle));
    }
    p.setPen(QPen(Rgb(0xa84f06), 3));
    p.setBrush(Rgb(0xfffbe8));
    p.drawPolygon(star);
}

// A 2 by 2 grid in which i % 2 picks the column and i / 2 the row, 46 units per block with 58-unit
// steps. Block 3, for example, lands at 70, 70, and the two diagonals share a shade.
void SeparateBlocks(QPainter& p) {
    const unsigned shades[] = {0x3fa34d, 0x2e8b57, 0x2e8b57, 0x3fa34d};
    for (int i = 0; i < 4; ++i)
        Block(p, QRectF(12 + (i % 2) * 58, 12 + (i / 2) * 58, 46, 46), shades[i]);
}

// The blocks go clockwise from the top left. The three links are drawn after them, so each lies on
// top as it bridges the 16-unit gap between two consecutive blocks; there is no link from the last
// block back to the first.
void ChainedBlocks(QPainter& p) {
    // Four blocks, each linked to the one before it.
    Block(p, QRectF(8, 8, 48, 48), 0x9575cd);
    Block(p, QRectF(72, 8, 48, 48), 0x7e57c2);
    Block(p, QRectF(72, 72, 48, 48), 0x9575cd);
    Block(p, QRectF(8, 72, 48, 48), 0x7e57c2);
    p.setPen(QPen(Rgb(0x311b62), 3));
    p.setBrush(Rgb(0xffd54f));
    p.drawRoundedRect(QRectF(44, 24, 40, 16), 7, 7);
    p.drawRoundedRect(QRectF(88, 44, 16, 40), 7, 7);
    p.drawRoundedRect(QRectF(44, 88, 40, 16), 7, 7);
}

void Power(QPainter& p) {
    Badge(p, 0xf0625a, 0xb71c1c);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. Starting at 60 degrees and sweeping 300 degrees
    // clockwise ends at 120 degrees, which leaves the top open for the vertical stroke.
    p.drawArc(QRectF(30, 34, 68, 68), 60 * 16, -300 * 16);
    p.drawLine(QPointF(64, 24), QPointF(64, 64));
}

// A white dot, a stem, a foot and, at the top left of the stem, a small tab.
void InfoMark(QPainter& p) {
    Badge(p, 0x5aa9f0, 0x1565c0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(64, 34), 10, 10);
    p.drawRoundedRect(QRectF(55, 52, 18, 52), 6, 6);
    p.drawRoundedRect(QRectF(46, 94, 36, 12), 4, 4);
    p.drawRoundedRect(QRectF(46, 52, 24, 10), 4, 4);
}

Draw DrawingOf(pictures::Icon icon) {
    using pictures::Icon;
    switch (icon) {
    case Icon::Program: return Padlock;
    case Icon::About: return Star;
    case Icon::Ecb: return SeparateBlocks;
    case Icon::Cbc: return ChainedBlocks;
    case Icon::Exit: return Power;
    case Icon::Info: return InfoMark;
    }
    return {};
}

// The picture is painted premultiplied and returned as plain ARGB32. The scale maps canvas units
// to pixels: size 32 on the 128 canvas gives 0.25, while the glyphs use a 16 canvas at size 16, a
// scale of 1.
QImage Render(int size, int canvas, const Draw& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(double(size) / canvas, double(size) / canvas);
    draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A glyph keeps the colours of a small palette whose first entry stands for
// the button behind it.
QImage Indexed(const QImage& drawn, QList<QRgb> palette) {
    // The list is a copy, so putting the transparent entry first leaves the caller's list
    // unchanged and shifts its colours to indices 1 and up.
    palette.prepend(qRgba(0, 0, 0, 0));
    QImage image(drawn.size(), QImage::Format_Indexed8);
    image.setColorTable(palette);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            int best = 0;
            // A pixel under half opacity keeps index 0. Any other pixel takes the nearest entry by
            // squared RGB distance, and on a tie the strict comparison keeps the earlier entry.
            if (qAlpha(pixel) >= 128) {
                long bestDistance = -1;
                for (int i = 1; i < palette.size(); ++i) {
                    const long dr = qRed(pixel) - qRed(palette[i]);
                    const long dg = qGreen(pixel) - qGreen(palette[i]);
                    const long db = qBlue(pixel) - qBlue(palette[i]);
                    const long distance = dr * dr + dg * dg + db * db;
                    if (bestDistance < 0 || distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
            }
            image.setPixel(x, y, static_cast<uint>(best));
        }
    }
    return image;
}

// The Browse glyph has 4 bits per pixel: the sixteen colours of the 4-bit
// VGA palette (black, six dark colours, light and dark grey, six bright
// colours) less white, whose entry is the transparent one that shows the
// button behind the glyph.
QList<QRgb> SixteenColours() {
    // Fifteen colours plus the transparent entry make the sixteen that 4 bits hold.
    QList<QRgb> colours;
    for (unsigned rgb : {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0xc0c0c0u,
                         0x808080u, 0xff0000u, 0x00ff00u, 0xffff00u, 0x0000ffu, 0xff00ffu, 0x00ffffu})
        colours << Rgb(rgb).rgb();
    return colours;
}

// A colour cube of six levels per channel, then greys.
QList<QRgb> TwoHundredFiftySixColours() {
    QList<QRgb> colours;
    // Levels 0, 51, and so on up to 255 per channel give 216 colours.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours << qRgb(r * 51, g * 51, b * 51);
    // Greys 8, 14, and so on up to 236 (39 of them) bring the list to 255, and the transparent
    // entry makes 256.
    for (int i = 0; colours.size() < 255; ++i)
        colours << qRgb(8 + i * 6, 8 + i * 6, 8 + i * 6);
    return colours;
}

// Drawn on a 16-unit canvas at scale 1: the half-unit coordinates put each 1-pixel outline on
// pixel centres, so lines stay one pixel wide. The yellow back with its tab is covered by the grey
// front flap.
void Folder(QPainter& p) {
    p.setPen(QPen(Rgb(0x808000), 1));
    p.setBrush(Rgb(0xffff00));
    QPolygonF back;
    back << QPointF(1.5, 3.5) << QPointF(6.5, 3.5) << QPointF(7.5, 5.5) << QPointF(14.5, 5.5) << QPointF(14.5, 13.5)
         << QPointF(1.5, 13.5);
    p.drawPolygon(back);
    p.setBrush(Rgb(0xc0c0c0));
    QPolygonF front;
    front << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
    p.drawPolygon(front);
}

// A ring with a dark hole, a shaft and two teeth of different lengths, on the same half-unit grid
// as the folder.
void Key(QPainter& p) {
    p.setPen(QPen(Rgb(0x996600), 1));
    p.setBrush(Rgb(0xffcc33));
    p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
    p.drawRect(QRectF(7.5, 6.5, 7, 2));
    p.drawRect(QRectF(11.5, 8.5, 1, 2));
    p.drawRect(QRectF(13.5, 8.5, 1, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x663300));
    p.drawEllipse(QRectF(3.5, 6.5, 2, 2));
}

// One character per byte of the name.
QString Text(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

// The glyph of a button, in the palette of its bitmap: 16 colours for
// Browse, 256 for the key pages' buttons.
QImage GlyphImage(pictures::Glyph glyph) {
    switch (glyph) {
    case pictures::Glyph::Browse: return Indexed(Render(16, 16, Folder), SixteenColours());
    case pictures::Glyph::KeyPage: return Indexed(Render(16, 16, Key), TwoHundredFiftySixColours());
    }
    return {};
}

// A path goes into saved only once its file is written, so the resource file lists only pictures
// that exist. A failure is reported with the full path.
bool Save(const QImage& image, const QDir& out, const QString& path, QStringList& saved) {
    if (image.save(out.filePath(path), "PNG")) {
        saved << path;
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(path)));
    return false;
}

// The prefix "/" makes each listed path readable as ":/" followed by the path, the form that
// pictures::IconOf and GlyphOf ask for. The check is against -1, which write returns on error.
bool WriteResourceFile(const QDir& out, const QStringList& files) {
    QFile qrc(out.filePath(QStringLiteral("pictures.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QString text = QStringLiteral("<RCC>\n  <qresource prefix=\"/\">\n");
    for (const QString& file : files)
        text += QStringLiteral("    <file>%1</file>\n").arg(file);
    text += QStringLiteral("  </qresource>\n</RCC>\n");
    return qrc.write(text.toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 is for wrong usage, 1 for any failed step and 0 for full success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QStringList saved;
    bool ok = true;
    for (const auto& icon : pictures::kIcons) {
        const QString folder = QStringLiteral("icons/%1").arg(Text(icon.name));
        // The call comes before && ok so that every folder and picture is still attempted after an
        // earlier failure, while ok keeps any failure.
        ok = out.mkpath(folder) && ok;
        for (const int size : pictures::kIconSizes)
            ok = Save(Render(size, 128, DrawingOf(icon.id)), out, QStringLiteral("%1/%2.png").arg(folder).arg(size), saved) &&
                 ok;
    }
    ok = out.mkpath(QStringLiteral("glyphs")) && ok;
    for (const auto& glyph : pictures::kGlyphs)
        ok = Save(GlyphImage(glyph.id), out, QStringLiteral("glyphs/%1.png").arg(Text(glyph.name)), saved) && ok;
    // Written last: the build waits for it, so it stands for every picture.
    return ok && WriteResourceFile(out, saved) ? 0 : 1;
}
