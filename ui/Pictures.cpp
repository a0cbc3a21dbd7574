#include "Pictures.h"

#include <QDirIterator>

namespace pictures {

namespace {

QIcon FromResources(const QString& name) {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons/") + name, QDir::Files);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}

QIcon Glyph(const QString& name) { return QIcon(QStringLiteral(":/glyphs/%1.png").arg(name)); }

}  // namespace

QIcon Program() { return FromResources(QStringLiteral("program")); }
QIcon About() { return FromResources(QStringLiteral("about")); }
QIcon Ecb() { return FromResources(QStringLiteral("ecb")); }
QIcon Cbc() { return FromResources(QStringLiteral("cbc")); }
QIcon Exit() { return FromResources(QStringLiteral("exit")); }
QIcon Info() { return FromResources(QStringLiteral("info")); }

QIcon BrowseGlyph() { return Glyph(QStringLiteral("browse")); }
QIcon KeyPageGlyph() { return Glyph(QStringLiteral("key")); }

}  // namespace pictures
