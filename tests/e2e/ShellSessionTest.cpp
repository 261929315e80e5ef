// The shell of the real program as a person meets it: keys pressed in other programs, the window
// commands over all of its windows from each of them, and a second launch from a shell.
#include "e2e/DesktopInput.h"
#include "support/DesktopSession.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kelvane::test;

namespace {

const QString kStatusTitle = QStringLiteral("Kelvane Status");
const QString kExplorerTitle = QStringLiteral("Kelvane");
const QString kPopoverTitle = QStringLiteral("Kelvane Popover");
const QString kSettingsTitle = QStringLiteral("Kelvane Settings");
const QString kEditorTitle = QStringLiteral("PDF Page Editor");
constexpr int kStartMs = 20000;

// The X window with exactly this title, shown; empty when there is none.
QString windowId(const DesktopSession& session, const QString& title) {
    const QByteArray ids = session.runTool(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    return QString::fromLatin1(ids.split('\n').value(0)).trimmed();
}

// Gives the window the keyboard (there is no window manager to do it).
bool focusWindow(const DesktopSession& session, const QString& title) {
    const QString id = windowId(session, title);
    if (id.isEmpty() || !xdotool(session, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}))
        return false;
    QTest::qWait(300);
    return true;
}

bool keys(const DesktopSession& session, const QString& combination) {
    return xdotool(session, {QStringLiteral("key"), combination});
}

// Waits for the helper to print `line`.
bool waitForLine(QProcess& helper, const QByteArray& line, int timeoutMs = 5000) {
    QByteArray seen;
    return QTest::qWaitFor(
        [&] {
            seen += helper.readAllStandardOutput();
            return seen.split('\n').contains(line);
        },
        timeoutMs);
}

// The titles of the shown top-level windows, bottom first (without a window manager the root's
// children are the windows themselves, in their stacking order).
QStringList stackedTitles(const DesktopSession& session) {
    QStringList titles;
    xcb_connection_t* c = xcb_connect(session.environment().value(QStringLiteral("DISPLAY")).toUtf8().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return titles;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = xcb_query_tree_children(tree)[i];
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!shown)
            continue;
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
        if (name && xcb_get_property_value_length(name) > 0)
            titles << QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(name)),
                                          xcb_get_property_value_length(name));
        std::free(name);
    }
    std::free(tree);
    xcb_disconnect(c);
    return titles;
}

} // namespace

TEST(ShellSession, EscapeInTheProgramThatHasTheKeyboardClosesThePopoverAndStillReachesIt) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString pictures = session.home() + QStringLiteral("/Pictures");
    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs)) << kelvane->readAllStandardError().toStdString();
    ASSERT_TRUE(session.waitForWindow(kExplorerTitle, 5000));
    QTest::qWait(1500); // the folder watcher has started

    auto client = startHelper(session, {QStringLiteral("keys"), QStringLiteral("300"), QStringLiteral("300")});
    ASSERT_TRUE(waitForLine(*client, "ready"));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Key Target"), 5000));
    ASSERT_TRUE(focusWindow(session, QStringLiteral("Key Target")));
    const QByteArray focused = session.runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();

    // A new screenshot opens the rack-only popover, which leaves the keyboard where it is.
    QTest::qWait(100);
    ASSERT_TRUE(writeImage(pictures + QStringLiteral("/Screenshot From 2026-12-17 09-15-00.png"), QSize(64, 48)));
    ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 10000)) << kelvane->readAllStandardOutput().toStdString();
    // The pointer rests on the card, so that only Escape can close it.
    const QRect panel = *session.findWindow(kPopoverTitle);
    ASSERT_TRUE(moveTo(session, QPoint(panel.center().x(), panel.top() + 60)));
    QTest::qWait(500);
    EXPECT_EQ(session.runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed(), focused);
    ASSERT_TRUE(session.findWindow(kPopoverTitle));

    // A real press, longer than the program's poll, into whatever has the keyboard.
    ASSERT_TRUE(key(session, "keydown", "Escape"));
    QTest::qWait(150);
    ASSERT_TRUE(key(session, "keyup", "Escape"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session.findWindow(kPopoverTitle); }, 2000));
    EXPECT_TRUE(waitForLine(*client, "pressed Esc"));

    client->terminate();
    client->waitForFinished(5000);
    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}

TEST(ShellSession, TheWindowCommandsRaiseAndHideEveryWindowOfTheProgram) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs)) << kelvane->readAllStandardError().toStdString();
    ASSERT_TRUE(session.waitForWindow(kExplorerTitle, 5000));
    QTest::qWait(500);
    ASSERT_TRUE(focusWindow(session, kExplorerTitle));
    ASSERT_TRUE(keys(session, QStringLiteral("ctrl+comma")));
    ASSERT_TRUE(session.waitForWindow(kSettingsTitle, 5000));
    ASSERT_TRUE(focusWindow(session, kExplorerTitle));
    ASSERT_TRUE(keys(session, QStringLiteral("ctrl+shift+e")));
    ASSERT_TRUE(session.waitForWindow(kEditorTitle, 5000));

    // Another program's window comes on top of all three.
    auto other = startHelper(session, {QStringLiteral("target"), QStringLiteral("100"), QStringLiteral("100")});
    ASSERT_TRUE(waitForLine(*other, "ready"));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Drop Target"), 5000));
    const QStringList mine{kExplorerTitle, kSettingsTitle, kEditorTitle};
    auto order = [&] {
        QStringList shown;
        for (const QString& title : stackedTitles(session))
            if (mine.contains(title) || title == QLatin1String("Drop Target"))
                shown << title;
        return shown;
    };
    const QStringList before = order();
    ASSERT_EQ(before.size(), 4);
    ASSERT_EQ(before.last(), QStringLiteral("Drop Target"));

    // From the editor, which the keyboard reaches without being raised: all three come up, in
    // the order they had.
    ASSERT_TRUE(focusWindow(session, kEditorTitle));
    ASSERT_TRUE(keys(session, QStringLiteral("ctrl+grave")));
    QStringList expected = before.mid(0, 3);
    expected.prepend(QStringLiteral("Drop Target"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return order() == expected; }, 5000)) << order().join(", ").toStdString();

    // Hiding puts all three away; the floating button stays.
    ASSERT_TRUE(focusWindow(session, kExplorerTitle));
    ASSERT_TRUE(keys(session, QStringLiteral("ctrl+h")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return order() == QStringList{QStringLiteral("Drop Target")}; }, 5000))
        << order().join(", ").toStdString();
    EXPECT_TRUE(session.findWindow(kStatusTitle));

    // Opening a window again (here a second launch) shows the hidden ones with it.
    auto relaunch = [&] {
        auto again = session.startKelvane();
        return again->waitForFinished(10000) && QTest::qWaitFor([&] { return order().size() == 4; }, 5000);
    };
    EXPECT_TRUE(relaunch()) << order().join(", ").toStdString();

    // The settings window takes the menu's keys as well, though it shows no menu bar.
    ASSERT_TRUE(focusWindow(session, kSettingsTitle));
    ASSERT_TRUE(keys(session, QStringLiteral("ctrl+h")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return order() == QStringList{QStringLiteral("Drop Target")}; }, 5000))
        << order().join(", ").toStdString();
    ASSERT_TRUE(relaunch()) << order().join(", ").toStdString();
    ASSERT_TRUE(focusWindow(session, kSettingsTitle));
    ASSERT_TRUE(keys(session, QStringLiteral("ctrl+w")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !order().contains(kSettingsTitle); }, 5000));
    EXPECT_EQ(order().size(), 3) << order().join(", ").toStdString();

    other->terminate();
    other->waitForFinished(5000);
    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}

TEST(ShellSession, HideOthersIconifiesAnotherProgramsWindowsAndShowAllBringsThemBack) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    ASSERT_TRUE(session.startWindowManager());
    auto other = startHelper(session, {QStringLiteral("pair"), QStringLiteral("100"), QStringLiteral("100")});
    ASSERT_TRUE(waitForLine(*other, "ready"));
    auto kelvane = session.startKelvane();
    // The window manager frames every window: they are found by their titles anywhere.
    auto shown = [&](const QString& title) { return !windowId(session, title).isEmpty(); };
    const QStringList others{QStringLiteral("Other One"), QStringLiteral("Other Two")};
    auto othersShown = [&] { return shown(others[0]) && shown(others[1]); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(kExplorerTitle); }, kStartMs))
        << kelvane->readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(othersShown, 5000));
    const QString explorer = windowId(session, kExplorerTitle);
    ASSERT_TRUE(xdotool(session, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), explorer}));
    QTest::qWait(300);

    ASSERT_TRUE(keys(session, QStringLiteral("ctrl+alt+h")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(others[0]) && !shown(others[1]); }, 5000));
    EXPECT_TRUE(shown(kExplorerTitle));

    // Show All, chosen in the explorer's application menu: the entry above Quit.
    ASSERT_TRUE(xdotool(session, {QStringLiteral("mousemove"), QStringLiteral("--window"), explorer,
                                  QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("click"),
                                  QStringLiteral("1")}));
    QTest::qWait(500);
    for (const char* name : {"Up", "Up", "Return"})
        ASSERT_TRUE(keys(session, QString::fromLatin1(name)));
    EXPECT_TRUE(QTest::qWaitFor(othersShown, 5000));

    other->terminate();
    other->waitForFinished(5000);
    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}
