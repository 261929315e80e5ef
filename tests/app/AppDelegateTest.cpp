#include "app/AppDelegate.h"
#include "core/common/JobRunner.h"
#include "platform/FileOps.h"
#include "platform/PrivateTemp.h"
#include "support/ShellRig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The delegate over a window list of the test's own; the waits at exit keep to `exitBoundMs`.
struct DelegateRig : ShellRig {
    explicit DelegateRig(int exitBoundMs = 0)
        : delegate({services(), presence, [this] { return windows; }, [this] { ++scheduledCleans; },
                    [this] { flushed(); }, nullptr, [this] { ++updateChecks; }, {},
                    [this] {
                        if (lastSave)
                            lastSave();
                    },
                    exitBoundMs}) {}

    void flushed() {
        ++flushes;
        visibleWhenFlushed = int(std::count_if(windows.cbegin(), windows.cend(),
                                               [](const QWidget* window) { return window->isVisible(); }));
    }

    QWidget* addWindow(bool visible) {
        auto* window = new QWidget;
        owned.emplace_back(window);
        windows.append(window);
        window->setVisible(visible);
        return window;
    }

    QWidgetList windows;
    std::vector<std::unique_ptr<QWidget>> owned;
    int scheduledCleans = 0;
    int flushes = 0;
    int visibleWhenFlushed = -1;
    int updateChecks = 0;
    std::function<void()> lastSave;
    AppDelegate delegate;
};

} // namespace

TEST(AppDelegate, QuitRequestsHideTheDocumentWindowsUnlessExplicit) {
    DelegateRig rig;
    rig.delegate.viewModel().openExplorer();
    rig.delegate.viewModel().openPDFEditor({});
    rig.delegate.viewModel().openPreferences();
    rig.windows = QApplication::topLevelWidgets();

    EXPECT_FALSE(rig.delegate.applicationShouldTerminate());
    EXPECT_FALSE(rig.delegate.viewModel().explorerWindow()->isVisible());
    EXPECT_FALSE(rig.delegate.viewModel().pdfEditorWindow()->isVisible());
    EXPECT_TRUE(rig.delegate.viewModel().settingsWindow()->isVisible());
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::accessory);
}

TEST(AppDelegate, ClosingTheLastVisibleWindowLeavesTheTaskBar) {
    DelegateRig rig;
    rig.delegate.viewModel().openPreferences();
    rig.delegate.viewModel().openExplorer();
    QWidget* settings = rig.delegate.viewModel().settingsWindow();
    QWidget* explorer = rig.delegate.viewModel().explorerWindow();
    rig.windows = {settings, rig.addWindow(false), explorer};

    // Closed as a person closes them: the explorer's close goes to the delegate.
    EXPECT_FALSE(explorer->close());
    EXPECT_FALSE(explorer->isVisible());
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::regular); // the settings window still shows

    // The settings window has no delegate: closing it, the last one showing, changes nothing.
    EXPECT_TRUE(settings->close());
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::regular);

    rig.delegate.viewModel().openExplorer();
    EXPECT_FALSE(explorer->close());
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::accessory);
}

TEST(AppDelegate, ClosingTheExplorerGoesThroughTheClosePolicyAndKeepsTheWindow) {
    DelegateRig rig;
    rig.delegate.viewModel().openExplorer();
    QWidget* explorer = rig.delegate.viewModel().explorerWindow();
    rig.windows = {explorer};
    EXPECT_FALSE(explorer->close()); // refused: hidden instead
    EXPECT_FALSE(explorer->isVisible());
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::accessory);
    rig.delegate.viewModel().openExplorer();
    EXPECT_EQ(rig.delegate.viewModel().explorerWindow(), explorer);
}

TEST(AppDelegate, ReopenShowsTheExplorerOnlyWhenNothingIsVisible) {
    DelegateRig rig;
    QWidget* other = rig.addWindow(true);
    rig.delegate.applicationShouldHandleReopen();
    EXPECT_EQ(rig.delegate.viewModel().explorerWindow(), nullptr);
    other->hide();
    rig.delegate.applicationShouldHandleReopen();
    ASSERT_NE(rig.delegate.viewModel().explorerWindow(), nullptr);
    EXPECT_TRUE(rig.delegate.viewModel().explorerWindow()->isVisible());
}

TEST(AppDelegate, ScheduledCleanIsCheckedAtOnceAndThenOnEveryInterval) {
    DelegateRig rig;
    rig.delegate.setScheduledCleanInterval(60);
    rig.delegate.startScheduledCleanChecks();
    EXPECT_EQ(rig.scheduledCleans, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.scheduledCleans >= 3; }, 2000));
}

TEST(AppDelegate, LeavingTheEventLoopHidesEveryWindowThenWritesPendingSaves) {
    DelegateRig rig;
    rig.delegate.viewModel().openExplorer();
    rig.delegate.viewModel().openPDFEditor({});
    rig.delegate.viewModel().openPreferences();
    rig.addWindow(true); // the popover, a preview or the floating status button
    rig.windows = QApplication::topLevelWidgets();
    // However the loop ends (explicit Quit, session end, a termination signal), it ends by exit().
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    EXPECT_EQ(rig.flushes, 1);
    EXPECT_EQ(rig.visibleWhenFlushed, 0);
}

// What a quit leaves, in a folder the test shares with its child, which keeps its temporary
// files there as well.
class QuitLeftovers {
public:
    static constexpr int kBoundMs = 2000;

    QuitLeftovers() : m_folder(folderSharedWithChild(QStringLiteral("quit"))) {}
    QString path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QStringList temporaries() const {
        return QDir(m_folder).entryList({QStringLiteral(".kelvane-new-*")}, QDir::Files | QDir::Hidden);
    }

private:
    QString m_folder;
};

// The monotonic clock, which the test and its child share.
qint64 monotonicMs() {
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

// Quits the way the program does while a save ends within the quit's time limit and a copy's read
// never returns, as on a dead mount. Returns only when the quit went back into its teardown.
int quitWithAStuckRead() {
    const QuitLeftovers left;
    DelegateRig rig(QuitLeftovers::kBoundMs);
    rig.lastSave = [&left] { writeFile(left.path(QStringLiteral("rack-saved"))); };
    writeFile(left.path(QStringLiteral("private-temp")), QFile::encodeName(privateTempFolder()));
    const QString deadMount = left.path(QStringLiteral("dead-mount"));
    if (::mkfifo(QFile::encodeName(deadMount).constData(), 0600) != 0)
        return 2;

    QObject receiver;
    std::atomic_bool quitting = false;
    JobRunner& jobs = JobRunner::shared();
    auto write = [&left](const QString& name, std::function<void()> read) {
        return [&left, name, read](JobControl&) {
            writeNewFile(
                FileOps::system(),
                [read](QFile& file) {
                    read();
                    return file.write("whole") == 5 ? QString() : file.errorString();
                },
                [&left, name](int attempt) { return left.path(name + QString::number(attempt)); });
        };
    };
    jobs.finishAtQuit(QStringLiteral("save"));
    jobs.start(QStringLiteral("save"), &receiver, write(QStringLiteral("saved"), [&quitting] {
                   while (!quitting)
                       QThread::msleep(5);
                   QThread::msleep(300);
               }),
               [] {});
    jobs.start(QStringLiteral("copy"), &receiver, write(QStringLiteral("copied"), [deadMount] {
                   (void)QFile(deadMount).open(QIODevice::ReadOnly); // no writer ever comes
               }),
               [] {});
    if (!QTest::qWaitFor([&left] { return left.temporaries().size() == 2; }, 10000))
        return 3;

    writeFile(left.path(QStringLiteral("quit-at")), QByteArray::number(monotonicMs()));
    ::alarm(60); // a quit that hangs fails the test instead of holding it
    quitting = true;
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    // As the program goes on after its event loop.
    jobs.shutdown();
    rig.delegate.applicationJobsEnded();
    return 1;
}

TEST(AppDelegateDeathTest, AQuitWithAReadThatNeverReturnsEndsWithinItsTimeLimitAndLeavesNoTemporary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QuitLeftovers left;
    // In a child of the test: the quit ends that process.
    EXPECT_EXIT(std::exit(quitWithAStuckRead()), ::testing::ExitedWithCode(0), "");
    const qint64 ended = monotonicMs();

    const QByteArray quitAt = readFile(left.path(QStringLiteral("quit-at")));
    ASSERT_FALSE(quitAt.isEmpty());
    EXPECT_LE(ended - quitAt.toLongLong(), QuitLeftovers::kBoundMs + 1000);
    // The save within the limit is whole under its name; the copy left nothing behind.
    EXPECT_EQ(readFile(left.path(QStringLiteral("saved0"))), "whole");
    EXPECT_TRUE(left.temporaries().isEmpty()) << qPrintable(left.temporaries().join(QLatin1String(", ")));
    EXPECT_FALSE(QFileInfo::exists(left.path(QStringLiteral("copied0"))));
    EXPECT_TRUE(QFileInfo::exists(left.path(QStringLiteral("rack-saved"))));
    const QString privateTemp = QFile::decodeName(readFile(left.path(QStringLiteral("private-temp"))));
    EXPECT_FALSE(privateTemp.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(privateTemp));
}
