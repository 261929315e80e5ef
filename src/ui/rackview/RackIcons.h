#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>

class QPainter;

namespace kelvane::RackIcons {

// The rack's small glyphs, drawn as paths in a 16 x 16 box.
enum class Glyph {
    tshirt,
    stack,
    checkmarkCircle,
    pin,
    pinSlash,
    pencil,
    basket,
    basketFill,
    undoArrow,
    cameraViewfinder,
    arrowDownCircle,
    // The markup tools and the eyedropper.
    pencilTip,
    arrowUpRight,
    highlighter,
    eyeSlash,
    crop,
    eyedropper,
    link,
};

// Paints `glyph` into `box` in `color`.
void paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);
// The glyph as an icon of `size` pixels in `color` (normal and disabled states).
QIcon icon(Glyph glyph, const QColor& color, int size = 16);

} // namespace kelvane::RackIcons
