/*
 * Tests the format wheel in two ways: driven directly with show() and updateCursor(), and driven
 * by its own file-drag tracking, which polls a fake pointer. In the tracking tests a case changes
 * the fake's position, button or keys, then calls ticks() so that the polling sees that change
 * before the next one is made. What the wheel chose is read from the applied list, from
 * selectedFormat() and from the haptic count. The highlight fade is checked against real time, by
 * waiting on the event loop.
 */
#include "support/FakeHaptics.h"
#include "support/FakePointerState.h"
#include "ui/rackview/FormatWheelController.h"
#include "ui/rackview/FormatWheelPanel.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

WheelSlices imageSlices() {
    WheelSlices slices;
    // Nine slices of 40 degrees, counted clockwise with slice 0 centred straight up. A cursor to
    // the right of the centre is at 90 degrees, which falls in slice 2 (60 to 100), so the tests
    // expect heic there.
    for (const char* ext : {"png", "jpg", "heic", "tiff", "gif", "bmp", "pdf", "webp", "copy"})
        slices.append({QString::fromLatin1(ext), QString::fromLatin1(ext).toUpper(), QString()});
    return slices;
}

struct WheelRig {
    FakePointerState pointer;
    FakeHaptics haptics;
    QList<std::pair<QStringList, QString>> applied;
    // Declared last because it is built from the fakes above and its callback writes to applied;
    // being last, it is also destroyed first. The callback captures this, so a rig must stay where
    // it was made.
    FormatWheelController wheel{{pointer, haptics,
                                 [](const QStringList&) -> std::optional<WheelSlices> {
                                     return WheelSlices{{QStringLiteral("copy"), QStringLiteral("Clipboard"), {}},
                                                        {QStringLiteral("zip"), QStringLiteral("ZIP"), {}},
                                                        {QStringLiteral("pdf"), QStringLiteral("PDF"), {}}};
                                 },
                                 [this](const QStringList& files, const QString& choice) {
                                     applied.append({files, choice});
                                 }}};

    // Lets the 60 Hz tracking see the current pointer and keys at least once (every tick reads
    // the X key once); returns at once when the tracking has ended.
    void ticks() {
        const int before = pointer.keyReads;
        // Two more key reads mean two ticks since the caller's change. Once the tracking has ended
        // no more reads come, so that ends the wait too; otherwise it fails after 3 s.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.keyReads >= before + 2 || !wheel.isFileTracking(); }, 3000));
    }
};

const QPoint kAt(400, 300);

} // namespace

TEST(FormatWheelController, HighlightsBySliceWithOneTickPerChange) {
    WheelRig rig;
    rig.wheel.show(kAt, imageSlices());
    ASSERT_TRUE(rig.wheel.panel());
    EXPECT_EQ(rig.wheel.panel()->geometry(), QRect(kAt - QPoint(120, 120), QSize(240, 240)));
    EXPECT_TRUE(rig.wheel.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(rig.wheel.panel()->centreText(), QStringLiteral("Convert"));

    rig.wheel.updateCursor(kAt + QPoint(0, -80));
    EXPECT_EQ(rig.wheel.selectedFormat(), QStringLiteral("png"));
    rig.wheel.updateCursor(kAt + QPoint(3, -90));
    EXPECT_EQ(rig.haptics.ticks, 1);
    rig.wheel.updateCursor(kAt + QPoint(80, 0));
    EXPECT_EQ(rig.wheel.selectedFormat(), QStringLiteral("heic"));
    EXPECT_EQ(rig.wheel.panel()->centreText(), QStringLiteral("HEIC"));
    EXPECT_EQ(rig.haptics.ticks, 2);
    // 127 px is beyond the 120 px half-width of the panel, so the highlight is cleared. Losing it
    // gives no haptic tick: the count stays at 2.
    rig.wheel.updateCursor(kAt + QPoint(0, 127));
    EXPECT_FALSE(rig.wheel.selectedFormat());
    EXPECT_EQ(rig.haptics.ticks, 2);
    rig.wheel.hide();
    EXPECT_FALSE(rig.wheel.panel()->isVisible());
}

TEST(FormatWheelController, FileDragTrackingCopiesConvertsOrGoesOn) {
    const QStringList files{QStringLiteral("/tmp/a.txt")};
    {
        // Released without X: nothing.
        WheelRig rig;
        rig.pointer.leftDown = true;
        rig.wheel.beginFileDragTracking(files);
        EXPECT_TRUE(rig.wheel.isFileTracking());
        rig.ticks();
        rig.pointer.leftDown = false;
        rig.ticks();
        EXPECT_FALSE(rig.wheel.isFileTracking());
        EXPECT_TRUE(rig.applied.isEmpty());
    }
    {
        // X released over the clipboard slice while the mouse is still down: copied at once.
        WheelRig rig;
        rig.pointer.leftDown = true;
        rig.pointer.at = kAt;
        rig.pointer.keysDown = {PointerState::Key::X};
        rig.wheel.beginFileDragTracking(files);
        rig.ticks();
        EXPECT_TRUE(rig.wheel.isShown());
        // The wheel opened where the pointer was when X was seen, at kAt, so the pointer moves
        // after that tick. Moved earlier, its place would become the wheel's centre and lie on no
        // slice.
        rig.pointer.at = kAt + QPoint(0, -80);
        rig.ticks();
        rig.pointer.keysDown.clear();
        rig.ticks();
        EXPECT_FALSE(rig.wheel.isFileTracking());
        EXPECT_EQ(rig.applied, (QList<std::pair<QStringList, QString>>{{files, QStringLiteral("copy")}}));
    }
    {
        // X released off the ring: the wheel hides and the tracking goes on; a release with X
        // held over ZIP converts.
        WheelRig rig;
        rig.pointer.leftDown = true;
        rig.pointer.at = kAt;
        rig.pointer.keysDown = {PointerState::Key::X};
        rig.wheel.beginFileDragTracking(files);
        rig.ticks();
        rig.pointer.keysDown.clear();
        rig.ticks();
        EXPECT_FALSE(rig.wheel.isShown());
        EXPECT_TRUE(rig.wheel.isFileTracking());
        rig.pointer.keysDown = {PointerState::Key::X};
        rig.ticks();
        rig.pointer.at = kAt + QPoint(70, 40); // 120 degrees from up on a 3-slice wheel: ZIP
        rig.ticks();
        rig.pointer.leftDown = false;
        rig.ticks();
        // One entry in all: the earlier release of X at the centre applied nothing.
        EXPECT_EQ(rig.applied, (QList<std::pair<QStringList, QString>>{{files, QStringLiteral("zip")}}));
    }
}

// A new highlight eases in while the old one eases out, and both settle.
TEST(FormatWheelController, AHighlightChangeEasesOut) {
    WheelRig rig;
    rig.wheel.show(kAt, imageSlices());
    FormatWheelPanel* panel = rig.wheel.panel();
    ASSERT_TRUE(panel);
    rig.wheel.updateCursor(kAt + QPoint(0, -80)); // png, slice 0
    // Slice 0 must be fully lit first, so that the change below has a whole fade to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->highlightLevel(0) == 1.0; }, 2000));

    rig.wheel.updateCursor(kAt + QPoint(80, 0)); // another slice
    const auto next = std::find_if(rig.wheel.panel()->slices().cbegin(), rig.wheel.panel()->slices().cend(),
                                   [&](const WheelSlice& slice) { return slice.ext == rig.wheel.selectedFormat(); });
    const int index = int(next - panel->slices().cbegin());
    ASSERT_NE(index, 0);
    // Read before the event loop runs again, while the fade has barely begun.
    EXPECT_LT(panel->highlightLevel(index), 1.0);
    EXPECT_GT(panel->highlightLevel(0), 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->highlightLevel(index) == 1.0; }, 2000));
    EXPECT_EQ(panel->highlightLevel(0), 0.0);
}
