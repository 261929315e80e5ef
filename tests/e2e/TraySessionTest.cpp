// The real program's status item in the two kinds of tray: one that draws icons by D-Bus (a
// StatusNotifier host of the test's own) and an XEmbed tray (trayer) on a light panel, in a
// private X server and session bus, driven by xdotool.
#include "support/DesktopSession.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace kelvane::test;

namespace {

const QString kPopoverTitle = QStringLiteral("Kelvane Popover");
constexpr int kStartMs = 20000;
constexpr int kScreenWidth = 1280; // the session's screen
constexpr int kCardMargin = 96;    // the popover's transparent margin beside the card

// The host's lines so far, read as they come.
struct HostOutput {
    QProcess& process;
    QStringList lines;

    // The first line beginning with `prefix` printed since `from`, waiting for it.
    QString waitFor(const QString& prefix, int timeoutMs, qsizetype from = 0) {
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
                    if (!line.isEmpty())
                        lines.append(QString::fromUtf8(line));
                for (qsizetype i = from; i < lines.size() && found.isEmpty(); ++i)
                    if (lines[i].startsWith(prefix))
                        found = lines[i];
                return !found.isEmpty();
            },
            timeoutMs);
        return found;
    }
};

// The StatusNotifier host of the tests, started and ready for items to register.
bool startTrayHost(const DesktopSession& session, HostOutput& host) {
    host.process.setProcessEnvironment(session.environment());
    host.process.start(QStringLiteral(KELVANE_TRAY_HOST));
    return !host.waitFor(QStringLiteral("ready"), 10000).isEmpty();
}

// A click as a hand makes it, the button down for a tenth of a second, or held for 0.3 s.
bool click(const DesktopSession& session, const QPoint& at, bool held) {
    return xdotool(session, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                             held ? QStringLiteral("0.3") : QStringLiteral("0.1"), QStringLiteral("mouseup"),
                             QStringLiteral("1")});
}

constexpr int kPanelWidth = 120;
constexpr int kPanelHeight = 28;

// An XEmbed tray (trayer) on a light panel at the top right of the screen.
bool startTrayer(const DesktopSession& session, QProcess& tray) {
    tray.setProcessEnvironment(session.environment());
    tray.start(QStringLiteral("trayer"),
               {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
                QString::number(kPanelWidth), QStringLiteral("--heighttype"), QStringLiteral("pixel"),
                QStringLiteral("--height"), QString::number(kPanelHeight), QStringLiteral("--tint"),
                QStringLiteral("0xf0f0f0"), QStringLiteral("--transparent"), QStringLiteral("true"),
                QStringLiteral("--alpha"), QStringLiteral("0")});
    return session.waitForWindow(QStringLiteral("panel"), 10000);
}

} // namespace

TEST(TraySession, AStatusNotifierTrayTogglesThePopoverWhereverItsIconIsClicked) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    QProcess hostProcess;
    HostOutput host{hostProcess, {}};
    ASSERT_TRUE(startTrayHost(session, host)) << hostProcess.readAllStandardError().toStdString();

    auto kelvane = session.startKelvane();
    // The item registers with the host, named after the themed symbol that is installed where
    // hosts look names up, with its outlined picture beside for hosts that cannot find it.
    const QStringList item = host.waitFor(QStringLiteral("item "), kStartMs).split(QLatin1Char(' '));
    ASSERT_EQ(item.size(), 4) << kelvane->readAllStandardError().toStdString();
    EXPECT_EQ(item[2], QStringLiteral("kelvane-status-symbolic"));
    EXPECT_NE(item[3], QStringLiteral("-"));
    EXPECT_TRUE(QFileInfo::exists(session.home() +
                                  QStringLiteral("/.local/share/icons/hicolor/symbolic/apps/kelvane-status-symbolic.svg")));
    EXPECT_FALSE(session.findWindow(QStringLiteral("Kelvane Status"))); // no floating button beside a tray
    // The explorer opens at launch and takes the keyboard; the popover is opened after it. With
    // no window manager nothing keeps the panel above it.
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000));
    QTest::qWait(500);
    ASSERT_TRUE(xdotool(session, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Tray Host$"),
                                  QStringLiteral("windowraise")}));

    // Before any click nobody can tell where the icon is: the hot key opens the card at the
    // top-right corner of the screen.
    ASSERT_TRUE(xdotool(session, {QStringLiteral("key"), QStringLiteral("alt+space")}));
    ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    QTest::qWait(400);
    const QRect corner = *session.findWindow(kPopoverTitle);
    EXPECT_EQ(corner.right() - kCardMargin, kScreenWidth - 1);
    EXPECT_LE(corner.top(), 4);
    ASSERT_TRUE(xdotool(session, {QStringLiteral("key"), QStringLiteral("alt+space")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.findWindow(kPopoverTitle); }, 5000));

    // The host's icon: 24 pixels two thirds along its 28-pixel panel at the top.
    const QRect icon(kScreenWidth * 2 / 3, 2, 24, 24);
    struct Pair {
        const char* name;
        QPoint open;
        QPoint close;
        bool held;
    };
    const Pair pairs[] = {
        {"a click a few pixels from the first", icon.topLeft() + QPoint(5, 6), icon.topLeft() + QPoint(10, 9), false},
        {"a held click across the icon", icon.topLeft() + QPoint(21, 19), icon.topLeft() + QPoint(2, 4), true},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        qsizetype seen = host.lines.size();
        ASSERT_TRUE(click(session, pair.open, false));
        ASSERT_FALSE(host.waitFor(QStringLiteral("activate"), 5000, seen).isEmpty());
        ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
        // Under the icon: centred on the click, 2 pixels under a panel icon's area around it.
        const QRect popover = *session.findWindow(kPopoverTitle);
        EXPECT_LE(std::abs(popover.center().x() - pair.open.x()), 1);
        EXPECT_EQ(popover.top(), pair.open.y() + 12 + 2);
        QTest::qWait(400); // the opening has settled

        seen = host.lines.size();
        ASSERT_TRUE(click(session, pair.close, pair.held));
        ASSERT_FALSE(host.waitFor(QStringLiteral("activate"), 5000, seen).isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session.findWindow(kPopoverTitle); }, 5000));
        // It stays closed: an activation taken for a new click would open it again at once.
        EXPECT_FALSE(QTest::qWaitFor([&] { return session.findWindow(kPopoverTitle).has_value(); }, 600));
    }

    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
    hostProcess.terminate();
    hostProcess.waitForFinished(5000);
}

// Through XWayland the pointer's last position over an X window says nothing of where a
// StatusNotifier icon is: the card hangs from the top-right corner, as before any activation.
TEST(TraySession, UnderAWaylandSessionTheCardHangsFromTheCornerNotFromThePointer) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    QProcess hostProcess;
    HostOutput host{hostProcess, {}};
    ASSERT_TRUE(startTrayHost(session, host)) << hostProcess.readAllStandardError().toStdString();

    QProcess kelvane;
    QProcessEnvironment environment = session.environment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kelvane-test"));
    kelvane.setProcessEnvironment(environment);
    kelvane.start(session.kelvaneBinary(), {});
    ASSERT_FALSE(host.waitFor(QStringLiteral("item "), kStartMs).isEmpty()) << kelvane.readAllStandardError().toStdString();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000));
    QTest::qWait(500);
    ASSERT_TRUE(xdotool(session, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Tray Host$"),
                                  QStringLiteral("windowraise")}));

    const QPoint onIcon(kScreenWidth * 2 / 3 + 8, 10);
    ASSERT_TRUE(click(session, onIcon, false));
    ASSERT_FALSE(host.waitFor(QStringLiteral("activate"), 5000).isEmpty());
    ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    QTest::qWait(400);
    const QRect popover = *session.findWindow(kPopoverTitle);
    EXPECT_EQ(popover.right() - kCardMargin, kScreenWidth - 1);
    EXPECT_LE(popover.top(), 4);

    kelvane.terminate();
    ASSERT_TRUE(kelvane.waitForFinished(10000));
    hostProcess.terminate();
    hostProcess.waitForFinished(5000);
}

TEST(TraySession, AnXEmbedTrayOnALightPanelShowsTheSymbolOutlinedAndTogglesThePopover) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    QProcess tray;
    ASSERT_TRUE(startTrayer(session, tray)) << tray.readAllStandardError().toStdString();

    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), kStartMs));
    EXPECT_FALSE(session.findWindow(QStringLiteral("Kelvane Status"))); // the tray holds the icon
    // The icon: what differs from the panel's tint at its right end, once it has been drawn.
    const QRect strip(kScreenWidth - kPanelWidth, 0, kPanelWidth, kPanelHeight);
    QRect icon;
    int darkest = 255;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = QImage::fromData(session.runTool(
                QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                           QStringLiteral("%1x%2+%3+0").arg(strip.width()).arg(strip.height()).arg(strip.x()),
                                           QStringLiteral("png:-")}));
            icon = QRect();
            darkest = 255;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const int grey = qGray(shot.pixel(x, y));
                    if (std::abs(grey - 0xf0) > 8)
                        icon |= QRect(strip.x() + x, y, 1, 1);
                    darkest = std::min(darkest, grey);
                }
            return icon.width() >= 12;
        },
        kStartMs));
    // White alone nearly vanishes on a light panel: the symbol's outline is what shows it.
    EXPECT_LT(darkest, 100);

    // The tray reports the icon's place: the popover hangs under it, and a click on another
    // pixel of the icon closes it.
    ASSERT_TRUE(click(session, icon.center(), false));
    ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    EXPECT_LE(session.findWindow(kPopoverTitle)->top(), kPanelHeight + 4);
    QTest::qWait(400);
    ASSERT_TRUE(click(session, icon.topLeft() + QPoint(2, 2), true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session.findWindow(kPopoverTitle); }, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return session.findWindow(kPopoverTitle).has_value(); }, 600));

    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
    tray.terminate();
    tray.waitForFinished(5000);
}

// The status item's own window (the XEmbed icon, the floating button) is not one of the program's
// windows: with the explorer closed, a second launch opens it again.
TEST(TraySession, ASecondLaunchOpensTheClosedExplorerWithAnXEmbedTrayAndWithoutATray) {
    for (const bool withTrayer : {true, false}) {
        SCOPED_TRACE(withTrayer ? "trayer" : "no tray");
        DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
        ASSERT_TRUE(session.isRunning());
        QProcess tray;
        if (withTrayer) {
            ASSERT_TRUE(startTrayer(session, tray)) << tray.readAllStandardError().toStdString();
        }

        auto kelvane = session.startKelvane();
        ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), kStartMs))
            << kelvane->readAllStandardError().toStdString();
        EXPECT_EQ(session.findWindow(QStringLiteral("Kelvane Status")).has_value(), !withTrayer);
        QTest::qWait(1000);
        ASSERT_TRUE(xdotool(session, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                      QStringLiteral("^Kelvane$"), QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                      QStringLiteral("key"), QStringLiteral("ctrl+w")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.findWindow(QStringLiteral("Kelvane")); }, 5000));

        auto second = session.startKelvane();
        ASSERT_TRUE(second->waitForFinished(10000));
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
        EXPECT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000));

        kelvane->terminate();
        ASSERT_TRUE(kelvane->waitForFinished(10000));
        if (withTrayer) {
            tray.terminate();
            tray.waitForFinished(5000);
        }
    }
}

// As a person does it: a shell under xvfb-run in a fresh home, no tray, the explorer closed with
// Ctrl+W through xdotool (whose key releases reach the server only as synthetic events once the
// window is gone, so the server keeps W held and repeats it), then a second launch.
TEST(TraySession, ASecondLaunchFromAShellOpensTheExplorerClosedWithCtrlW) {
    const QString script = QStringLiteral(R"(
found() { xdotool search --onlyvisible --name '^Kelvane$' >/dev/null 2>&1; }
# Waits up to 20 s until the explorer is shown ("shown") or gone ("gone").
await() {
    for i in $(seq 200); do
        if found; then [ "$1" = shown ] && return 0; else [ "$1" = gone ] && return 0; fi
        sleep 0.1
    done
    return 1
}
"$1" >"$HOME/first.log" 2>&1 &
first=$!
await shown && echo "explorer shown"
xdotool search --onlyvisible --name '^Kelvane$' windowfocus --sync key ctrl+w
await gone && echo "explorer closed"
sleep 0.3
"$1" >"$HOME/second.log" 2>&1
echo "second launch exited $?"
await shown && echo "explorer reopened"
sleep 1.5
found && echo "explorer still open"
kill $first
wait $first
)");
    const QString home = makeTempFolder(QStringLiteral("fresh-home"));
    QProcessEnvironment env;
    for (const char* name : {"PATH", "LANG", "ASAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    // A private runtime folder, as a login session has, keeps parallel runs from meeting there.
    for (const auto& [name, value] : prepareHome(home))
        env.insert(name, value);
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // -a looks for a free display from -n on: a base of its own keeps parallel runs apart.
    shell.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-n"),
                 QString::number(100 + QCoreApplication::applicationPid() % 800),
                 QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("sh"),
                 QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral(KELVANE_EXECUTABLE)});
    ASSERT_TRUE(shell.waitForFinished(120000));
    const QString output = QString::fromUtf8(shell.readAll());
    SCOPED_TRACE(output.toStdString() + readFile(home + QStringLiteral("/first.log")).toStdString());
    for (const char* line : {"explorer shown", "explorer closed", "second launch exited 0",
                             "explorer reopened", "explorer still open"})
        EXPECT_TRUE(output.contains(QLatin1String(line))) << line;
}
