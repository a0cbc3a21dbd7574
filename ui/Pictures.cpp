#include "ui/Pictures.h"

#include <QString>

// The resource file is built into a library of its own: it registers itself
// only once something asks for it.
static void RegisterPictures() { Q_INIT_RESOURCE(pictures); }

namespace pictures {

namespace {

QString Text(std::string_view name) { return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())); }

void EnsureRegistered() {
    static const bool registered = (RegisterPictures(), true);
    (void)registered;
}

}  // namespace

QIcon IconOf(Icon icon) {
    EnsureRegistered();
    QIcon result;
    for (const int size : kIconSizes)
        result.addFile(QStringLiteral(":/icons/%1/%2.png").arg(Text(NameOf(kIcons, icon))).arg(size));
    return result;
}

QIcon GlyphOf(Glyph glyph) {
    EnsureRegistered();
    return QIcon(QStringLiteral(":/glyphs/%1.png").arg(Text(NameOf(kGlyphs, glyph))));
}

}  // namespace pictures
