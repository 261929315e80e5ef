/*
 * Splits a folder path into cleaned components, from which it decides whether the path button
 * shows and builds the menu's folders and their titles.
 */
#include "ui/explorer/toolbar/ToolbarPaths.h"

#include <QDir>

namespace kelvane::toolbarpaths {

namespace {
// A relative path is read as if it started at "/": "a/./b/../c" gives "a" and "c", and the root
// gives an empty list.
QStringList components(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QLatin1Char('/') + folder);
    return clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
} // namespace

bool showsPathButton(const QString& folder) {
    return components(folder).size() >= 3;
}

QStringList pathAncestors(const QString& folder) {
    const QStringList parts = components(folder);
    QStringList result;
    // For "/a/b" this adds "/a/b", then "/a"; for the root it adds nothing, leaving just the "/"
    // below.
    for (qsizetype n = parts.size(); n >= 1; --n)
        result.append(QLatin1Char('/') + parts.mid(0, n).join(QLatin1Char('/')));
    result.append(QStringLiteral("/"));
    return result;
}

QString ancestorTitle(const QString& folder) {
    const QStringList parts = components(folder);
    return parts.isEmpty() ? QStringLiteral("/") : parts.last();
}

} // namespace kelvane::toolbarpaths
