/*
 * Drives the status item, its popover panel and the key and pointer monitors around it through
 * fakes, so that no real tray, global key or mouse is needed. A rig wires the fakes into one
 * handler; a test then changes a fake's state, calls the poll, the countdown tick or a key
 * function itself, and reads the effect from the panel, the rack or a list of recorded calls.
 * Tests that need the monitors installed first wait out the opening time. Steps within a test
 * build on the state left by the step before, so their order matters.
 */
#include "core/common/AppEvents.h"
#include "support/FakeGlobalHotKey.h"
#include "support/FakeGlobalPointer.h"
#include "support/FakePointerState.h"
#include "support/FakeStatusItem.h"
#include "support/ShellRig.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/PopoverKeyMonitor.h"
#include "ui/shell/PopoverMonitors.h"
#include "ui/shell/RackDropSuggestionController.h"
#include "ui/shell/RackDrops.h"
#include "ui/explorer/rename/InlineRenameTextField.h"
#include "ui/shell/ShellWindows.h"
#include "ui/shell/StatusItemHandler.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The preview and the drag-out as the monitors see them, recording what they were asked.
struct Companions {
    // Each function captures this object, so copies of the set handed to a handler or monitor
    // still read and change the fields here, and the object has to outlive them.
    Companions() {
        preview.resize(200, 150);
        preview.move(2000, 2000);
        set.previewWindow = [this] { return &preview; };
        set.previewInMarkupMode = [this] { return markup; };
        set.hidePreview = [this] {
            calls << "hide";
            preview.hide();
        };
        // Only records the request and leaves the preview hidden; a test that needs it visible
        // shows it itself. Hiding, by contrast, is both recorded and carried out.
        set.showPreview = [this](const QUuid& id, bool inMarkup) {
            calls << (inMarkup ? "markup " : "show ") + id.toString();
        };
        set.enterMarkupMode = [this] { calls << "enterMarkup"; };
        set.undoAnnotation = [this] { calls << "undoAnnotation"; };
        set.saveMarkup = [this] { calls << "save"; };
        set.previewPutAway = [this] { return putAway; };
        // Clears the flag as well as showing the preview, so whoever asks next finds an ordinary
        // visible markup and does not bring it back twice.
        set.bringBackPreview = [this] {
            calls << "bringBack";
            putAway = false;
            preview.show();
        };
        set.isDragging = [this] { return dragging; };
        set.cancelDrag = [this] { calls << "cancelDrag"; };
        // A plain number in place of a clock, so tests can stand before or after the 0.4 s rest
        // without waiting.
        set.secondsSinceDragCancel = [this] { return sinceCancel; };
    }

    PopoverCompanions set;
    QWidget preview;
    bool markup = false;
    bool putAway = false; // a markup put away by Hide
    bool dragging = false;
    double sinceCancel = 100;
    QStringList calls;
};

// Joins the fakes, the model and the handler. The fakes are declared before the handler because it
// is given their addresses; they are therefore built earlier and destroyed later than it.
struct MonitorRig : ShellRig {
    explicit MonitorRig()
        : model([this] {
              // Called for its effect alone, so that whatever it sets up is in place before the
              // services are gathered.
              rack();
              return services();
          }()),
          handler({settings, notifications, AppEvents::shared(), folders, [](const QUrl&) {}, [] {}, &rack(),
                   &hotKey, &pointer, &keys}) {
        // The companions and the item's place are filled in before setup() connects the handler to
        // the item and the model.
        handler.companions = companions.set;
        item.anchor = QRect(1800, 0, 24, 24);
        handler.setup(&item, &model);
    }

    // An item hung on the rack; its identifier.
    QUuid hang() {
        // Adding an image finishes later, so the count is taken first and the wait ends once it
        // has grown by one. The identifier returned is that of the item at the front of the list.
        const qsizetype before = rack().items().size();
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        rack().addDroppedImage(image, QStringLiteral("x"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rack().items().size() == before + 1; }));
        return rack().items().first().id;
    }

    Companions companions;
    FakeGlobalHotKey hotKey;
    FakeGlobalPointer pointer;
    FakePointerState keys;
    FakeStatusItem item;
    AppViewModel model;
    StatusItemHandler handler;
};

} // namespace

TEST(PopoverKeyMonitor, KeysActInTheirOrderAndPassOnWhatTheyDoNotUse) {
    MonitorRig rig;
    const QUuid item = rig.hang();
    Companions& c = rig.companions;
    int closes = 0;
    // A separate monitor, called directly and without key events. Its close function just counts,
    // so the table can ask for a close without a panel being open.
    PopoverKeyMonitor keys(rig.handler.companions, &rig.rack(), [&] { ++closes; });

    // One starting state and what a single key does to it. "consumed" means that the key goes no
    // further; "calls" is the recorded list joined with ", ". The put-away flag comes last with a
    // default so that the ordinary rows can leave it out.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool hovered;
        bool previewShown;
        bool markup;
        bool consumed;
        QString calls;
        bool putAway = false;
    };
    const QString id = item.toString();
    // Using a key and acting on it are separate. In "away: Space over an item passes" the markup
    // is brought back, yet the key is not consumed, as Space in a shown markup belongs to the
    // editor. With nothing hovered the same key passes and brings nothing back.
    const Case cases[] = {
        {"Space with nothing hovered passes", Qt::Key_Space, {}, false, false, false, false, {}},
        {"Space over an item shows it", Qt::Key_Space, {}, true, false, false, true, "show " + id},
        {"Space again hides the preview", Qt::Key_Space, {}, false, true, false, true, "hide"},
        {"Space in markup reaches the editor", Qt::Key_Space, {}, true, true, true, false, {}},
        {"E over an item opens it in markup", Qt::Key_E, {}, true, false, false, true, "markup " + id},
        {"E on the preview enters markup", Qt::Key_E, {}, false, true, false, true, "enterMarkup"},
        {"Ctrl+E passes", Qt::Key_E, Qt::ControlModifier, true, false, false, false, {}},
        {"Ctrl+Z in markup undoes a stroke", Qt::Key_Z, Qt::ControlModifier, false, true, true, true,
         "undoAnnotation"},
        {"Ctrl+Z with an empty removal stack passes", Qt::Key_Z, Qt::ControlModifier, false, false, false, false,
         {}},
        {"Return in markup saves", Qt::Key_Return, {}, false, true, true, true, "save"},
        {"keypad Enter in markup saves", Qt::Key_Enter, Qt::KeypadModifier, false, true, true, true, "save"},
        {"Return without markup passes", Qt::Key_Return, {}, false, true, false, false, {}},
        {"Escape hides the preview first", Qt::Key_Escape, {}, false, true, false, true, "hide"},
        // A markup put away by Hide counts as shown in markup mode and comes back with its marks.
        {"away: E", Qt::Key_E, {}, true, false, true, true, "bringBack, enterMarkup", true},
        {"away: Space over an item passes", Qt::Key_Space, {}, true, false, true, false, "bringBack", true},
        {"away: Space over nothing", Qt::Key_Space, {}, false, false, true, false, {}, true},
        {"away: Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, false, false, true, true,
         "bringBack, undoAnnotation", true},
        {"away: Return", Qt::Key_Return, {}, false, false, true, true, "bringBack, save", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The whole state is set again for each row, because handling the row before may have
        // hidden the preview or brought back the markup.
        rig.rack().setHoveredItemID(k.hovered ? item : QUuid());
        c.preview.setVisible(k.previewShown);
        c.markup = k.markup;
        c.putAway = k.putAway;
        c.calls.clear();
        // Asked before handle(), on untouched state: both must give the same answer, but only the
        // second may leave calls behind.
        EXPECT_EQ(keys.takes(k.key, k.modifiers), k.consumed);
        EXPECT_TRUE(c.calls.isEmpty()); // asking acts on nothing
        EXPECT_EQ(keys.handle(k.key, k.modifiers), k.consumed);
        EXPECT_EQ(c.calls.join(QStringLiteral(", ")), k.calls);
    }

    SCOPED_TRACE("Escape leaves a put-away markup alone and closes the panel");
    c.preview.hide();
    c.markup = true;
    c.putAway = true;
    c.calls.clear();
    // Unlike the other keys on a put-away markup, Escape does not bring it back: no call is
    // recorded, the flag stays set and the panel is asked to close.
    EXPECT_TRUE(keys.handle(Qt::Key_Escape, {}));
    EXPECT_EQ(c.calls, QStringList());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(c.putAway);
    closes = 0;
    c.putAway = false;
    c.markup = false;

    SCOPED_TRACE("Escape: cancels a drag-out, then rests 0.4 s, then closes the panel");
    c.preview.hide();
    c.calls.clear();
    c.dragging = true;
    EXPECT_TRUE(keys.handle(Qt::Key_Escape, {}));
    EXPECT_EQ(c.calls, QStringList{"cancelDrag"});
    c.dragging = false;
    // At 0.1 s the key is used up but closes nothing, so a repeated Escape meant for the drag does
    // not take the panel with it. At 0.5 s the rest is over and the same key closes.
    c.sinceCancel = 0.1;
    EXPECT_TRUE(keys.handle(Qt::Key_Escape, {}));
    EXPECT_EQ(closes, 0);
    c.sinceCancel = 0.5;
    EXPECT_TRUE(keys.handle(Qt::Key_Escape, {}));
    EXPECT_EQ(closes, 1);

    SCOPED_TRACE("Ctrl+Z with a removed batch restores it");
    // Removing the item fills the rack's undo stack, which is what makes Ctrl+Z count here; in the
    // table above the stack was empty and the key passed. The item returns later, hence the wait.
    rig.rack().removePhoto(rig.rack().items().first());
    ASSERT_TRUE(rig.rack().canUndo());
    EXPECT_TRUE(keys.handle(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.rack().items().size() == 1; }));
}

// The rack-only popover leaves the keyboard where it was: its keys act first in whichever window
// of the program has it, except what a menu or a text field takes.
TEST(PopoverMonitors, ThePopoversKeysActFirstInTheWindowThatHasTheKeyboard) {
    MonitorRig rig;
    rig.handler.openPanel(true);
    // The monitors are expected once the opening time has passed, with 60 ms to spare; the keys
    // below would not reach the popover without them.
    QTest::qWait(StatusItemHandler::kOpenMs + 60);
    ASSERT_TRUE(rig.handler.monitors()->isInstalled());
    CustomMenuPanel& panel = *rig.handler.panel();

    KelvaneWindow explorer;
    QStringList explorerSaw;
    explorer.setExplorerKeyHandler([&](QKeyEvent* event) { explorerSaw << QKeySequence(event->key()).toString(); });
    // Stands in for the explorer's undo. If the popover did not act first, this shortcut would
    // fire and leave "undo" in the list.
    auto* undo = new QAction(&explorer);
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    QObject::connect(undo, &QAction::triggered, [&] { explorerSaw << QStringLiteral("undo"); });
    explorer.addAction(undo);
    auto* rename = new InlineRenameTextField(QStringLiteral("shot.png"), false, 13);
    explorer.setContent(rename);
    explorer.resize(400, 300);
    explorer.show();
    explorer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&explorer));
    ASSERT_TRUE(panel.isVisible());

    SCOPED_TRACE("E typed in the rename field while the preview shows is the field's");
    rig.companions.preview.show();
    explorer.activateWindow(); // shown beside it, as the preview is
    ASSERT_TRUE(QTest::qWaitForWindowActive(&explorer));
    rename->setFocus();
    // An empty field makes the result exact: with the preview showing, E would otherwise enter
    // markup, but here it has to arrive as the letter "e" and record no call.
    rename->clear();
    QTest::keyClick(rename, Qt::Key_E);
    EXPECT_EQ(rename->text(), QStringLiteral("e"));
    EXPECT_EQ(rig.companions.calls, QStringList());
    rig.companions.preview.hide();

    SCOPED_TRACE("Ctrl+Z restores the rack's removed batch before the explorer's own shortcut");
    rig.hang();
    rig.rack().removePhoto(rig.rack().items().first());
    ASSERT_TRUE(rig.rack().canUndo());
    // Takes the focus out of the rename field, which would otherwise keep Ctrl+Z as its own text
    // undo.
    explorer.setFocus();
    QTest::keyClick(&explorer, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.rack().items().size() == 1; }));
    EXPECT_EQ(explorerSaw, QStringList());

    SCOPED_TRACE("with a menu of the program open, Escape closes the menu only");
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    menu.popup(QPoint(40, 40));
    // The popup has to be the active one before Escape is sent, since the rule under test depends
    // on a menu being open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }));
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(rig.handler.isClosing());

    SCOPED_TRACE("Escape in the explorer closes the popover and goes no further");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&explorer));
    QTest::keyClick(&explorer, Qt::Key_Escape);
    // Closing takes time: the handler reports it at once, while the panel stays visible until the
    // close has ended. The two are checked separately for that reason.
    EXPECT_TRUE(rig.handler.isClosing());
    EXPECT_EQ(explorerSaw, QStringList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }));

    SCOPED_TRACE("once it has closed, the explorer's keys are its own again");
    // The same key as before, now with the panel gone, shows that the popover stops taking keys
    // after it has closed.
    QTest::keyClick(&explorer, Qt::Key_Escape);
    EXPECT_EQ(explorerSaw, QStringList{QStringLiteral("Esc")});
}

TEST(PopoverMonitors, ClicksOutsideTheCardCloseThePanelInBothModes) {
    for (const bool rackOnly : {false, true}) {
        SCOPED_TRACE(rackOnly ? "rack-only" : "full");
        MonitorRig rig;
        rig.handler.openPanel(rackOnly);
        QTest::qWait(StatusItemHandler::kOpenMs + 60);
        ASSERT_TRUE(rig.handler.monitors()->isInstalled());
        PopoverMonitors& monitors = *rig.handler.monitors();
        const QRect card = rig.handler.panel()->cardRegion();
        // A point 10 px inside the panel's left edge but beside the card: the panel window is
        // wider than the card it draws, and a press there counts as outside.
        const QPoint margin(rig.handler.panel()->geometry().left() + 10, card.center().y());
        QMenu menu;
        // "window" is this program's window under the press, and null where there is none, as for
        // the status item or another program.
        struct Press {
            const char* name;
            QPoint at;
            const QWidget* window;
            bool closes;
        };
        const Press presses[] = {
            {"on the card", card.center(), rig.handler.panel(), false},
            {"on the status item", rig.item.anchor.center(), nullptr, false},
            {"in a menu of the program", QPoint(5, 5), &menu, false},
            {"on the transparent margin", margin, rig.handler.panel(), true},
            {"elsewhere", QPoint(5, 900), nullptr, true},
        };
        for (const Press& p : presses) {
            SCOPED_TRACE(p.name);
            // Asks without closing, so all rows run against the same open panel, which is still
            // there for the poll below.
            EXPECT_EQ(monitors.pressCloses(p.at, p.window), p.closes);
        }
        // A hovered rack item may swing into the margin: the margin then counts as inside.
        rig.rack().setHoveredItemID(rig.hang());
        EXPECT_FALSE(monitors.pressCloses(margin, rig.handler.panel()));
        // The hover is cleared again, as it would go on widening the inside area for the steps
        // that follow.
        rig.rack().setHoveredItemID({});

        // Another program's click: seen by polling the pointer; a visible preview hides first.
        rig.companions.preview.show();
        // No event reaches this program for such a click. The fake reports the button down at a
        // point outside, and the poll has to notice it by itself.
        rig.pointer.at = QPoint(5, 900);
        rig.pointer.down = true;
        monitors.pollPointer();
        EXPECT_EQ(rig.companions.calls, QStringList{"hide"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.handler.panel()->isVisible(); }));
        EXPECT_FALSE(monitors.isInstalled());
    }
}

TEST(PopoverMonitors, EscapeHeldInAnotherProgramActsOncePerPressAndOnlyWhileNoWindowHereIsActive) {
    MonitorRig rig;
    rig.handler.openPanel(true);
    QTest::qWait(StatusItemHandler::kOpenMs + 60);
    PopoverMonitors& monitors = *rig.handler.monitors();
    ASSERT_TRUE(monitors.isInstalled());
    CustomMenuPanel& panel = *rig.handler.panel();
    // Sets the fake key state and polls once, so one call is one reading. Calling it again with
    // true means the key is still held, not pressed anew.
    auto escape = [&](bool down) {
        if (down)
            rig.keys.keysDown.insert(PointerState::Key::Escape);
        else
            rig.keys.keysDown.clear();
        monitors.pollPointer();
    };

    SCOPED_TRACE("a window of this program is active: its keys go through the filter, the keymap is not read");
    QWidget own;
    own.show();
    own.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    // Compared after two polls: an unchanged count shows that the key state was not even read
    // while a window here was active.
    const int reads = rig.keys.keyReads;
    escape(true);
    escape(false);
    EXPECT_EQ(rig.keys.keyReads, reads);
    EXPECT_TRUE(panel.isVisible());
    own.hide();
    // The poll reads Escape only when no window of this program is active, so the steps below
    // would test nothing before this holds.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));

    SCOPED_TRACE("held across polls: the preview hides once, the panel stays");
    rig.companions.preview.show();
    // Three readings of one press. The first hides the preview; if the second counted as a new
    // press, it would find no preview left and close the panel.
    escape(true);
    escape(true);
    escape(true);
    EXPECT_EQ(rig.companions.calls, QStringList{"hide"});
    EXPECT_TRUE(panel.isVisible());

    SCOPED_TRACE("released and pressed again within 0.4 s of a drag-out's cancel: nothing");
    // The release has to be seen by a poll before the next reading can count as a new press.
    escape(false);
    // With the preview gone this press would close the panel, so 0.2 s, inside the 0.4 s rest, is
    // the one thing that stops it.
    rig.companions.sinceCancel = 0.2;
    escape(true);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(rig.handler.isClosing());

    SCOPED_TRACE("a menu of the program has the keyboard: its Escape closes the menu only");
    escape(false);
    rig.companions.sinceCancel = 100;
    // The press is read while the menu is open, or reaches the menu between two reads.
    for (const bool readWhileOpen : {true, false}) {
        QMenu menu;
        menu.addAction(QStringLiteral("Copy"));
        menu.popup(QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }));
        if (readWhileOpen)
            escape(true);
        // Sends the press without a release, because the key is meant to be held while the menu
        // closes.
        QTest::keyPress(&menu, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
        // This reading finds no menu and a key that is down. In the second pass it is also the
        // first to see the press, and still it must not be taken as one for the panel.
        escape(true); // still held once the menu has gone
        EXPECT_TRUE(panel.isVisible());
        EXPECT_FALSE(rig.handler.isClosing());
        // Ends the press, so that the next pass, and the press after the loop, begin with the key
        // up.
        escape(false);
    }

    SCOPED_TRACE("the next press closes the panel");
    escape(false);
    rig.companions.sinceCancel = 100;
    escape(true);
    EXPECT_TRUE(rig.handler.isClosing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }));
    EXPECT_FALSE(monitors.isInstalled());
}

TEST(StatusItemHandler, RackOnlyCountdownClosesOnTheSixthTickAndHoldsAddTime) {
    MonitorRig rig;
    struct Case {
        const char* name;
        QList<bool> held; // per tick, whether something holds it
        int closesOnTick;
    };
    // The count starts at 6 and each free tick takes one. Without holds the sixth tick reaches 0.
    // In the second row ticks 2 and 3 leave it at 5, so ticks 4 to 8 bring it to 0.
    const Case cases[] = {
        {"no holds", {false, false, false, false, false, false}, 6},
        {"two held ticks add two seconds", {false, true, true, false, false, false, false, false}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.handler.openPanel(true);
        EXPECT_EQ(rig.model.rackAutoHideSecondsLeft(), 6);
        int tick = 0;
        bool closed = false;
        // The limit of 20 ends the loop if the panel does not close; the tick count then fails the
        // comparison. Ticks beyond the end of the list count as not held.
        while (!closed && tick < 20) {
            const bool held = tick < c.held.size() && c.held[tick];
            // The pointer over the card is the hold; otherwise it is parked well away from it.
            rig.pointer.at = held ? rig.handler.panel()->cardRegion().center() : QPoint(5, 900);
            ++tick;
            rig.handler.tickCountdown();
            // Either state counts, as the close may still be running or may have ended when the
            // tick returns.
            closed = rig.handler.isClosing() || !rig.handler.panel()->isVisible();
        }
        EXPECT_EQ(tick, c.closesOnTick);
        EXPECT_FALSE(rig.model.rackAutoHideSecondsLeft().has_value());
        rig.handler.closePanel(false);
    }

    SCOPED_TRACE("a drag-out and a visible preview hold it too; a full panel cancels it");
    rig.handler.openPanel(true);
    // The pointer is still away from the card, so the drag-out alone keeps the count at 6; after
    // it the preview alone does the same.
    rig.companions.dragging = true;
    rig.handler.tickCountdown();
    EXPECT_EQ(rig.model.rackAutoHideSecondsLeft(), 6);
    rig.companions.dragging = false;
    rig.companions.preview.show();
    rig.handler.tickCountdown();
    EXPECT_EQ(rig.model.rackAutoHideSecondsLeft(), 6);
    rig.companions.preview.hide();
    // Leaving rack-only mode does not clear the count here by itself in the test's terms; the next
    // tick is made first, after which no count is left and the panel stays open.
    rig.model.setRackOnlyMode(false);
    rig.handler.tickCountdown();
    EXPECT_FALSE(rig.model.rackAutoHideSecondsLeft().has_value());
    EXPECT_TRUE(rig.handler.panel()->isVisible());
}

TEST(StatusItemHandler, BadgeShowsTheCountOnlyWhileWantedAndAboveZero) {
    EXPECT_EQ(StatusItemHandler::badgeTitle(true, 0), QString());
    EXPECT_EQ(StatusItemHandler::badgeTitle(true, 12), QStringLiteral(" 12"));
    EXPECT_EQ(StatusItemHandler::badgeTitle(false, 12), QString());

    MonitorRig rig;
    rig.settings.setShowMenuBarCountBadge(true);
    // The badge is wanted but the rack is empty, so the title stays empty until an item has been
    // hung.
    EXPECT_EQ(rig.item.title, QString());
    rig.hang();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.item.title == QStringLiteral(" 1"); }));
    rig.settings.setShowMenuBarCountBadge(false); // re-checked when the setting changes
    EXPECT_EQ(rig.item.title, QString());
}

TEST(StatusItemHandler, TheHotKeyIsHeldOnceAndARefusalIsReported) {
    MonitorRig rig;
    EXPECT_TRUE(rig.settings.globalHotkeyEnabled());
    EXPECT_TRUE(rig.hotKey.registered);
    EXPECT_EQ(rig.hotKey.grabs, 1);
    rig.settings.setGlobalHotkeyEnabled(false);
    EXPECT_FALSE(rig.hotKey.registered);
    rig.settings.setGlobalHotkeyEnabled(true);
    EXPECT_TRUE(rig.hotKey.registered);
    // Counts grabs over the rig's life: one from setup and one from switching the setting off and
    // on. A higher number would mean the key was grabbed while already held.
    EXPECT_EQ(rig.hotKey.grabs, 2);

    rig.hotKey.press();
    EXPECT_TRUE(rig.handler.panel()->isVisible());
    EXPECT_FALSE(rig.model.isRackOnlyMode());
    // The same key toggles: the first press opened the full panel, this one starts closing it.
    rig.hotKey.press();
    EXPECT_TRUE(rig.handler.isClosing());

    QSignalSpy problem(&rig.handler, &StatusItemHandler::hotKeyProblemChanged);
    rig.hotKey.refuse = true;
    // Switching off and on forces a new grab, which the fake now refuses. Setting the refusal
    // alone changes nothing, as no grab is attempted.
    rig.settings.setGlobalHotkeyEnabled(false);
    rig.settings.setGlobalHotkeyEnabled(true);
    EXPECT_EQ(rig.handler.hotKeyProblem(), QStringLiteral("Alt+Space is already taken by another program."));
    EXPECT_GE(problem.count(), 1);
    rig.settings.setGlobalHotkeyEnabled(false); // not wanted: nothing to report
    EXPECT_EQ(rig.handler.hotKeyProblem(), QString());
}

TEST(RackDrops, ExistingLocalFilesAndImagesOnlyAndNothingDuringADragOut) {
    ShellRig rig;
    const QString file = writeFile(rig.root + "/shot.png");
    auto urls = [](const QList<QUrl>& list) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(list);
        return data;
    };
    auto image = [] {
        auto data = std::make_unique<QMimeData>();
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        data->setImageData(picture);
        return data;
    };
    auto text = [] {
        auto data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("words"));
        return data;
    };
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        bool dragOut;
        bool accepted;
    };
    // The last row repeats the first one's data with a drag-out running, so the flag alone
    // explains the different answer. Each row owns its data, which makes the rows impossible to
    // copy, and the loop goes through them by reference.
    Case cases[] = {
        {"an existing file", urls({QUrl::fromLocalFile(file)}), false, true},
        {"a missing file", urls({QUrl::fromLocalFile(rig.root + "/gone.png")}), false, false},
        {"a web address", urls({QUrl(QStringLiteral("https://example.com/a.png"))}), false, false},
        {"image data", image(), false, true},
        {"plain text", text(), false, false},
        {"an existing file during a drag-out", urls({QUrl::fromLocalFile(file)}), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acceptsRackDrop(*c.data, c.dragOut), c.accepted);
    }
}

TEST(StatusItemHandler, ADropOnTheStatusItemOpensTheRackOnlyPanelOnlyWhenNoneShows) {
    MonitorRig rig;
    const QString file = writeFile(rig.root + "/drop.png");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    ASSERT_TRUE(rig.item.canAccept(data));
    EXPECT_TRUE(rig.item.drop(data));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.handler.panel()->isVisible(); }));
    EXPECT_TRUE(rig.model.isRackOnlyMode());

    // Switches to the full panel, so that a drop which wrongly opened the rack would be seen as a
    // change of mode.
    rig.handler.openPanel(false);
    EXPECT_TRUE(rig.item.drop(data));
    // Opening may follow the drop with a delay, as the wait above allows for, so the mode is
    // looked at a little later.
    QTest::qWait(20);
    EXPECT_FALSE(rig.model.isRackOnlyMode()); // a shown panel is left as it is

    rig.companions.dragging = true;
    EXPECT_FALSE(rig.item.canAccept(data));
    EXPECT_FALSE(rig.item.drop(data));
}

// A URL whose file is gone hangs nothing, not even an empty icon; of a mixed drop only the files
// that are there go on.
TEST(StatusItemHandler, ADropOnTheStatusItemSkipsFilesThatAreGone) {
    MonitorRig rig;
    const QString file = writeFile(rig.root + "/here.png");
    const QUrl gone = QUrl::fromLocalFile(rig.root + "/gone.png");
    QMimeData stale;
    stale.setUrls({gone});
    EXPECT_FALSE(rig.item.drop(stale));
    QMimeData mixed;
    mixed.setUrls({gone, QUrl::fromLocalFile(file)});
    EXPECT_TRUE(rig.item.drop(mixed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.rack().items().isEmpty(); }));
    // The wait above ends with the first item. This pause gives an item for the missing file time
    // to appear before the exact count is checked.
    QTest::qWait(50);
    ASSERT_EQ(rig.rack().items().size(), 1);
    EXPECT_EQ(rig.rack().items().first().filePath(), file);
}

// A tray that reports no place (a StatusNotifier host) activates the item on release: the press
// of the same click reaches the pointer poll first, anywhere on the icon.
TEST(StatusItemHandler, ATrayWithoutAPlaceTogglesThePanelWhereverTheIconIsClicked) {
    MonitorRig rig;
    rig.item.reportsPlace = false;
    PopoverMonitors& monitors = *rig.handler.monitors();
    CustomMenuPanel& panel = *rig.handler.panel();
    const QPoint icon(400, 12);
    // Only the poll sees the press. The item is activated separately after the release, in the
    // order such a tray delivers the two.
    auto press = [&](const QPoint& at) {
        rig.pointer.at = at;
        rig.pointer.down = true;
        monitors.pollPointer();
    };
    auto release = [&] {
        rig.pointer.down = false;
        monitors.pollPointer();
    };
    // A whole click on the closed panel, including the opening time. A failed ASSERT in here
    // leaves just the lambda, so the test itself goes on.
    auto openByClick = [&] {
        press(icon);
        release();
        rig.item.activate(icon);
        ASSERT_TRUE(panel.isVisible());
        ASSERT_FALSE(rig.handler.isClosing());
        QTest::qWait(StatusItemHandler::kOpenMs + 60);
    };

    openByClick();
    // With no place reported, the panel is hung from the clicked point: half an icon plus the gap
    // below y 12, and centred on x 400.
    EXPECT_EQ(panel.geometry().top(), icon.y() + StatusItem::kPanelIconSide / 2 + CustomMenuPanel::kGap);
    EXPECT_EQ(panel.geometry().x() + CustomMenuPanel::kWidth / 2, icon.x());

    struct Click {
        const char* name;
        QPoint at;
        bool held; // released only after the close the press started (if any) has ended
    };
    // The offsets reach 20 px to either side, so a click need not hit the same pixel as the one
    // that opened the panel to count as the same icon.
    const Click clicks[] = {
        {"a click a few pixels away", icon + QPoint(6, 4), false},
        {"a held click a few pixels away", icon + QPoint(-5, 3), true},
        {"a click on the icon's far edge", icon + QPoint(20, 0), false},
        {"a held click on the icon's far edge", icon + QPoint(-20, 5), true},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        // Each row ends with the panel closed, so from the second row on it is opened again first.
        if (!panel.isVisible())
            openByClick();
        // The press can already start the close through the poll. The activation that follows
        // belongs to the same click and must not open the panel again, even when the close has
        // ended before the release.
        press(c.at);
        if (c.held) {
            QTest::qWait(300);
            if (rig.handler.isClosing()) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }));
            }
        }
        release();
        rig.item.activate(c.at);
        // Closing or closed, never opened again.
        EXPECT_TRUE(!panel.isVisible() || rig.handler.isClosing());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }));
    }

    SCOPED_TRACE("a press far from the icon closes; the next click on the icon opens again");
    openByClick();
    // No activation follows this press, as it is not on the icon. The click after it must open the
    // panel and not be taken for the end of the earlier one.
    press(QPoint(100, 500));
    EXPECT_TRUE(rig.handler.isClosing());
    release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }));
    openByClick();
}

TEST(StatusItemHandler, BeforeTheFirstClickAnItemWithoutAPlaceIsTakenToBeAtTheTopRight) {
    MonitorRig rig;
    rig.item.reportsPlace = false;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Opens the rack without any click, so the handler has no point to place the panel by and
    // falls back to the corner.
    AppEvents::shared().postAutoPopRack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.handler.panel()->isVisible(); }));
    QTest::qWait(StatusItemHandler::kOpenMs + 60);
    const QRect card = rig.handler.panel()->cardRegion();
    // It is the card that touches the screen's right edge; the panel window around it has a
    // transparent margin.
    EXPECT_EQ(card.right(), area.right());
    EXPECT_EQ(rig.handler.panel()->geometry().top(), area.top() + CustomMenuPanel::kGap);
    // The drag hint takes its own corner.
    EXPECT_EQ(rig.handler.dragHint()->targetFrame().topLeft(), QPoint(area.right() + 1 - 216, area.top() + 6));
}

TEST(StatusItemHandler, TheContextMenuOfAnItemWithoutAPlaceOpensFromThePopoversCorner) {
    MonitorRig rig;
    rig.item.reportsPlace = false; // a StatusNotifier tray under Wayland: no place, no pointer
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu& menu = *rig.handler.contextMenu();
    // True asks for the context menu and false, further down, for the panel, so both fallbacks are
    // checked against the same corner.
    rig.item.click(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    EXPECT_EQ(menu.geometry().topRight(), QPoint(area.right(), area.top()));
    menu.hide();

    rig.item.click(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.handler.panel()->isVisible(); }));
    QTest::qWait(StatusItemHandler::kOpenMs + 60);
    EXPECT_EQ(rig.handler.panel()->cardRegion().right(), area.right());
}

TEST(StatusItemHandler, TheContextMenuOpensBesideTheItemOnTheScreensSide) {
    // The usable area runs from y 30 to 770, which leaves room for a desktop panel above it and
    // one below.
    const QRect area(0, 30, 1280, 740);
    const QSize menu(200, 300);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint at;
    };
    // A top anchor puts the menu at the area's top, y 30. At x 1250 a menu 200 wide would end at
    // 1450, beyond 1280, so it moves left to 1080. The bottom anchor at y 775 lies below the area,
    // so the menu ends at 770 and starts at 470.
    const Case cases[] = {
        {"top panel, in the middle", QRect(600, 3, 24, 24), QPoint(600, 30)},
        {"top panel, at the right end", QRect(1250, 3, 24, 24), QPoint(1080, 30)},
        {"bottom panel", QRect(900, 775, 24, 24), QPoint(900, 470)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusItemHandler::contextMenuPosition(c.anchor, menu, area), c.at);
    }
}
