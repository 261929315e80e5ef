#pragma once

#include "core/common/PathNames.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace kelvane {

// Absolute and cleaned, so one item given twice in different spellings is recognised, and so
// the path never starts with "-" when handed to a program.
inline QString absoluteCleanPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace kelvane
