#pragma once

#include <QLinearGradient>
#include <QRectF>
#include <QString>

namespace kelvane {

// The accent fill: purple at the top-leading corner to red-pink at the bottom-trailing corner of
// whatever it fills (object bounding coordinates).
const QLinearGradient& purpleRedGradient();
// The same fill laid over `rect` in the painter's coordinates, for strokes.
QLinearGradient purpleRedGradient(const QRectF& rect);
// The same fill as a style-sheet background.
QString purpleRedGradientStyle();

} // namespace kelvane
