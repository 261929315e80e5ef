/*
 * Checks the card's placement as plain geometry, then drives StatusItemHandler through a fake tray
 * item, a fake hot key and the shared event object. HandlerRig connects the handler to a model and
 * records opened URLs and quit requests. Opening and closing can be animated and posted events are
 * handled from the event loop, so tests wait for a condition or call settle() before measuring.
 * Where a test has scoped blocks on one rig, a later block starts from the state the earlier one
 * left.
 */
#include "ui/shell/StatusItemHandler.h"
#include "core/common/AppEvents.h"
#include "support/FakeGlobalHotKey.h"
#include "support/FakeStatusItem.h"
#include "support/ShellRig.h"
#include "ui/shell/CustomMenuPanel.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvane;
using namespace kelvane::test;

TEST(PanelPlacement, HangsUnderTheItemOrAboveItAndKeepsTheCardOnScreen) {
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect anchor;
        int fitting;
        PanelPlacement expected;
    };
    // The frame is the 350-wide card plus a margin of 96 on both sides, 542 in all, so a centred
    // arrow sits at 271. First row: the item's centre is 1012, so the frame starts at 741. Right
    // edge: the card has to end at 1920, which puts the frame at 1474; the item's centre of 1904
    // would need the arrow at 430, but it stops at 425, 21 short of the card's side.
    const QList<Case> cases = {
        {"centred under the item, 2 below it",
         {1000, 0, 24, 24},
         400,
         {{1012 - 271, 26, 542, 400}, false, 271}},
        {"a short card still gets 270", {1000, 0, 24, 24}, 100, {{741, 26, 542, 270}, false, 271}},
        {"a tray at the bottom opens upward",
         {1000, 1056, 24, 24},
         400,
         {{741, 1056 - 2 - 400, 542, 400}, true, 271}},
        // At the right edge the card's right side meets the screen's; the margin may reach past
        // it and the arrow moves over the item as far as the card's corner allows.
        {"the right edge", {1890, 0, 28, 28}, 300, {{1920 - 446, 30, 542, 300}, false, 96 + 350 - 21}},
        {"the left edge", {0, 0, 20, 20}, 300, {{-96, 22, 542, 300}, false, 96 + 21}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomMenuPanel::placement(c.anchor, screen, c.fitting), c.expected) << c.name;
}

TEST(PanelPlacement, WithoutAKnownItemTheCardGoesToTheCornerOnThePanelsSide) {
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect available;
        QPoint cardCorner; // the card's corner nearest the panel's
    };
    // QRect::right() and bottom() give the last point inside, hence 1919 for a width of 1920. With
    // the panel at the bottom the last free row is 1039, and the gap of 2 puts the card's bottom
    // at 1037.
    const QList<Case> cases = {
        {"no panel: top right", screen, {1919, 2}},
        {"a panel at the top", {0, 32, 1920, 1048}, {1919, 34}},
        {"a panel at the bottom", {0, 0, 1920, 1040}, {1919, 1037}},
        {"a panel at the right", {0, 0, 1880, 1080}, {1879, 2}},
        {"a panel at the left", {48, 0, 1872, 1080}, {48, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelPlacement p =
            CustomMenuPanel::placement(CustomMenuPanel::unknownItemAnchor(screen, c.available), c.available, 300);
        // The side margins may lie beyond the area's edge, so they are taken off to compare the
        // card itself.
        const QRect card = p.frame.adjusted(PopoverWindowContainer::kSideMargin, 0,
                                            -PopoverWindowContainer::kSideMargin, 0);
        // An area that starts to the right of the screen's left edge means a panel on the left;
        // the other cases expect the right-hand side.
        const bool left = c.available.left() > screen.left();
        EXPECT_EQ(left ? card.left() : card.right(), c.cardCorner.x());
        EXPECT_EQ(p.opensUpward ? p.frame.bottom() : p.frame.top(), c.cardCorner.y());
    }
}

namespace {

// Members are built in declaration order, so the hot key, item and model exist before the handler
// that uses them and outlive it. setup() runs in the constructor's body, when the recording fields
// exist too.
struct HandlerRig : ShellRig {
    explicit HandlerRig(bool withRack = false)
        : model(services()),
          handler({settings, notifications, events, folders, [this](const QUrl& url) { opened.append(url); },
                   [this] { ++quits; }, withRack ? &rack() : nullptr, &hotKey}) {
        handler.setup(&item, &model);
    }

    FakeGlobalHotKey hotKey;
    // One object shared by the whole process and not owned by the rig, so a post through
    // AppEvents::shared() in a test reaches this rig's handler.
    AppEvents& events = AppEvents::shared();
    FakeStatusItem item;
    AppViewModel model;
    StatusItemHandler handler;
    QList<QUrl> opened;
    int quits = 0;

    CustomMenuPanel& panel() { return *handler.panel(); }
    // Under load the animation's last frame can come later than its duration.
    void settle() {
        // The fixed wait covers the normal opening time. The second one looks for running
        // animations anywhere below the handler and passes at once if there are none.
        QTest::qWait(StatusItemHandler::kOpenMs + 80);
        EXPECT_TRUE(QTest::qWaitFor([this] {
            const auto animations = handler.findChildren<QAbstractAnimation*>();
            return std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation* a) {
                return a->state() == QAbstractAnimation::Running;
            });
        }));
    }
};

} // namespace

TEST(StatusItemHandler, LeftClicksToggleAFullPanelUnderTheItem) {
    HandlerRig rig;
    rig.item.anchor = QRect(300, 0, 24, 24);
    rig.item.click();
    EXPECT_TRUE(rig.panel().isVisible());
    EXPECT_FALSE(rig.model.isRackOnlyMode());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.panel().height() >= CustomMenuPanel::kMinHeight; }));
    EXPECT_EQ(rig.panel().geometry().top(), 26);
    EXPECT_EQ(rig.panel().geometry().x() + CustomMenuPanel::kWidth / 2, 312);

    // This click starts an animated close: isClosing() is true at once and false again when the
    // panel is hidden, after which another click opens it.
    rig.item.click();
    EXPECT_TRUE(rig.handler.isClosing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.panel().isVisible(); }));
    EXPECT_FALSE(rig.handler.isClosing());

    rig.item.click();
    EXPECT_TRUE(rig.panel().isVisible());
}

// The keyboard's place shows only when the keyboard opened the panel (or moves in it later).
TEST(StatusItemHandler, OnlyTheHotKeyOpensThePanelShowingTheKeyboardFocus) {
    HandlerRig rig;
    // The last click comes after the hot key to show that the attribute it set does not carry over
    // to a later opening.
    for (const bool byHotKey : {false, true, false}) {
        SCOPED_TRACE(byHotKey ? "hot key" : "click");
        if (byHotKey)
            rig.hotKey.press();
        else
            rig.item.click();
        ASSERT_TRUE(rig.panel().isVisible());
        EXPECT_EQ(rig.panel().testAttribute(Qt::WA_KeyboardFocusChange), byHotKey);
        rig.handler.closePanel(false);
        ASSERT_FALSE(rig.panel().isVisible());
    }
}

TEST(StatusItemHandler, RightClickClosesAtOnceAndShowsTheMenu) {
    HandlerRig rig;
    rig.item.click();
    rig.settle();
    // `true` makes it a right click. The panel is hidden by the time click() returns, with no
    // closing animation, while the menu may appear later and is waited for.
    rig.item.click(true);
    EXPECT_FALSE(rig.panel().isVisible());
    EXPECT_FALSE(rig.handler.isClosing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.handler.contextMenu()->isVisible(); }));
    rig.handler.contextMenu()->hide();
    rig.item.click();
    EXPECT_TRUE(rig.panel().isVisible());
}

TEST(StatusItemHandler, SecondAnimatedCloseOnlyCancelsTheCountdown) {
    HandlerRig rig;
    rig.handler.openPanel(true);
    rig.settle();
    rig.handler.closePanel(true);
    // Started while the close is already running, to give the second closePanel() something to
    // cancel. That call clears the countdown at once, and the panel still goes away through the
    // first close.
    rig.handler.startRackAutoHideCountdown(6);
    rig.handler.closePanel(true);
    EXPECT_FALSE(rig.model.rackAutoHideSecondsLeft().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.panel().isVisible(); }));
}

TEST(StatusItemHandler, AutoPopOpensRackOnlyAndLeavesAFullPanelAlone) {
    HandlerRig rig;
    {
        SCOPED_TRACE("hidden: opens rack-only with the countdown at 6");
        AppEvents::shared().postAutoPopRack();
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.panel().isVisible(); }));
        EXPECT_TRUE(rig.model.isRackOnlyMode());
        EXPECT_EQ(rig.model.rackAutoHideSecondsLeft(), 6);
    }
    {
        SCOPED_TRACE("rack-only shown: restarts the countdown");
        // Set to 3 by hand so that 6 can come back only through a restart. Otherwise the value
        // might still be 6 from the first post and prove nothing.
        rig.model.setRackAutoHideSecondsLeft(3);
        AppEvents::shared().postAutoPopRack();
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.model.rackAutoHideSecondsLeft() == 6; }));
    }
    {
        SCOPED_TRACE("full shown: nothing changes");
        // Turns the shown rack-only panel into a full one and drops the countdown at once, which
        // the next post must not bring back.
        rig.handler.openPanel(false);
        EXPECT_FALSE(rig.model.rackAutoHideSecondsLeft().has_value());
        AppEvents::shared().postAutoPopRack();
        QTest::qWait(30);
        EXPECT_FALSE(rig.model.isRackOnlyMode());
        EXPECT_FALSE(rig.model.rackAutoHideSecondsLeft().has_value());
    }
    {
        SCOPED_TRACE("switched off: nothing opens");
        rig.handler.closePanel(false);
        rig.settings.setAutoPopRackOnScreenshot(false);
        AppEvents::shared().postAutoPopRack();
        QTest::qWait(30);
        EXPECT_FALSE(rig.panel().isVisible());
    }
}

TEST(StatusItemHandler, RackOnlyCountdownClosesThePanelAfterItsTicks) {
    HandlerRig rig;
    QCursor::setPos(0, 1000); // away from the card
    rig.handler.openPanel(true);
    // From 2, the first tick gives 1 and the second closes the panel and clears the value, so no 0
    // is left behind.
    rig.handler.startRackAutoHideCountdown(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.model.rackAutoHideSecondsLeft() == 1; }, 1500));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.panel().isVisible(); }, 2000));
    EXPECT_FALSE(rig.model.rackAutoHideSecondsLeft().has_value());
}

TEST(StatusItemHandler, MenuHasItsEntriesInOrder) {
    HandlerRig rig;
    QStringList titles;
    QStringList keys;
    // Separators get an entry in both lists, "-" and an empty shortcut, so a title and its key
    // share the same index.
    for (const QAction* action : rig.handler.contextMenu()->actions()) {
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        keys.append(action->shortcut().toString());
    }
    EXPECT_EQ(titles, (QStringList{"Scan Watched Folders Now", "Clean Up Desktop Screenshots",
                                   "Sync Creation Date from Filename...", "-", "Open Receipts Folder",
                                   "Open Downloads Folder", "-", "Pause / Resume Auto-Triage", "Settings...",
                                   "-", "Quit Kelvane"}));
    EXPECT_EQ(keys,
              (QStringList{"Ctrl+S", "", "Ctrl+D", "", "Ctrl+R", "", "", "Ctrl+P", "Ctrl+,", "", "Ctrl+Q"}));
}

TEST(StatusItemHandler, MenuActions) {
    HandlerRig rig;
    {
        SCOPED_TRACE("pause twice: paused, then active again, each announced");
        rig.handler.togglePauseAction();
        EXPECT_TRUE(rig.handler.isWatchingPaused());
        rig.handler.togglePauseAction();
        EXPECT_FALSE(rig.handler.isWatchingPaused());
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.notifier.posted.size() == 2; }));
        EXPECT_EQ(rig.notifier.posted[0], qMakePair(QStringLiteral("Auto-Triage Paused ⏸️"),
                                                    QStringLiteral("Kelvane is temporarily paused.")));
        EXPECT_EQ(rig.notifier.posted[1], qMakePair(QStringLiteral("Auto-Triage Active ▶️"),
                                                    QStringLiteral("Kelvane is actively watching folders.")));
    }
    {
        SCOPED_TRACE("receipts is created when missing, kept when present, then opened");
        const QString receipts = rig.folders.documents() + "/Receipts";
        ASSERT_FALSE(QFileInfo::exists(receipts));
        rig.handler.openReceiptsAction();
        EXPECT_TRUE(QFileInfo(receipts).isDir());
        // A file added between the two calls would be lost if the second call made the folder
        // anew.
        writeFile(receipts + "/kept.pdf");
        rig.handler.openReceiptsAction();
        EXPECT_TRUE(QFileInfo::exists(receipts + "/kept.pdf"));
        EXPECT_EQ(rig.opened, (QList<QUrl>{QUrl::fromLocalFile(receipts), QUrl::fromLocalFile(receipts)}));
    }
    {
        SCOPED_TRACE("quit, settings and the clean-up reach their targets");
        rig.handler.quitAction();
        EXPECT_EQ(rig.quits, 1);
        rig.handler.settingsAction();
        EXPECT_TRUE(rig.model.settingsWindow() && rig.model.settingsWindow()->isVisible());
        rig.handler.cleanScreenshotsAction();
        // The clean-up runs as a job, so its feedback is read after the jobs have finished.
        ASSERT_TRUE(waitForJobs());
        EXPECT_EQ(rig.model.screenshotCleanupFeedback(),
                  QStringLiteral("Desktop already clean (0 screenshots)"));
    }
}

TEST(StatusItemHandler, PopoverTakesDropsForTheRackAndFollowsItsUndoStack) {
    HandlerRig rig(true);
    PhotoRackManager& rack = rig.rack();
    // A card that asks for more height without forcing it.
    struct Card : QWidget {
        // `wanted` feeds the size hint and sets no minimum, so the layout can leave the card at
        // its old height until the handler refits the panel.
        int wanted = 200;
        QSize sizeHint() const override { return {PopoverWindowContainer::kCardWidth, wanted}; }
    };
    Card* card = nullptr;
    // Has to be set before the panel opens. The factory also fills `card`, which is null until
    // then.
    rig.handler.cardFactory = [&card](AppViewModel*) { return card = new Card; };
    rig.handler.openPanel(false);
    rig.settle();
    const int before = rig.panel().height();

    card->wanted = 400;
    card->updateGeometry();
    QTest::qWait(30);
    EXPECT_EQ(rig.panel().height(), before); // nothing asked for a refit yet
    // The undo stack's signal triggers the refit, which the changed hint alone did not. The hint
    // went from 200 to 400, so the panel must grow by exactly 200.
    emit rack.undoStackChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.panel().height() == before + 200; }));

    auto send = [&](QEvent::Type type, const QMimeData& data) {
        const QPoint at = rig.panel().rect().center();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&rig.panel(), &event);
            return event.isAccepted();
        }
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.panel(), &event);
        return event.isAccepted();
    };
    QMimeData text;
    text.setText("plain words");
    EXPECT_FALSE(send(QEvent::DragEnter, text));
    QTest::qWait(20);
    EXPECT_FALSE(rack.isExternalDropTargeted());

    QMimeData picture;
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(Qt::green);
    picture.setImageData(image);
    EXPECT_TRUE(send(QEvent::DragEnter, picture));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rack.isExternalDropTargeted(); }));
    EXPECT_TRUE(send(QEvent::Drop, picture));
    // The drop both adds the item and ends the targeted state, so the two are awaited together.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rack.items().size() == 1 && !rack.isExternalDropTargeted(); }));
    EXPECT_TRUE(rig.panel().isVisible());
    EXPECT_FALSE(rig.model.isRackOnlyMode()); // the open popover is left as it was
}
