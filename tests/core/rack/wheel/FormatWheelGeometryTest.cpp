#include "core/rack/wheel/FormatWheelGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvane;

TEST(FormatWheelGeometry, SlicesByAngleAndRing) {
    struct Case {
        QPointF offset; // screen coordinates, y down
        int options;
        std::optional<int> slice;
    };
    const QList<Case> cases = {
        {{0, -80}, 9, 0},      // straight up: the first slice (PNG among the image targets)
        {{80, 0}, 9, 2},       // right: 0 + 90 + 20 = 110 degrees, slice 2 (HEIC)
        {{0, 80}, 9, 5},       // down: 90 + 90 + 20 = 200, 200 / 40 = 5
        {{-80, 0}, 9, 7},      // left: 180 + 90 + 20 = 290, 290 / 40 = 7.25
        {{60, -40}, 4, 1},     // up and right on a 4-slice wheel: -34 + 90 + 45 = 101
        {{0, -37}, 9, std::nullopt},
        {{0, -37.5}, 9, 0},
        {{0, -126}, 9, 0},
        {{0, -126.5}, 9, std::nullopt},
        {{0, -80}, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheelSliceAt(c.offset, c.options), c.slice) << c.offset.x() << "," << c.offset.y() << " of "
                                                              << c.options;
}

TEST(FormatWheelGeometry, SliceAnglesStartUpAndGoClockwise) {
    EXPECT_DOUBLE_EQ(wheelSliceStart(0, 9), -110);
    EXPECT_DOUBLE_EQ(wheelSliceMiddle(0, 9), -90);
    EXPECT_DOUBLE_EQ(wheelSliceMiddle(2, 9), -10);
}
