#pragma once

#include <QImage>
#include <QSizeF>

#include <functional>

class QPainter;

namespace kelvane {

// A blurred picture of what `draw` paints into a `size` area (in its own units, origin top left):
// drawn at `scale` of its size and enlarged smoothly, a cheap blur of about 1 / `scale` units.
// The result is `size` large.
QImage softShadow(QSizeF size, qreal scale, const std::function<void(QPainter& painter)>& draw);

} // namespace kelvane
