/*
 * Maps pointer offsets to slices and slices to angles, all from one shared slice width so that hit
 * areas and angles agree.
 */
#include "core/rack/wheel/FormatWheelGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvane {

namespace {

double sliceAngle(int optionCount) {
    return 360.0 / std::max(optionCount, 1);
}

} // namespace

std::optional<int> wheelSliceAt(QPointF offset, int optionCount) {
    const double distance = std::hypot(offset.x(), offset.y());
    if (distance <= wheel::kSelectMin || distance > wheel::kSelectMax || optionCount <= 0)
        return std::nullopt;
    const double s = sliceAngle(optionCount);
    // Screen y grows downward, as the view's angles do.
    double a = std::atan2(offset.y(), offset.x()) * 180.0 / std::numbers::pi;
    // Adding 90 and half a slice moves the start of slice 0 to zero. With 4 slices, straight up is
    // -90 and becomes 45, slice 0; right is 0 and becomes 135, slice 1.
    a = std::fmod(a + 90 + s / 2, 360.0);
    if (a < 0)
        a += 360;
    // The cap keeps a rounded quotient from giving an index past the last slice.
    return std::min(optionCount - 1, int(a / s));
}

double wheelSliceStart(int index, int optionCount) {
    const double s = sliceAngle(optionCount);
    return index * s - 90 - s / 2;
}

double wheelSliceMiddle(int index, int optionCount) {
    return index * sliceAngle(optionCount) - 90;
}

} // namespace kelvane
