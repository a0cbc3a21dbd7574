#pragma once

// The program's pictures, compiled in: six icons, each at every size drawn,
// and the two button glyphs.

#include "ui/pictures/PictureList.h"

#include <QIcon>

namespace pictures {

QIcon IconOf(Icon icon);
QIcon GlyphOf(Glyph glyph);

}  // namespace pictures
