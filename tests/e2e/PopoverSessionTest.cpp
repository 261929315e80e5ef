// The popover of the real program in a private X server without a window manager or tray.
#include "support/DesktopSession.h"
#include "support/TempHome.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

using namespace kelvane::test;

namespace {

const QString kStatusTitle = QStringLiteral("Kelvane Status");
const QString kPopoverTitle = QStringLiteral("Kelvane Popover");
constexpr int kStartMs = 20000;

bool clickAt(const DesktopSession& session, const QPoint& at) {
    return xdotool(session, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("click"), QStringLiteral("1")});
}

bool waitUntilGone(const DesktopSession& session, const QString& title, int timeoutMs) {
    return QTest::qWaitFor([&] { return !session.findWindow(title); }, timeoutMs);
}

// Another client holding Alt+Space (with and without the lock keys) for as long as it lives.
class KeyHolder {
public:
    explicit KeyHolder(const QString& display) : m_connection(xcb_connect(display.toUtf8().constData(), nullptr)) {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* space = xcb_key_symbols_get_keycode(symbols, 0x20);
        if (space) {
            for (uint16_t locks : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK)})
                xcb_grab_key(m_connection, 1, root, uint16_t(XCB_MOD_MASK_1 | locks), space[0], XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC);
            m_held = true;
        }
        std::free(space);
        xcb_key_symbols_free(symbols);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); // a round trip
    }
    ~KeyHolder() { xcb_disconnect(m_connection); }
    bool held() const { return m_held; }

private:
    xcb_connection_t* m_connection;
    bool m_held = false;
};

QString displayOf(const DesktopSession& session) {
    return session.environment().value(QStringLiteral("DISPLAY"));
}

} // namespace

TEST(PopoverSession, TheFloatingButtonAndTheHotKeyOpenThePopoverAndASwitchIsSaved) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs)) << kelvane->readAllStandardError().toStdString();
    // The explorer opens at launch and takes the keyboard; the popover is opened after it.
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000));
    QTest::qWait(500);
    const QRect button = *session.findWindow(kStatusTitle);

    ASSERT_TRUE(clickAt(session, button.center()));
    ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    const QRect panel = *session.findWindow(kPopoverTitle);
    EXPECT_LE(panel.top(), button.bottom() + 4); // it hangs under the button

    // A second click elsewhere on the button closes it, and it stays closed; a third opens it.
    QTest::qWait(400);
    ASSERT_TRUE(clickAt(session, button.topLeft() + QPoint(5, 6)));
    EXPECT_TRUE(waitUntilGone(session, kPopoverTitle, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return session.findWindow(kPopoverTitle).has_value(); }, 600));
    ASSERT_TRUE(clickAt(session, button.center()));
    ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 5000));

    // The first tab has the keyboard; Tab walks the other three, then reaches the first switch.
    // Under load the panel may take a moment to receive the keyboard.
    QTest::qWait(700);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(xdotool(session, {QStringLiteral("key"), QStringLiteral("Tab")}));
    ASSERT_TRUE(xdotool(session, {QStringLiteral("key"), QStringLiteral("space")}));
    const QString defaults = session.home() + QStringLiteral("/.config/Pindle/defaults.json");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject root = QJsonDocument::fromJson(readFile(defaults)).object();
            return root.value(QStringLiteral("autoSortInvoices")).toObject().value(QStringLiteral("bool")).toBool();
        },
        5000))
        << readFile(defaults).toStdString();

    // Alt+Space closes and opens it from anywhere.
    ASSERT_TRUE(xdotool(session, {QStringLiteral("key"), QStringLiteral("alt+space")}));
    EXPECT_TRUE(waitUntilGone(session, kPopoverTitle, 5000));
    ASSERT_TRUE(xdotool(session, {QStringLiteral("key"), QStringLiteral("alt+space")}));
    EXPECT_TRUE(session.waitForWindow(kPopoverTitle, 5000));

    // A click elsewhere on the desktop closes it.
    ASSERT_TRUE(xdotool(session, {QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("780"),
                                  QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                                  QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntilGone(session, kPopoverTitle, 5000));

    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}

TEST(PopoverSession, AHotKeyHeldByAnotherProgramIsReportedAndTheProgramKeepsRunning) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    KeyHolder holder(displayOf(session));
    ASSERT_TRUE(holder.held());
    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs));
    QByteArray output;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            output += kelvane->readAllStandardOutput();
            return output.contains("Global hot key Alt+Space is not available: Alt+Space is already taken by "
                                   "another program.");
        },
        5000))
        << output.toStdString();
    EXPECT_EQ(kelvane->state(), QProcess::Running);
    // The popover still opens from the button.
    ASSERT_TRUE(clickAt(session, session.findWindow(kStatusTitle)->center()));
    EXPECT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}
