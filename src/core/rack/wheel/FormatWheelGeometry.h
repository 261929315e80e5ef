#pragma once

#include <QPointF>

#include <optional>

namespace kelvane {

// The format wheel's measures in its 240 x 240 view, centre (120, 120).
namespace wheel {
constexpr double kSize = 240;
constexpr double kBackgroundDiameter = 224;
constexpr double kInnerRadius = 38;
constexpr double kOuterRadius = 112;
constexpr double kLabelRadius = 76;
constexpr double kCentreDiameter = 74;
// The pointer selects between these distances from the centre (above the first, up to the second).
constexpr double kSelectMin = 37;
constexpr double kSelectMax = 126;
} // namespace wheel

// The slice under a pointer at `offset` from the wheel's centre (screen coordinates, y down) on a
// wheel of `optionCount` slices: slice 0 is centred straight up and the others follow clockwise;
// a pointer on a border selects the slice that follows clockwise. Nothing off the ring or
// without slices.
std::optional<int> wheelSliceAt(QPointF offset, int optionCount);

// The angles of slice `index` in degrees, 0 pointing right, growing clockwise on screen.
double wheelSliceStart(int index, int optionCount);
double wheelSliceMiddle(int index, int optionCount);

} // namespace kelvane
