/*
 * Pure arithmetic behind the rack's layout: hanger gaps, cloth sizes, drop positions and the path
 * of an item falling into the basket. Nothing here keeps state, so equal input gives equal
 * results.
 */
#include "ui/rackview/RackGeometry.h"

#include <algorithm>
#include <cmath>

namespace kelvane::RackGeometry {

namespace {
constexpr QSizeF kIdleBox{98, 119};
constexpr QSizeF kInspectedBox{192, 245};
constexpr double kReorderStep = 14;
} // namespace

double hangerSpacing(qsizetype count) {
    if (count < 2)
        return 0;
    // Seven hangers give 268 / 6 = 44.7, capped to 40; eight give 268 / 7 = 38.3.
    return std::min(268.0 / static_cast<double>(count - 1), 40.0);
}

QSizeF clothSize(QSizeF imageSize, bool inspected) {
    const QSizeF box = inspected ? kInspectedBox : kIdleBox;
    const double ih = imageSize.height();
    const double aspect = ih > 0 ? imageSize.width() / ih : 1;
    // A 100 x 200 image has aspect 0.5 and becomes 59.5 x 119 when idle; a 200 x 100 one is bound
    // by width and becomes 98 x 49.
    if (ih > 0 && aspect * box.height() <= box.width())
        return {aspect * box.height(), box.height()};
    return {box.width(), box.width() / aspect};
}

double clothLayoutHeight(QSizeF imageSize) {
    const double ih = imageSize.height();
    if (ih <= 0)
        return 112;
    const double aspect = imageSize.width() / ih;
    // 133 is the idle height of 119 plus the 14 the wide case adds too.
    if (aspect * kIdleBox.height() <= kIdleBox.width())
        return 133;
    return kIdleBox.width() / aspect + 14;
}

int reorderSteps(double offsetX) {
    return static_cast<int>(std::lround(offsetX / kReorderStep));
}

int reorderTarget(int from, double offsetX, int count) {
    if (count <= 0)
        return from;
    return std::clamp(from + reorderSteps(offsetX), 0, count - 1);
}

double activeButtonsX(int index, double spacing) {
    return std::max(index * spacing - 20, -6.0);
}

} // namespace kelvane::RackGeometry

namespace kelvane {

QPointF BasketFlightEffect::translation() const {
    const double p = std::clamp(flight.progress, 0.0, 1.0);
    // At progress 0.9 `fall` is 0.5, so a quarter of `dy` is covered.
    const double fall = std::max(p - 0.8, 0.0) / 0.2;
    return {flight.dx * std::min(p / 0.8, 1.0), flight.dy * fall * fall};
}

} // namespace kelvane
