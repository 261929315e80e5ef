#pragma once

#include <QImage>
#include <QString>

namespace kelvane {

// The desktop icon theme's picture for a file's type, `size` pixels square; a plain drawn sheet
// when the theme has none. Main thread only (icon themes render through QPixmap).
QImage fileIconImage(const QString& path, int size);

} // namespace kelvane
