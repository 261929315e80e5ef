/*
 * Works out the icon grid's column count and column width from the grid's width.
 */
#include "core/explorer/list/IconGridLayout.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

IconGridLayout IconGridLayout::forWidth(double width) {
    const double available = std::max(0.0, width - 2 * kPadding);
    IconGridLayout layout;
    // n columns need 90n + 16(n - 1) points: width 500 leaves 460, which gives 4 columns of 103.
    layout.columns = std::max(1, static_cast<int>(std::floor((available + kColumnSpacing) / (kMinColumn + kColumnSpacing))));
    const double share = (available - kColumnSpacing * (layout.columns - 1)) / layout.columns;
    layout.columnWidth = std::clamp(share, kMinColumn, kMaxColumn);
    return layout;
}

} // namespace kelvane
