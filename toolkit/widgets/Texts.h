#pragma once

// Between the program's 8-bit texts and Qt's strings.

#include <QFile>
#include <QString>

#include <string>

namespace toolkit {

// One character per byte, the byte's code as the character's.
inline QString FromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToLatin1(const QString& text) { return text.toLatin1().toStdString(); }

// File names as the system encodes them.
inline QString DecodeFileName(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }
inline std::string EncodeFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace toolkit
