#pragma once

#include <QImage>

namespace kelvane {

// Cuts an image down to the box of its pixels whose alpha exceeds 8 (a window capture's shadow
// goes). The same image when nothing or everything is content; a cut image has one point per pixel.
QImage croppedToOpaqueContent(const QImage& image);

} // namespace kelvane
