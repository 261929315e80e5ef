/*
 * Drives the hint controller through fakes and checks when its panel appears, what a drop on it
 * does, how it looks and where it stands. HintRig owns the fakes and hands the controller
 * callbacks that read its flags and record calls, so a test sets flags, starts a drag, then
 * inspects the records. A released button or a closed popover is noticed by polling, so those
 * checks run the event loop with a time limit, while a check that nothing happens waits a fixed
 * time. Drag events are built by hand and sent straight to the panel.
 */
#include "core/settings/L10n.h"
#include "core/common/RawEnum.h"
#include "platform/Pasteboard.h"
#include "support/DropActions.h"
#include "support/FakeCompositor.h"
#include "support/FakeDragOffers.h"
#include "support/FakePointerState.h"
#include "support/ShellRig.h"
#include "ui/shell/RackDropSuggestionController.h"
#include "ui/shell/RackDropSuggestionPanel.h"
#include "ui/shell/RackDropSuggestionView.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The controller's callbacks capture `this`, so a rig has to stay where it was built. `hint` is
// declared last and is therefore destroyed first, while the fakes and flags it refers to still
// exist.
struct HintRig {
    ShellRig shell;
    FakeDragOffers offers;
    FakePointerState pointer;
    bool popoverVisible = false;
    bool startedInside = false;
    bool dragOut = false;
    bool tracking = false;
    // One entry per call, not per file: a drag of one file gives a list holding one list, and
    // starting the tracking twice would show up as a second entry.
    QList<QStringList> tracked;
    QList<QStringList> taken;
    int opened = 0;
    QRect item;
    FakeCompositor compositor;
    std::unique_ptr<RackDropSuggestionController> hint;

    HintRig() {
        hint = std::make_unique<RackDropSuggestionController>(RackDropSuggestionController::Services{
            offers, pointer, shell.settings, [this] { return popoverVisible; }, [this] { return startedInside; },
            [this] { return dragOut; },
            [this] { return tracking; }, [this](const QStringList& files) { tracked << files; },
            [this] { return item; },
            [](const QMimeData& data) {
                // URLs, a promised file and image data count as droppable. Plain text matches none
                // of them.
                return data.hasUrls() || DragOffers::isFilePromise(data) || MimeContents::hasImage(data);
            },
            [this](const QMimeData& data) {
                QStringList files;
                for (const QUrl& url : data.urls())
                    files << url.toLocalFile();
                taken << files;
                return true;
            },
            [this] { ++opened; }, &compositor});
        hint->install();
    }

    // Another program starts dragging `files` with the button held.
    void drag(const QStringList& files) {
        // Tests look at the hint straight after drag(), so the offer is handled inside offer().
        // The button has to be down by then, because a released button is what ends a drag for the
        // controller.
        pointer.leftDown = true;
        offers.offer(files);
    }
};

} // namespace

TEST(RackDropSuggestion, AFileDragShowsTheHintAndStartsTheWheelsFileTracking) {
    HintRig rig;
    rig.drag({QStringLiteral("/tmp/a.png")});
    EXPECT_TRUE(rig.hint->isShown());
    EXPECT_TRUE(rig.hint->isPolling());
    EXPECT_EQ(rig.tracked, (QList<QStringList>{{QStringLiteral("/tmp/a.png")}}));
    ASSERT_TRUE(rig.hint->panel());
    EXPECT_EQ(rig.hint->panel()->size(), QSize(200, 50));

    // Released elsewhere: polling stops and the hint goes.
    rig.pointer.leftDown = false;
    // qWaitFor keeps the event loop running, which lets polling see the released button. The hint
    // is checked next without another wait, so it has to be gone by the time polling stops.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hint->isPolling(); }, 3000));
    EXPECT_FALSE(rig.hint->isShown());
}

TEST(RackDropSuggestion, NoHintForTheProgramsOwnDragsTheOpenPopoverOrDragsWithoutFiles) {
    struct Case {
        const char* name;
        bool popover;
        bool dragOut;
        QStringList files;
    };
    for (const Case& c : {Case{"popover open", true, false, {QStringLiteral("/tmp/a.png")}},
                          Case{"drag-out running", false, true, {QStringLiteral("/tmp/a.png")}},
                          Case{"text only", false, false, {}}}) {
        HintRig rig;
        rig.popoverVisible = c.popover;
        rig.dragOut = c.dragOut;
        rig.drag(c.files);
        EXPECT_FALSE(rig.hint->isShown()) << c.name;
        EXPECT_TRUE(rig.tracked.isEmpty()) << c.name;
    }
}

TEST(RackDropSuggestion, ADragOfAPromisedFileOrAPictureShowsTheHintWithoutFileTracking) {
    struct Case {
        const char* name;
        QStringList types;
        bool shown;
    };
    // With no paths offered, the type names alone decide. A promised file or an image type is
    // enough for the hint, while the wheel's tracking needs paths and is not started.
    const Case cases[] = {
        {"a promised file", {"TARGETS", DragOffers::promiseType(), "application/octet-stream"}, true},
        {"a picture only", {"TARGETS", "TIMESTAMP", "image/png", "image/bmp"}, true},
        {"text only", {"TARGETS", "text/plain", "UTF8_STRING"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintRig rig;
        rig.offers.types = c.types;
        rig.drag({});
        EXPECT_EQ(rig.hint->isShown(), c.shown);
        EXPECT_TRUE(rig.tracked.isEmpty());
    }
}

TEST(RackDropSuggestion, WithTheSettingOffTheWheelStillTracksFiles) {
    HintRig rig;
    rig.shell.settings.setShowDragDropSuggestion(false);
    rig.drag({QStringLiteral("/tmp/a.pdf")});
    EXPECT_FALSE(rig.hint->isShown());
    EXPECT_EQ(rig.tracked.size(), 1);
}

TEST(RackDropSuggestion, PollingReadsNoKeysAndAnAlreadyTrackingWheelIsLeftAlone) {
    HintRig rig;
    rig.tracking = true;
    rig.drag({QStringLiteral("/tmp/a.png")});
    // 200 ms gives polling time to run, so the zero count of key reads covers the polling and not
    // just the start of the drag.
    QTest::qWait(200);
    EXPECT_TRUE(rig.tracked.isEmpty());
    EXPECT_EQ(rig.pointer.keyReads, 0);
}

TEST(RackDropSuggestion, ADropOnTheHintHangsTheFilesAndOpensTheRackOnlyPopover) {
    HintRig rig;
    rig.drag({QStringLiteral("/tmp/shot.png")});
    ASSERT_TRUE(rig.hint->panel());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.hint->panel(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(rig.hint->state().isHovered());
    auto* view = rig.hint->panel()->findChild<RackDropSuggestionView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title(), QStringLiteral("Release to hang!"));

    // A hovered hint survives the button going up until its drop handler runs.
    rig.pointer.leftDown = false;
    // A release alone would normally take the hint away. If polling hid it here, the drop that
    // follows the release would have no panel to land on.
    QTest::qWait(200);
    EXPECT_TRUE(rig.hint->isShown());

    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.hint->panel(), &drop);
    EXPECT_FALSE(rig.hint->isShown());
    EXPECT_EQ(rig.taken, (QList<QStringList>{{QStringLiteral("/tmp/shot.png")}}));
    // The files are recorded during sendEvent, but the popover may open later from the event loop,
    // hence a wait here and none for `taken`.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.opened == 1; }, 1000));
}

TEST(RackDropSuggestion, EveryDropIsAnsweredAsACopyWhateverTheSourceProposes) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"))});
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // A source that gets Move as the answer may delete its original, so the panel answers Copy at
    // enter, move and drop even when Move or Link is proposed.
    for (const Qt::DropAction proposed : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        HintRig rig;
        rig.drag({QStringLiteral("/tmp/shot.png")});
        ASSERT_TRUE(rig.hint->panel());
        const DropAnswers answers = dropAnswers(rig.hint->panel(), data, all, proposed);
        EXPECT_EQ(answers.enter, Qt::CopyAction) << proposed;
        EXPECT_EQ(answers.move, Qt::CopyAction) << proposed;
        EXPECT_EQ(answers.drop, Qt::CopyAction) << proposed;
        EXPECT_EQ(rig.taken.size(), 1) << proposed;
    }
    // A source that cannot leave its original behind is refused.
    HintRig rig;
    rig.drag({QStringLiteral("/tmp/shot.png")});
    // Move is the one action on offer, so Copy cannot be answered. The refusal already comes at
    // enter, and the drop takes nothing.
    const DropAnswers answers = dropAnswers(rig.hint->panel(), data, Qt::MoveAction, Qt::MoveAction);
    EXPECT_EQ(answers.enter, Qt::IgnoreAction);
    EXPECT_EQ(answers.drop, Qt::IgnoreAction);
    EXPECT_TRUE(rig.taken.isEmpty());
}

TEST(RackDropSuggestion, ADragThatEndsWithoutADropTakesAHoveredHintAway) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"))});
    // With `leaves` false no leave event is sent, so the released button is the one sign that the
    // drag is over. Hovering may therefore delay the hiding but not prevent it.
    for (const bool leaves : {true, false}) {
        HintRig rig;
        rig.drag({QStringLiteral("/tmp/shot.png")});
        ASSERT_TRUE(rig.hint->panel());
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rig.hint->panel(), &enter);
        ASSERT_TRUE(rig.hint->state().isHovered());
        // Cancelled over the hint: the drag leaves it, or its end never reaches the hint at all.
        rig.pointer.leftDown = false;
        if (leaves) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(rig.hint->panel(), &leave);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hint->isShown() && !rig.hint->isPolling(); }, 3000))
            << (leaves ? "left" : "no end seen");
        EXPECT_TRUE(rig.taken.isEmpty());
        EXPECT_EQ(rig.opened, 0);
    }
}

TEST(RackDropSuggestion, ADragBegunByThePressThatClosedThePopoverGetsTheHintOnceItHasGone) {
    HintRig rig;
    rig.popoverVisible = true; // still fading out after the press outside its card
    rig.drag({QStringLiteral("/tmp/a.png")});
    EXPECT_FALSE(rig.hint->isShown());
    EXPECT_TRUE(rig.tracked.isEmpty());
    // Changing the flag sends no signal, so the controller has to ask again while the button is
    // held. The drag it held back then gets both its hint and its tracking.
    rig.popoverVisible = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.hint->isShown(); }, 3000));
    EXPECT_EQ(rig.tracked, (QList<QStringList>{{QStringLiteral("/tmp/a.png")}}));

    // A drag that began inside the card is the program's own, even once the popover is gone.
    HintRig inside;
    inside.popoverVisible = true;
    inside.startedInside = true;
    inside.drag({QStringLiteral("/tmp/a.png")});
    inside.popoverVisible = false;
    QTest::qWait(250);
    EXPECT_FALSE(inside.hint->isShown());
    EXPECT_TRUE(inside.tracked.isEmpty());
}

TEST(RackDropSuggestion, TheBadgeBreathesAndTheHoveredLookSpringsIn) {
    HintRig rig;
    rig.drag({QStringLiteral("/tmp/a.png")});
    ASSERT_TRUE(rig.hint->panel());
    auto* view = rig.hint->panel()->findChild<RackDropSuggestionView*>();
    ASSERT_TRUE(view);
    // The pulse swings the badge all the way out and back while the hint is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->pulsePhase() > 0.99; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->pulsePhase() < 0.01; }, 3000));

    // The hover is set on the state directly, with no drag event. The title changes at once, while
    // hoverPhase, read before the event loop runs again, is still below half.
    rig.hint->state().setHovered(true);
    EXPECT_LT(view->hoverPhase(), 0.5); // no jump: it springs over the next frames
    EXPECT_EQ(view->title(), QStringLiteral("Release to hang!"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(view->hoverPhase() - 1) < 1e-6; }, 3000));
}

// Without a compositor the window's unpainted corners would show black: the window is cut to the
// card, and grows with it while hovered. With one, the corners are simply clear.
TEST(RackDropSuggestion, WithoutACompositorTheWindowIsCutToTheRoundedCard) {
    for (const bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "compositor" : "none");
        HintRig rig;
        rig.compositor.active = composited;
        rig.drag({QStringLiteral("/tmp/a.png")});
        ASSERT_TRUE(rig.hint->panel());
        const QRegion resting = rig.hint->panel()->mask();
        if (composited) {
            // In Qt an empty mask means that the window is not cut at all.
            EXPECT_TRUE(resting.isEmpty());
            continue;
        }
        const QRect panel = rig.hint->panel()->rect();
        EXPECT_TRUE(resting.contains(panel.center()));
        EXPECT_FALSE(resting.contains(QPoint(4, 4))); // the card's rounded corner
        EXPECT_FALSE(resting.contains(QPoint(1, panel.height() / 2))); // the 4-point margin
        rig.hint->state().setHovered(true);
        auto* view = rig.hint->panel()->findChild<RackDropSuggestionView*>();
        // The mask grows along with the hover, so its width is compared after the spring has come
        // to rest.
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(view->hoverPhase() - 1) < 1e-6; }, 3000));
        EXPECT_GT(rig.hint->panel()->mask().boundingRect().width(), resting.boundingRect().width());
    }
}

// The hint's two lines fit beside the badge in every language, resting and hovered.
TEST(RackDropSuggestion, TheLinesFitInEveryLanguage) {
    HintRig rig;
    rig.drag({QStringLiteral("/tmp/a.png")});
    ASSERT_TRUE(rig.hint->panel());
    auto* view = rig.hint->panel()->findChild<RackDropSuggestionView*>();
    const QFontMetricsF title(view->titleFont());
    const QFontMetricsF subtitle(view->subtitleFont());
    for (const AppLanguage language : allCases<AppLanguage>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        for (const char* key : {"Release to hang!", "Drop here for rack"}) {
            // The English text is the lookup key and the language is passed in directly, so the
            // app's own language setting plays no part. The whole text is measured as one line.
            const QString text = L10n::t(QString::fromUtf8(key), language);
            EXPECT_LE(title.horizontalAdvance(text), RackDropSuggestionView::kTextWidth) << text.toStdString();
        }
        for (const char* key : {"Pins directly to clothes rack", "Hang screenshot or file"}) {
            const QString text = L10n::t(QString::fromUtf8(key), language);
            EXPECT_LE(subtitle.horizontalAdvance(text), RackDropSuggestionView::kTextWidth) << text.toStdString();
        }
    }
}

TEST(RackDropSuggestion, HangsByTheStatusItemKeptInsideTheScreen) {
    HintRig rig;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // No drag is needed, as the frame is worked out from the item. Its centre is 300 + 12 = 312,
    // and half of the 200-wide hint is 100, so the left edge is at 212; the top is 2 below the
    // item's 24.
    rig.item = QRect(area.x() + 300, area.y(), 24, 24);
    EXPECT_EQ(rig.hint->targetFrame(), QRect(area.x() + 312 - 100, area.y() + 24 + 2, 200, 50));
    // Centred on this item the hint would reach past the right edge, so it is pushed back to leave
    // 8 free. The extra 1 is there because QRect::right() is left + width - 1.
    rig.item = QRect(area.right() - 20, area.y(), 24, 24);
    EXPECT_EQ(rig.hint->targetFrame().right(), area.x() + area.width() - 8 - 1);
    // A tray at the bottom: the hint stands above the item, still on the screen.
    rig.item = QRect(area.x() + 300, area.bottom() - 23, 24, 24);
    EXPECT_EQ(rig.hint->targetFrame(), QRect(area.x() + 212, area.bottom() - 23 - 2 - 50, 200, 50));
    // A null rectangle stands for an unknown item. The hint then goes to the top right corner: 216
    // less its width of 200 leaves 16 free at the right, with 6 above.
    rig.item = QRect();
    EXPECT_EQ(rig.hint->targetFrame().topLeft(), QPoint(area.x() + area.width() - 216, area.y() + 6));
}
