#include "toolkit/widgets/Fonts.h"

#include <QWidget>

#include <string_view>

namespace toolkit {

namespace {

struct StandIn {
    std::string_view named;
    double namedPoints;
    std::string_view family;
    double points;
};

// Chosen by measuring the captions of the layouts in each candidate
// (DejaVu Sans and its condensed face, Liberation Sans and Sans Narrow,
// FreeSans, Arimo; Comic Neue, Humor Sans, Tomson Talks).
//
// DejaVu Sans Condensed at the same size is 13 pixels high, as the layout's
// status line, and "Finished Decrypted" takes 95 pixels of the 104 left of
// the progress bar; plain DejaVu Sans takes 106 and runs under the bar.
//
// Comic Neue draws its letters smaller for the same size than the font the
// layouts name: one pixel more per size (at 96 dots per inch) brings every
// caption to within 5 pixels of its layout width and 4 of its height; at
// the named size they fell short by up to 20 and 5.
constexpr StandIn kStandIns[] = {
    {"MS Sans Serif", 8, "DejaVu Sans Condensed", 8},
    {"Comic Sans MS", 8, "Comic Neue", 9},
    {"Comic Sans MS", 10, "Comic Neue", 10.5},
    {"Comic Sans MS", 12, "Comic Neue", 12.75},
    {"Comic Sans MS", 14, "Comic Neue", 15},
};

QString Text(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QFont StandInFor(const QFont& named) {
    const QString family = named.families().value(0, named.family());
    QFont standIn = named;
    for (const StandIn& each : kStandIns) {
        if (family != Text(each.named))
            continue;
        // A size without a measured stand-in keeps its size.
        standIn.setFamilies({Text(each.family), family});
        if (named.pointSizeF() == each.namedPoints) {
            standIn.setPointSizeF(each.points);
            break;
        }
    }
    return standIn;
}

void UseStandInFonts(QWidget& window) {
    // The window first: the controls without a font of their own take its.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets)
        if (widget->testAttribute(Qt::WA_SetFont))
            widget->setFont(StandInFor(widget->font()));
}

}  // namespace toolkit
