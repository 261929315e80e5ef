#include "ui/rackview/HangerShapes.h"

namespace kelvane {

QPainterPath HangerShape::path(const QRectF& r) {
    const QPointF apex(r.center().x(), r.top() + 5);
    QPainterPath p;
    p.moveTo(apex);
    p.lineTo(r.right(), r.bottom() - 2);
    p.quadTo(QPointF(r.right(), r.bottom()), QPointF(r.right() - 3, r.bottom()));
    p.lineTo(r.left() + 3, r.bottom());
    p.quadTo(QPointF(r.left(), r.bottom()), QPointF(r.left(), r.bottom() - 2));
    p.lineTo(apex);
    return p;
}

QPainterPath HangerHookShape::path(const QRectF& r) {
    const double midX = r.center().x();
    QPainterPath p;
    p.moveTo(midX, r.bottom());
    p.lineTo(midX, r.top() + 4);
    // The circle around (midX - 3, top + 4), radius 4, from its right point over the top to
    // 140 degrees round (y grows downwards, so positive sweeps go counter-clockwise on screen).
    const QRectF circle(midX - 3 - 4, r.top(), 8, 8);
    p.arcTo(circle, 0, 140);
    return p;
}

} // namespace kelvane
