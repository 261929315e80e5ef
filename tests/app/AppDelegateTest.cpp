#include "app/AppDelegate.h"
#include "support/ShellRig.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The delegate over a window list of the test's own.
struct DelegateRig : ShellRig {
    DelegateRig()
        : delegate({services(), presence, [this] { return windows; }, [this] { ++scheduledCleans; },
                    [this] { flushed(); }, nullptr, [this] { ++updateChecks; }, {}}) {}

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
