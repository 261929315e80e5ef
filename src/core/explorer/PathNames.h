#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace kelvane {

// Path-extension rules of the date and Takeout tools: the extension follows the last full stop,
// which must not be the first or the last character of the name.
inline QString pathExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot < name.size() - 1 ? name.mid(dot + 1) : QString();
}

inline QString deletingPathExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot < name.size() - 1 ? name.left(dot) : name;
}

// Absolute and cleaned, so one item given twice in different spellings is recognised, and so
// the path never starts with "-" when handed to a program.
inline QString absoluteCleanPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace kelvane
