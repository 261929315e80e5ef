#pragma once

#include <QImage>
#include <QMimeType>
#include <QString>

namespace kelvane {

// The desktop icon theme's picture for a file's type, `size` pixels square; a plain drawn sheet
// when the theme has none. Main thread only (icon themes render through QPixmap).
QImage fileIconImage(const QString& path, int size);

// The same for a known type, without looking at any file.
QImage mimeIconImage(const QMimeType& type, bool folder, int size);

// Makes the installed icon themes findable when no desktop session set them up; the desktop's
// own theme always wins. Safe to call often.
void completeIconTheme();

// Puts an SVG icon into the user's hicolor theme as symbolic/apps/<name>.svg, where panels and
// other programs look icon names up; written only when missing or different. False when it
// cannot be written.
bool installUserThemeIcon(const QString& name, const QByteArray& svg);

} // namespace kelvane
