#pragma once

#include <QString>
#include <QStringList>

namespace kelvane::toolbarpaths {

// Whether the toolbar offers the "Path" menu: the folder, with "." and ".." resolved, lies at
// least three components below "/".
bool showsPathButton(const QString& folder);

// The folder and every folder above it, nearest first, "/" last.
QStringList pathAncestors(const QString& folder);

// A path menu entry's text: the folder's name, "/" for the root.
QString ancestorTitle(const QString& folder);

} // namespace kelvane::toolbarpaths
