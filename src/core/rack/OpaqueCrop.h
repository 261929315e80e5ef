#pragma once

#include <QImage>
#include <QRect>

namespace kelvane {

// The box of an image's pixels whose alpha exceeds 8 (a window capture's shadow lies outside it).
// A null rectangle when nothing or everything is content.
QRect opaqueContentBox(const QImage& image);

// The image cut down to that box: the same image when nothing or everything is content; a cut
// image has one point per pixel.
QImage croppedToOpaqueContent(const QImage& image);

} // namespace kelvane
