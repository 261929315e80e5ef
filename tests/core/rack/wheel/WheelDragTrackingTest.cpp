/*
 * Feeds WheelDragTracking one tick at a time with the mouse state, the X key state and a cursor
 * position, and checks when the drag finishes and with which choice. FakeWheel takes the place of
 * a drawn wheel: the tracker reaches it through the callbacks of controls(), and positions become
 * slices through the real wheelSliceAt. Ticks build on one another, so their order within a test
 * matters.
 */
#include "core/rack/wheel/FormatWheelGeometry.h"
#include "core/rack/wheel/WheelDragTracking.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace kelvane;

namespace {

// A wheel of the document targets drawn nowhere: it shows, highlights by angle and hides.
struct FakeWheel {
    QStringList exts{QStringLiteral("copy"), QStringLiteral("zip"), QStringLiteral("pdf"), QStringLiteral("txt")};
    bool shown = false;
    QPoint centre;
    std::optional<QString> selected;
    int shows = 0;

    // The callbacks capture this, so the wheel must stay in place and outlive the tracker; the
    // tests therefore declare it first.
    WheelControls controls() {
        return {[this] { return shown; },
                [this](QPoint p) {
                    shown = true;
                    centre = p;
                    selected.reset();
                    ++shows;
                },
                [this](QPoint p) {
                    // The offset counts from where the wheel opened. With centre (500, 500),
                    // kRight gives (80, 0), and 0 + 90 + 45 = 135 degrees over 90 degree slices is
                    // slice 1, zip.
                    const auto slice = wheelSliceAt(p - centre, int(exts.size()));
                    selected = slice ? std::optional<QString>(exts[*slice]) : std::nullopt;
                },
                [this] { return selected; },
                [this] {
                    shown = false;
                    selected.reset();
                }};
    }
};

const QPoint kAt(500, 500);
const QPoint kUp = kAt + QPoint(0, -80);   // slice 0: copy
const QPoint kRight = kAt + QPoint(80, 0); // slice 1: zip

} // namespace

TEST(WheelDragTracking, ADragWithoutXDoesNothing) {
    FakeWheel wheel;
    WheelDragTracking tracking(wheel.controls());
    EXPECT_FALSE(tracking.tick(true, false, kAt).finished);
    EXPECT_FALSE(tracking.tick(true, false, kRight).finished);
    const auto end = tracking.tick(false, false, kRight);
    EXPECT_TRUE(end.finished);
    EXPECT_FALSE(end.choice);
    EXPECT_EQ(wheel.shows, 0);
}

TEST(WheelDragTracking, LettingGoOfXOverASliceTakesItAtOnce) {
    FakeWheel wheel;
    WheelDragTracking tracking(wheel.controls());
    tracking.tick(true, true, kAt);
    EXPECT_TRUE(wheel.shown);
    tracking.tick(true, true, kUp);
    const auto end = tracking.tick(true, false, kUp); // mouse still down
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.choice, QStringLiteral("copy"));
    EXPECT_FALSE(wheel.shown);
}

TEST(WheelDragTracking, LettingGoOfXOffTheRingHidesTheWheelAndGoesOn) {
    FakeWheel wheel;
    WheelDragTracking tracking(wheel.controls());
    tracking.tick(true, true, kAt);
    // The offset is about 7 long, below the inner radius of 37.5, so no slice is highlighted when
    // X is let go.
    tracking.tick(true, true, kAt + QPoint(5, 5)); // inside the centre disc
    EXPECT_FALSE(tracking.tick(true, false, kAt).finished);
    EXPECT_FALSE(wheel.shown);
    // X again: the wheel shows anew, nothing highlighted.
    tracking.tick(true, true, kRight);
    EXPECT_EQ(wheel.shows, 2);
    EXPECT_FALSE(wheel.selected);
}

TEST(WheelDragTracking, ReleasingTheMouseWithXHeldOverASliceTakesIt) {
    FakeWheel wheel;
    WheelDragTracking tracking(wheel.controls());
    tracking.tick(true, true, kAt);
    tracking.tick(true, true, kRight);
    const auto end = tracking.tick(false, true, kRight);
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.choice, QStringLiteral("zip"));
}
