#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kelvane {

// The coat hanger: a triangle from an apex 5 points below the top, with rounded lower corners.
struct HangerShape {
    static QPainterPath path(const QRectF& r);
};

// The hook: up from the bottom centre, then curled over the top to the upper left. Not closed.
struct HangerHookShape {
    static QPainterPath path(const QRectF& r);
};

} // namespace kelvane
