#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace quorvane {

// Paths cross between the lower layers, which hold them as the file system's bytes, and Qt,
// which holds them as text; QFile's name codec keeps a path that is not valid text intact.
inline QString PathFromBytes(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string PathToBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace quorvane
