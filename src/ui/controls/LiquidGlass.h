#pragma once

#include <QRectF>

class QPainter;
class QPalette;

namespace kelvane {

// The glass a toolbar control lies on, over `rect` with corners of `radius` (no more than half
// its height). Translucent: a faint white gradient with a brighter inner rim and a soft shadow
// below; opaque: the control background with a faint outline in the text colour.
void paintLiquidGlass(QPainter& painter, const QRectF& rect, qreal radius, bool translucent, const QPalette& palette);

} // namespace kelvane
