#pragma once

#include "ui/shell/AppViewModel.h"
#include "ui/shell/ShellWindows.h"

#include <QObject>
#include <QTimer>
#include <QWidgetList>

#include <functional>
#include <memory>

namespace kelvane {

class AppPresence;
class PopoverUpdater;
class DirectoryWatcher;
class ScreenshotCopyService;
class StatusItem;

// The program's delegate: the launch sequence that wires the long-lived pieces together, and
// what quitting, closing a window and a second launch do.
class AppDelegate : public QObject, public WindowCloseDelegate {
    Q_OBJECT
public:
    struct Services {
        AppViewModel::Services viewModel;
        AppPresence& presence;
        // The program's top-level windows, in order.
        std::function<QWidgetList()> windows;
        // The screenshot clean-up when its daily or weekly interval has passed.
        std::function<void()> runScheduledCleanIfDue;
        // Applies what other threads queued for the rack and writes what is still waiting in a
        // debounce (the rack's store).
        std::function<void()> flushPendingSaves;
        // What the popover shows of the self-updater; none: no banner and no update row.
        PopoverUpdater* updater = nullptr;
        // The silent update check, once per launch.
        std::function<void()> checkForUpdates;
        // Ends the external programs still running and what they work for, at quit.
        std::function<void()> endBackgroundWork;
        // Writes what the rack's store still waits to write, waiting for nothing: for a program
        // that ends at once past its quit's time limit.
        std::function<void()> lastSave;
        // How long the waits at exit may take together, from the moment the program starts to
        // end; none when 0.
        int exitBoundMs = 0;
    };

    static constexpr int kScheduledCleanMs = 3600 * 1000;

    explicit AppDelegate(const Services& services, QObject* parent = nullptr);
    ~AppDelegate() override;

    static Services systemServices();

    AppViewModel& viewModel() { return m_viewModel; }
    StatusItem* statusItem() const { return m_statusItem.get(); }
    DirectoryWatcher* watcher() const { return m_watcher.get(); }

    // Main thread, once the application object exists.
    void applicationDidFinishLaunching();
    // The scheduled clean-up check: once now, then hourly for the life of the program.
    void startScheduledCleanChecks();
    // The program is about to end, however it was asked to: its windows go off screen at once,
    // and nothing pending is lost within the time limit of the quit.
    void applicationWillTerminate();
    // After the event loop, once the jobs have stopped: what they handed on while they stopped
    // is applied and saved.
    void applicationJobsEnded();

    // True lets the program end; any request that is not an explicit Quit hides the document
    // windows and leaves only the tray instead.
    bool applicationShouldTerminate();
    // A later launch or the task bar asks to come back: the explorer opens when nothing shows.
    void applicationShouldHandleReopen();
    // Hides the window; the program drops out of the task bar when none of its windows shows.
    void windowShouldClose(QWidget* window) override;

    // A visible window of the program other than `except`, not counting the status item's own.
    bool hasVisibleWindow(const QWidget* except = nullptr) const;

    // Interval of the scheduled clean-up check (tests shorten it).
    void setScheduledCleanInterval(int ms) { m_scheduledClean.setInterval(ms); }

private:
    void hideAllWindows();

    Services m_services;
    AppViewModel m_viewModel;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<ScreenshotCopyService> m_copyService;
    std::unique_ptr<DirectoryWatcher> m_watcher;
    QTimer m_scheduledClean;
};

} // namespace kelvane
