#pragma once

#include "core/rack/BasketFlight.h"

#include <QPointF>
#include <QSizeF>

namespace kelvane::RackGeometry {

// Horizontal distance between neighbouring hangers: 40 up to seven items, then squeezed so the
// last one hangs 268 points right of the first.
double hangerSpacing(qsizetype count);

// The cloth of an image in the idle box (98 x 119) or the inspected one (192 x 245), keeping the
// image's aspect.
QSizeF clothSize(QSizeF imageSize, bool inspected);

// The height an item's cloth takes in the row; from the idle box whatever the state, so the
// inspected cloth overflows downwards instead of moving its neighbours.
double clothLayoutHeight(QSizeF imageSize);

// How many places a single dragged item moves for a drop `offsetX` points away: 14 points a
// place, halves away from zero.
int reorderSteps(double offsetX);

// The position the item at `from` ends at after `offsetX`, kept inside a rack of `count`.
int reorderTarget(int from, double offsetX, int count);


// Left edge of the active item's button bar in the hanger row.
double activeButtonsX(int index, double spacing);

} // namespace kelvane::RackGeometry

namespace kelvane {

// Where an item flying into the basket is drawn: moved sideways over the first 80 % of the
// progress, then dropped along a quadratic curve.
struct BasketFlightEffect {
    BasketFlight flight;
    QPointF translation() const;
};

} // namespace kelvane
