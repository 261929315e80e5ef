/*
 * Checks the geometry and motion of a cloth that hangs from the pointer during a drag, and the
 * zones a drag is tested against. The physics is given its start by reset() and is then advanced
 * by step() with a pointer position and a time in seconds, so the tests need no real clock. pin()
 * turns the current tilt into points along the hanger bar.
 */
#include "core/rack/dragout/FloatingClothPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvane;

TEST(FloatingClothPhysics, ClothFitsInto168By263KeepingProportions) {
    struct Case {
        QSizeF image;
        QSizeF cloth;
    };
    // The smaller of the two scales wins: 1600 by 1000 gives 168 / 1600 = 0.105 against 0.263,
    // hence 168 by 105. A picture without width cannot be scaled and takes the fallback size.
    for (const Case& c : {Case{{1600, 1000}, {168, 105}}, Case{{100, 600}, {263.0 / 6, 263}},
                          Case{{0, 50}, {58, 150}}}) {
        const QSizeF fitted = FloatingClothPhysics::fitCloth(c.image, QSizeF(58, 150));
        EXPECT_NEAR(fitted.width(), c.cloth.width(), 0.01) << c.image.width();
        EXPECT_NEAR(fitted.height(), c.cloth.height(), 0.01) << c.image.width();
    }
    // An empty fallback does no harm when the picture has a usable size.
    EXPECT_NEAR(FloatingClothPhysics::fitCloth({100, 600}, {}).width(), 43.8, 0.05);
}

TEST(FloatingClothPhysics, HangsStraight22PointsBelowThePointerAtRest) {
    FloatingClothPhysics physics;
    physics.reset({500, 400}, 0);
    for (int i = 0; i <= 6; ++i) {
        // The y axis points up here, so below the pointer means a smaller y. The seven pins spread
        // evenly over the bar's 120 points, from x = 440 to 560.
        const QPointF pin = physics.pin(i, {500, 400}, 120);
        EXPECT_NEAR(pin.y(), 400 - 22, 1e-9);
        EXPECT_NEAR(pin.x(), 500 + (i / 6.0 - 0.5) * 120, 1e-9);
    }
}

TEST(FloatingClothPhysics, SwingsBackAgainstASidewaysPushAndSettles) {
    FloatingClothPhysics physics;
    physics.reset({0, 0}, 0);
    double t = 0;
    double x = 0;
    // The pointer speeds up to the right (+x): the cloth lags, swinging to negative angles.
    double lowest = 0;
    // The pointer moves 2 points in the first frame and 20 in the tenth. It is this growing speed,
    // not movement as such, that pushes the cloth back.
    for (int i = 1; i <= 10; ++i) {
        t += 1.0 / 60;
        x += 2.0 * i;
        physics.step({x, 0}, t);
        lowest = std::min(lowest, physics.theta());
    }
    EXPECT_LT(lowest, -0.05);
    // Held still, it comes back to hanging straight down.
    for (int i = 0; i < 600; ++i) {
        t += 1.0 / 60;
        physics.step({x, 0}, t);
    }
    EXPECT_NEAR(physics.theta(), 0, 1e-3);
    EXPECT_NEAR(physics.omega(), 0, 1e-3);
    // At a tilt the hanger bar tilts with it, the pins keeping their 22-point drop from the pointer.
    const QPointF pin = physics.pin(3, {0, 0}, 100);
    EXPECT_NEAR(std::hypot(pin.x(), pin.y()), 22, 1e-9);
}

TEST(FloatingClothPhysics, TimeStepIsClampedToPlausibleFrames) {
    FloatingClothPhysics physics;
    physics.reset({0, 0}, 10);
    // step() returns the time step it used. No time passed becomes 1/240 s, and ten seconds become
    // 1/30 s, so a stall cannot throw the cloth about.
    EXPECT_DOUBLE_EQ(physics.step({0, 0}, 10), 1.0 / 240);
    EXPECT_DOUBLE_EQ(physics.step({0, 0}, 20), 1.0 / 30);
}

TEST(FloatingClothPhysics, KeepOpenZoneAndDropTargetsInTheToolkitsCoordinates) {
    // A 552 x 520 panel at (100, 30): the card is (196, 30, 360, 400), grown by 55.
    const QRectF zone = dragKeepOpenZone(QRectF(100, 30, 552, 520));
    EXPECT_EQ(zone, QRectF(141, -25, 470, 510));
    // The zone's lower edge is at -25 + 510 = 485, which lies between these two points.
    EXPECT_TRUE(zone.contains(QPointF(150, 480)));
    EXPECT_FALSE(zone.contains(QPointF(150, 490)));

    const QRectF basket(300, 200, 40, 40);
    // Points 13 outside the basket still count and 15 outside do not. The margin is square: 13
    // past both edges at a corner is accepted. A missing basket needs its own check, since an
    // empty rectangle grown by the margin would contain (5, 5).
    EXPECT_TRUE(isOverDragTarget({287, 200}, basket));
    EXPECT_FALSE(isOverDragTarget({285, 200}, basket));
    EXPECT_TRUE(isOverDragTarget({353, 253}, basket));
    EXPECT_FALSE(isOverDragTarget({5, 5}, QRectF()));
}
