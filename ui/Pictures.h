#pragma once

// The program's pictures, compiled in: six icons, each at every size drawn,
// and the two button glyphs.

#include <QIcon>

namespace pictures {

QIcon Program();
QIcon About();
QIcon Ecb();
QIcon Cbc();
QIcon Exit();
QIcon Info();

QIcon BrowseGlyph();
QIcon KeyPageGlyph();

}  // namespace pictures
