/*
 * Wires the program together at launch, decides when it is a windowed program and when it lives in
 * the tray only, and orders the work at exit. Launch creates the status item, hooks the format
 * wheel, popover and drag callbacks onto the shared objects, and ends with the folder watcher,
 * whose router is given the copy service, the pause flag and the filing callback. Closing the last
 * window switches the presence policy to accessory. Exit starts the deadline, hides the windows,
 * ends background work and then flushes the saves. Much of the outside world comes in through
 * Services, whose optional callbacks are tested before use.
 */
#include "app/AppDelegate.h"

#include "core/app/ArrivalRouter.h"
#include "core/app/ExplicitQuit.h"
#include "core/app/WatchPlan.h"
#include "core/common/AppEvents.h"
#include "core/conversion/FormatWheelState.h"
#include "core/conversion/OutputNaming.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/DirectoryWatcher.h"
#include "core/triage/ScreenshotCopyService.h"
#include "core/triage/TriageEngine.h"
#include "core/update/UpdateReceiverService.h"
#include "app/ReceiverPopoverUpdater.h"
#include "platform/AppPresence.h"
#include "platform/Compositor.h"
#include "platform/DecodeBudget.h"
#include "platform/ExitDeadline.h"
#include "platform/FreedMemory.h"
#include "platform/ProcessRunner.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"
#include "platform/StatusItem.h"
#include "ui/explorer/FileDragOut.h"
#include "ui/popover/OstrelStyledMenuBarView.h"
#include "ui/popover/RackHost.h"
#include "ui/preview/ScreenshotPreview.h"
#include "ui/rackview/ClothesHangerRackView.h"
#include "ui/rackview/FloatingClothDragger.h"
#include "ui/rackview/FormatWheelController.h"
#include "ui/shell/StatusItemHandler.h"
#include "ui/shell/StatusSymbol.h"
#include "ui/shell/SystemStatusItem.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWindow>

namespace kelvane {

namespace {
// Counted from the end of the launch wiring, not from process start; the timer needs the event
// loop to turn before it can fire.
constexpr int kExplorerDelayMs = 100;
// Long enough for the explorer's first paint and the icons and thumbnails it reads.
constexpr int kLaunchSettledMs = 5000;

// The rack as the popover card hosts it.
class HostedClothesRack : public HostedRackView {
public:
    explicit HostedClothesRack(QWidget* parent) : HostedRackView(parent), m_rack(new ClothesHangerRackView(std::nullopt, this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_rack);
    }
    void setAutoHideSecondsLeft(std::optional<int> seconds) override { m_rack->setAutoHideSecondsLeft(seconds); }

private:
    // A Qt child of this widget, which deletes it; do not delete it by hand.
    ClothesHangerRackView* m_rack;
};
} // namespace

AppDelegate::AppDelegate(const Services& services, QObject* parent)
    : QObject(parent), m_services(services), m_viewModel(services.viewModel) {
    m_viewModel.setWindowCloseDelegate(this);
    // Only the interval is set here; startScheduledCleanChecks() starts the timer.
    m_scheduledClean.setInterval(kScheduledCleanMs);
    connect(&m_scheduledClean, &QTimer::timeout, this, [this] {
        if (m_services.runScheduledCleanIfDue)
            m_services.runScheduledCleanIfDue();
    });
    // Without an application object nothing is connected, and applicationWillTerminate() then has
    // to be called directly.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

// Defaulted here because the unique_ptr members need complete types to be destroyed, and the
// includes above provide them.
AppDelegate::~AppDelegate() = default;

// The values are matched to the fields of Services by position. Several are callbacks taking no
// arguments, so swapping two of them would still compile; keep the order in step with the struct.
AppDelegate::Services AppDelegate::systemServices() {
    return {AppViewModel::systemServices(), AppPresence::system(),
            [] { return QApplication::topLevelWidgets(); },
            [] { TriageEngine::shared().runScheduledCleanIfDue(); },
            [] { PhotoRackManager::shared().settleAtExit(); },
            &ReceiverPopoverUpdater::shared(),
            [] { UpdateReceiverService::shared().checkForUpdates(true); },
            [] {
                // The job runner has cancelled the conversions; their programs end now, and a
                // conversion still working in process loses its staging folder all the same.
                ProcessRunner::endAll();
                StagedOutput::removeAbandoned();
                // Thumbnails and previews waiting for their turn to decode give up.
                DecodeBudget::shared().close();
            },
            [] { PhotoRackManager::shared().flushPendingSave(); },
            ExitDeadline::kBoundMs};
}

void AppDelegate::applicationDidFinishLaunching() {
    m_services.presence.setPolicy(AppPresence::Policy::regular);
    NotificationHelper::shared().requestAuthorization();

    m_statusItem = createSystemStatusItem();
    // There may be no status item; launch then goes on without one and the handler's setup gets a
    // null pointer.
    if (m_statusItem) {
        // A panel that draws icons by name finds the themed symbol under the name the icon carries.
        installThemedStatusSymbol();
        // Icon and tooltip are set before show(), so the item does not appear without them.
        m_statusItem->setIcon(statusSymbolIcon());
        m_statusItem->setToolTip(QStringLiteral("Kelvane"));
        m_statusItem->show();
    }
    StatusItemHandler& handler = StatusItemHandler::shared();
    FormatWheelController& wheel = FormatWheelController::shared();
    // wheel is a local reference, but capturing it by reference binds to the shared controller
    // itself, so these callbacks stay valid after this method returns.
    handler.isFileTracking = [&wheel] { return wheel.isFileTracking(); };
    handler.beginFileTracking = [&wheel](const QStringList& files) { wheel.beginFileDragTracking(files); };
    // Drags out of the explorer offer the wheel the dragged files from their first move.
    FileDragOut::setTracker([&wheel](const QStringList& files) { wheel.beginFileDragTracking(files); });
    wheel.services().optionsForFiles = [](const QStringList& files) {
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(file));
        return FormatWheelState::options(urls);
    };
    // Files the rack's conversions write show in the explorer at once.
    PhotoRackManager::shared().setFilesChangedHandler(
        [] { FinderExplorerViewModel::shared().loadRootNodes(true); });
    // The choice "copy" puts the files on the clipboard; any other choice goes to convertFiles()
    // as it stands.
    wheel.services().applyToFiles = [](const QStringList& files, const QString& choice) {
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(file));
        if (choice == QLatin1String("copy"))
            PhotoRackManager::shared().copyFilesToClipboard(urls);
        else
            PhotoRackManager::shared().convertFiles(urls, choice);
    };
    // The card is made without a parent, so whoever calls the factory has to take ownership. The
    // lambda captures this, so the shared handler must not call it once the delegate is gone.
    handler.cardFactory = [this](AppViewModel* viewModel) -> QWidget* {
        return new OstrelStyledMenuBarView(*viewModel, m_services.viewModel.settings, m_services.updater,
                                           Compositor::system());
    };
    RackHost::setViewFactory([](QWidget* parent) -> HostedRackView* { return new HostedClothesRack(parent); });
    PopoverCompanions& companions = handler.companions;
    ScreenshotPreview::shared().serve(companions);
    FloatingClothDragger& dragger = FloatingClothDragger::shared();
    companions.isDragging = [&dragger] { return dragger.isDragging(); };
    companions.cancelDrag = [&dragger] { dragger.cancelDrag(); };
    companions.secondsSinceDragCancel = [&dragger] { return dragger.secondsSinceCancel(); };
    // Runs after the callbacks above are in place, so the handler has them from the start. It gets
    // a plain pointer; m_statusItem keeps the ownership.
    handler.setup(m_statusItem.get(), &m_viewModel);

    // Queued, so the update check starts from the event loop instead of holding up the rest of
    // launch, and is dropped if the delegate is destroyed first.
    if (m_services.checkForUpdates)
        QMetaObject::invokeMethod(this, m_services.checkForUpdates, Qt::QueuedConnection);

    QTimer::singleShot(kExplorerDelayMs, this, [this] { m_viewModel.openExplorer(); });
    QTimer::singleShot(kLaunchSettledMs, this, [] { releaseFreedMemory(); });

    const StandardFolders& folders = m_services.viewModel.folders;
    // The custom folders are read once, at this point. The plan holds separate lists for the copy
    // service and for the watcher.
    const WatchPlan plan = buildWatchPlan(folders, m_services.viewModel.settings.customWatchedFolders(),
                                          ScreenshotLocations::system());

    startScheduledCleanChecks();

    m_copyService =
        std::make_unique<ScreenshotCopyService>(plan.copyServiceFolders, QDateTime::currentDateTime());
    // The router's callback keeps this plain pointer, so m_copyService must outlive any use of the
    // router.
    ScreenshotCopyService* copyService = m_copyService.get();
    // A copy, so the router's callback does not depend on this. If it is empty, the callback
    // returns false for each path.
    const auto fileItem = m_services.viewModel.fileItem;
    ArrivalRouter router({
        [copyService](const QString& path, bool isNewFile, std::function<void()> completion) {
            return copyService->consider(path, isNewFile, std::move(completion));
        },
        [] { return StatusItemHandler::shared().isWatchingPaused(); },
        [fileItem](const QString& path) { return fileItem && fileItem(path, std::nullopt); },
        [] { AppEvents::shared().postNewAction(); },
    });
    m_watcher = std::make_unique<DirectoryWatcher>(plan.watchPaths, router);
    m_watcher->start();
}

void AppDelegate::startScheduledCleanChecks() {
    // The timer first fires after a whole interval, so a clean that is already due is run here at
    // once.
    if (m_services.runScheduledCleanIfDue)
        m_services.runScheduledCleanIfDue();
    m_scheduledClean.start();
}

// The order matters: the deadline starts first so that it covers all the steps below, and it knows
// its last save before it starts. A bound of 0 or less means no deadline.
void AppDelegate::applicationWillTerminate() {
    if (m_services.exitBoundMs > 0) {
        ExitDeadline::setLastSave(m_services.lastSave);
        ExitDeadline::start(m_services.exitBoundMs);
    }
    hideAllWindows();
    // The cancelled work's programs end before the saves are waited for, not after.
    if (m_services.endBackgroundWork)
        m_services.endBackgroundWork();
    if (m_services.flushPendingSaves)
        m_services.flushPendingSaves();
}

void AppDelegate::hideAllWindows() {
    // Nothing of the program stays on screen unpainted while the saves finish.
    const QWidgetList windows = m_services.windows ? m_services.windows() : QWidgetList();
    bool hidden = false;
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            window->hide();
            hidden = true;
        }
    }
    // aboutToQuit comes when the event loop is finishing, so the hiding needs this turn to be
    // carried out. User input is left out so that no click starts new work during exit.
    if (hidden)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The same flush can run again in applicationWillTerminate(), so the callback has to stand
// repeated calls.
void AppDelegate::applicationJobsEnded() {
    if (m_services.flushPendingSaves)
        m_services.flushPendingSaves();
}

// Only an explicit quit ends the program. Any other request hides the explorer and the PDF editor,
// either of which may not exist yet, and leaves the program running in the tray.
bool AppDelegate::applicationShouldTerminate() {
    if (isExplicitQuit())
        return true;
    if (QWidget* explorer = m_viewModel.explorerWindow())
        explorer->hide();
    if (QWidget* editor = m_viewModel.pdfEditorWindow())
        editor->hide();
    m_services.presence.setPolicy(AppPresence::Policy::accessory);
    return false;
}

void AppDelegate::applicationShouldHandleReopen() {
    if (!hasVisibleWindow())
        m_viewModel.openExplorer();
}

void AppDelegate::windowShouldClose(QWidget* window) {
    window->hide();
    // With the explorer and the PDF editor both open, closing one leaves the policy alone; closing
    // the other finds no visible window and switches it.
    if (!hasVisibleWindow(window)) {
        m_services.presence.setPolicy(AppPresence::Policy::accessory);
        // Back in the tray only: what the windows' work freed can go back to the system.
        releaseFreedMemory();
    }
}

bool AppDelegate::hasVisibleWindow(const QWidget* except) const {
    const QWidgetList windows = m_services.windows ? m_services.windows() : QWidgetList();
    for (const QWidget* window : windows) {
        if (window == except || !window->isVisible())
            continue;
        // The status item's own window does not count; otherwise a visible tray icon would keep
        // the program from ever seeming windowless. The visibility test comes first, so
        // windowHandle() is asked only of windows that are shown.
        if (m_statusItem && m_statusItem->ownsWindow(window->windowHandle()))
            continue;
        return true;
    }
    return false;
}

} // namespace kelvane
