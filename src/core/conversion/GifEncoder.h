#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace kelvane {

// GIF writing with giflib (Qt has no GIF writer). One global palette of up to 256 colours made by
// median cut over all frames; pixels less than half opaque become the one transparent colour.
namespace GifEncoder {

// A still picture. Empty on failure.
QByteArray encode(const QImage& image);

// An animation of `frames` (the first one's size is the canvas), each shown `delayCentiseconds`,
// repeating forever. Empty on failure or without frames.
QByteArray encodeAnimation(const QList<QImage>& frames, int delayCentiseconds);

} // namespace GifEncoder
} // namespace kelvane
