#pragma once

// The layouts name Windows fonts: "MS Sans Serif" for the windows and
// "Comic Sans MS" for the captions. Neither is installed here, so each is
// drawn in a stand-in whose captions, measured at the sizes the layouts use,
// take about the room the layouts give them.

#include <QFont>

class QWidget;

namespace toolkit {

// The font drawn in place of `named`: the stand-in family first, the named
// one after it, at the size that fits. A font without a stand-in comes back
// as it is.
QFont StandInFor(const QFont& named);

// Gives a window built from its layout, and each of its controls whose font
// the layout sets, the stand-in of that font.
void UseStandInFonts(QWidget& window);

}  // namespace toolkit
