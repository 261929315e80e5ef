#pragma once

namespace kelvane {

// The columns of the explorer's icon grid: as many as fit at 90 points with 16 between them,
// sharing the width up to 120 points each.
struct IconGridLayout {
    static constexpr double kMinColumn = 90;
    static constexpr double kMaxColumn = 120;
    static constexpr double kColumnSpacing = 16;
    static constexpr double kRowSpacing = 18;
    static constexpr double kPadding = 20;

    int columns = 1;
    double columnWidth = kMinColumn;

    // For a grid `width` points wide, padding included.
    static IconGridLayout forWidth(double width);
};

} // namespace kelvane
