/*
 * Ties together the panel's state, the background jobs on files and the program's windows. Jobs
 * start through JobRunner with copies of the service callbacks; their completion handlers update
 * the published state, refresh the history and may set a feedback line that a single timer clears.
 * The explorer, PDF editor and settings windows are created when first opened, kept, and shown
 * through show(), which first brings back what hideApplication() hid. Services supplies the
 * outside objects and callbacks, and systemServices() fills it with the program's shared ones.
 */
#include "ui/shell/AppViewModel.h"

#include "core/app/WatchPlan.h"
#include "core/common/AppEvents.h"
#include "core/common/ConsoleLine.h"
#include "core/common/JobRunner.h"
#include "core/common/Publish.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "core/pdfeditor/PDFEditorViewModel.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/HistoryManager.h"
#include "core/update/UpdateReceiverService.h"
#include "platform/AppPresence.h"
#include "platform/KeyPress.h"
#include "platform/LaunchAtLogin.h"
#include "platform/OtherApplications.h"
#include "platform/StandardFolders.h"
#include "platform/Workspace.h"
#include "platform/WindowStates.h"
#include "ui/explorer/frame/FileExplorerView.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/preview/ScreenshotPreview.h"
#include "ui/shell/MainMenuBuilder.h"
#include "ui/pdfeditor/PDFEditorView.h"
#include "ui/settings/SettingsView.h"
#include "ui/shell/StatusItemHandler.h"
#include "ui/shell/ShellWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace kelvane {

// The range check needs triage to be the lowest enumerator and tools the highest, with no gaps
// between them; a tab added after tools would be refused until the bound is changed.
std::optional<ActiveTab> activeTabFromRaw(int raw) {
    if (raw < int(ActiveTab::triage) || raw > int(ActiveTab::tools))
        return std::nullopt;
    return ActiveTab(raw);
}

AppViewModel::AppViewModel(const Services& services, QObject* parent)
    : QObject(parent), m_services(services) {
    m_feedbackReset.setSingleShot(true);
    m_feedbackReset.setInterval(kFeedbackMs);
    // The flag is read when the timer fires, so it belongs to the newest message and not to the
    // one that first started the timer.
    connect(&m_feedbackReset, &QTimer::timeout, this, [this] {
        setFeedback(std::nullopt);
        if (m_refitAfterReset)
            scheduleRefit();
    });
    // This only queues the first load, so the list of recent actions is still empty when the
    // constructor returns.
    refresh();
    connect(&AppEvents::shared(), &AppEvents::newAction, this, &AppViewModel::refresh);
}

// The windows are created without a parent, so they are deleted here. A window that was never
// opened is a null pointer, for which delete does nothing.
AppViewModel::~AppViewModel() {
    delete m_settingsWindow;
    delete m_explorerWindow;
    delete m_pdfEditorWindow;
}

AppViewModel::Services AppViewModel::systemServices() {
    // The values are matched by position, so their order must follow the fields of Services. The
    // empty braces stand for members that may stay unset or are assigned below.
    Services services{HistoryManager::shared(),
                      NotificationHelper::shared(),
                      AppSettings::shared(),
                      StandardFolders::system(),
                      AppPresence::system(),
                      {},
                      {},
                      {},
                      {},
                      {},
                      {},
                      {}};
    services.rack = &PhotoRackManager::shared();
    // Reduces the engine's optional result to whether the file was handled.
    services.fileItem = [](const QString& path, std::optional<ManualTriageMode> mode) {
        return TriageEngine::shared().processFile(path, mode).has_value();
    };
    services.fileItems = [](const QStringList& paths, std::optional<ManualTriageMode> mode,
                            const std::atomic_bool& stop, const std::function<void(int, int)>& committed) {
        return TriageEngine::shared().processFiles(paths, mode, stop, committed);
    };
    services.cleanUpDesktopScreenshots = [](JobControl& control) {
        return TriageEngine::shared().cleanUpDesktopScreenshots(&control);
    };
    services.previewScan = [](const QStringList& folders) {
        return TriageEngine::shared().previewScan(folders);
    };
    // A failed update becomes nullopt, which tells selectFileToSyncCreationDate() to skip the
    // file.
    services.syncDateFromName = [](const QString& path) -> std::optional<QDateTime> {
        const FilenameDateResult result = MetadataModifier::shared().updateFileCreationDateFromFilename(path);
        if (!result.success)
            return std::nullopt;
        return result.date;
    };
    services.chooseFilesToSync = [] {
        QFileDialog dialog(nullptr, QStringLiteral("Select Image or Video"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Update Creation Date"));
        dialog.setNameFilter(
            QStringLiteral("Images and videos (*.jpg *.jpeg *.png *.heic *.heif *.tif *.tiff "
                           "*.webp *.gif *.bmp *.mp4 *.mov *.m4v *.mkv *.avi *.webm)"));
        // A cancelled dialog gives an empty list, so the caller's loop has nothing to do.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    services.explorerKeys = [](QKeyEvent* event) {
        FinderExplorerViewModel::shared().handleKeyDown(KeyPress::fromQt(event->key(), event->modifiers()));
    };
    services.explorerContent = [](AppViewModel& viewModel) {
        auto* view = new FileExplorerView(FinderExplorerViewModel::shared(), AppSettings::shared(),
                                          StandardFolders::system());
        // Sends the explorer's PDF command to this view model. It is captured by reference, which
        // holds because the view model's destructor deletes the explorer window.
        view->commands().services().openPDFEditor = [&viewModel](const QStringList& paths) {
            viewModel.openPDFEditor(paths);
        };
        return view;
    };
    // The clean-up callback is captured by value because services is a local variable here. The
    // empty braces among the arguments leave the folder picker unset, so SettingsView uses its own
    // dialog.
    services.settingsContent = [cleanUp = services.cleanUpDesktopScreenshots] {
        return new SettingsView({AppSettings::shared(), UpdateReceiverService::shared(), LaunchAtLogin::system(),
                                 Workspace::system(), StandardFolders::system(), cleanUp, {},
                                 &StatusItemHandler::shared()});
    };
    // The handler is shared by all menu bars, so each call writes its callbacks again and the view
    // model passed last receives the commands. The flag chooses between the PDF editor's entries
    // and the explorer's.
    services.menuBar = [](QWidget* window, AppViewModel& viewModel, bool pdfEditor) -> QWidget* {
        MainMenuActionHandler& handler = MainMenuActionHandler::shared();
        handler.services().openExplorer = [&viewModel] { viewModel.openExplorer(); };
        handler.services().openPreferences = [&viewModel] { viewModel.openPreferences(); };
        handler.services().openPDFEditor = [&viewModel](const QStringList& paths) { viewModel.openPDFEditor(paths); };
        handler.services().bringAllToFront = [&viewModel] { viewModel.bringAllToFront(); };
        handler.services().hideApplication = [&viewModel] { viewModel.hideApplication(); };
        handler.services().hideOthers = [&viewModel] { viewModel.hideOthers(); };
        handler.services().showAll = [&viewModel] { viewModel.showAll(); };
        handler.services().canHideOthers = [&viewModel] { return viewModel.canHideOthers(); };
        return MainMenuBuilder::build(pdfEditor ? MainMenuBuilder::pdfEditorEntries(handler, window)
                                                : MainMenuBuilder::explorerEntries(handler, window),
                                      window);
    };
    services.previewWindows = [] {
        // The screenshot preview's window goes in unchecked; programWindows() drops null entries.
        // The other previews are found among the top-level widgets by their class.
        QWidgetList previews{ScreenshotPreview::shared().window()};
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<PreviewWindow*>(window))
                previews.append(window);
        return previews;
    };
    services.hidePreviews = [] {
        ScreenshotPreview::shared().putAway();
        QuickLookPreviewService::shared().hide();
    };
    // Brings back the screenshot preview only; a Quick Look preview closed by hidePreviews stays
    // closed.
    services.showPreviews = [] { ScreenshotPreview::shared().bringBack(); };
    services.closePopover = [] { StatusItemHandler::shared().closePanel(true); };
    services.stackingOrder = [](const QList<QWindow*>& windows) { return inStackingOrder(windows); };
    services.otherApplications = &OtherApplications::system();
    // Returns true only when a preview was showing and has been hidden, so the caller can tell
    // whether the key was used.
    services.previewEscape = [] {
        QuickLookPreviewService* preview = FinderExplorerViewModel::shared().previewService();
        if (!preview || !preview->isShowing())
            return false;
        preview->hide();
        return true;
    };
    return services;
}

void AppViewModel::setSelectedTab(ActiveTab tab) {
    publish(this, m_selectedTab, tab, &AppViewModel::selectedTabChanged);
}

void AppViewModel::setRackOnlyMode(bool on) {
    publish(this, m_isRackOnlyMode, on, &AppViewModel::isRackOnlyModeChanged);
}

void AppViewModel::setRackAutoHideSecondsLeft(std::optional<int> seconds) {
    publish(this, m_rackAutoHideSecondsLeft, seconds, &AppViewModel::rackAutoHideSecondsLeftChanged);
}

void AppViewModel::setShowDryRunResults(bool show) {
    publish(this, m_showDryRunResults, show, &AppViewModel::showDryRunResultsChanged);
}

void AppViewModel::setRecentActions(const QList<TriageAction>& actions) {
    publish(this, m_recentActions, actions, &AppViewModel::recentActionsChanged);
}

void AppViewModel::setFeedback(const std::optional<QString>& feedback) {
    publish(this, m_feedback, feedback, &AppViewModel::screenshotCleanupFeedbackChanged);
}

// The history is read when the queued call runs, not when it is requested, so changes made later
// in the same turn are included.
void AppViewModel::refresh() {
    // Always on a later turn, also from the main thread, so observers never see it mid-change.
    QMetaObject::invokeMethod(
        this, [this] { setRecentActions(m_services.history.getAllActions()); }, Qt::QueuedConnection);
}

void AppViewModel::undo(const TriageAction& action) {
    // The set keeps a second click from starting another undo of the same action. An id leaves it
    // only on failure, so an action that was undone cannot be undone again.
    if (m_undoing.contains(action.id))
        return;
    m_undoing.insert(action.id);
    // A move back across file systems is a full copy.
    HistoryManager& history = m_services.history;
    // The work function takes the history and a copied id; the completion handler alone uses this
    // object. The cancel flag is passed on, so the move can see a request to stop.
    JobRunner::shared().start(
        QStringLiteral("history-undo"), this,
        [&history, id = action.id](JobControl& control) { return history.undo(id, &control.cancelFlag()); },
        [this, id = action.id, fileName = action.fileName](const std::optional<DomainError>& error) {
            if (error) {
                m_undoing.remove(id); // may be tried again
                printLine(QStringLiteral("Undo failed: ") + error->localizedDescription);
                return;
            }
            refresh();
            m_services.notifications.sendNotification(QStringLiteral("Action Undone ↩️"),
                                                      QStringLiteral("Restored ") + fileName +
                                                          QStringLiteral(" to original location."));
        });
}

void AppViewModel::showTransientFeedback(const QString& message) {
    showFeedback(message, false);
}

// Each message overwrites the refit flag: a plain message that follows a clean-up message also
// drops the refit planned for its end.
void AppViewModel::showFeedback(const QString& message, bool refitAfterReset) {
    setFeedback(message);
    m_refitAfterReset = refitAfterReset;
    m_feedbackReset.start(); // a newer message restarts the full duration
}

// Queued, so the panel is measured after the current turn's changes are done. refitPanel is tested
// when the call runs, since it may be unset.
void AppViewModel::scheduleRefit() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refitPanel)
                refitPanel();
        },
        Qt::QueuedConnection);
}

namespace {
// Direct contents, hidden items included; a folder that cannot be listed gives nothing.
QStringList listFolder(const QString& folder) {
    QStringList paths;
    // Subfolders are listed as entries but not entered. Dot and dot-dot are left out, as they
    // would offer the folder itself and its parent for filing.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        paths.append(entry.filePath());
    return paths;
}
} // namespace

void AppViewModel::runDryRunScan() {
    // The callback is copied and the folder list computed before the job starts, so the work
    // function needs neither this object nor the settings.
    const auto previewScan = m_services.previewScan;
    JobRunner::shared().start(
        QStringLiteral("dry-run"), this,
        [previewScan, folders = watchedFolderURLs()](JobControl&) {
            return previewScan ? previewScan(folders) : QList<TriageEngine::DryRunMatch>();
        },
        [this](const QList<TriageEngine::DryRunMatch>& matches) {
            // The matches are published before the results are switched on, so a view that appears
            // with the flag finds them in place; the refit comes last and measures the outcome.
            publish(this, m_dryRunMatches, matches, &AppViewModel::dryRunMatchesChanged);
            setShowDryRunResults(true);
            scheduleRefit();
        });
}

// The empty label marks a scan: its progress shows bare counts and its end clears the feedback
// line instead of reporting a total.
void AppViewModel::triggerManualScan() {
    setShowDryRunResults(false);
    startManualRun(std::nullopt, QString());
}

void AppViewModel::runManualTriage(ManualTriageMode mode, const QString& label) {
    startManualRun(mode, label);
}

// One manual run at a time: a request during a run is dropped, not queued. The flag is set before
// the job starts and cleared in finishManualRun(), so scans and labelled runs block each other.
void AppViewModel::startManualRun(std::optional<ManualTriageMode> mode, const QString& label) {
    if (m_manualRunActive)
        return;
    const QStringList folders = watchedFolderURLs();
    const auto fileItems = m_services.fileItems;
    m_manualRunActive = true;
    // The progress line stays until the run ends.
    m_feedbackReset.stop();
    JobRunner::shared().start(
        QStringLiteral("manual-triage"), this,
        [folders, mode, fileItems](JobControl& control) {
            // The folders are listed inside the job, so a slow one does not hold up the caller.
            // The total is fixed before filing begins: two folders with 3 and 5 entries start at 0
            // of 8.
            QStringList paths;
            for (const QString& folder : folders)
                paths += listFolder(folder);
            const int total = int(paths.size());
            control.progress(0, total);
            // Without a filing callback the run still ends normally, with 0 files handled.
            if (!fileItems)
                return 0;
            // The callback's second number is ignored, as the total counted above is already the
            // one shown.
            return fileItems(paths, mode, control.cancelFlag(),
                             [&control, total](int done, int) { control.progress(done, total); });
        },
        [this, label](int filed) { finishManualRun(label, filed); },
        [this, label](qint64 done, qint64 total) {
            // The history is refreshed with each progress report, so filed items can appear while
            // the run is still going.
            setFeedback(manualProgressMessage(label, int(done), int(total)));
            refresh();
        });
    emit manualRunActiveChanged();
}

// The flag is cleared before the signal goes out, so a listener may start the next run straight
// away.
void AppViewModel::finishManualRun(const QString& label, int filed) {
    m_manualRunActive = false;
    emit manualRunActiveChanged();
    refresh();
    if (label.isEmpty())
        setFeedback(std::nullopt); // the scan reports through its notifications only
    else
        showTransientFeedback(manualTriageMessage(label, filed));
}

void AppViewModel::cleanUpScreenshots() {
    // Copied for the job as in runDryRunScan(). An empty callback gives 0 and so the message that
    // the Desktop is clean. SettingsViewModel starts its clean-up under the same job name.
    const auto cleanUp = m_services.cleanUpDesktopScreenshots;
    JobRunner::shared().start(
        TriageEngine::kCleanupJob, this, [cleanUp](JobControl& control) { return cleanUp ? cleanUp(control) : 0; },
        [this](int moved) {
            refresh();
            // The panel is fitted twice: once now for the result line, through the call below, and
            // once more when the timer clears that line, through the flag passed here.
            showFeedback(cleanupMessage(moved), true);
            scheduleRefit();
        },
        [this](qint64 done, qint64 total) {
            m_feedbackReset.stop(); // the progress line stays until the clean-up ends
            setFeedback(QStringLiteral("Cleaning up screenshots \u2014 %1 of %2").arg(done).arg(total));
        });
}

void AppViewModel::copyLatestScreenshotToClipboard() {
    // A missing rack is treated as an empty one, so the pointer is known to be set once the early
    // return is passed. The rack's first item is taken as the latest.
    const QList<RackPhotoItem> items = m_services.rack ? m_services.rack->items() : QList<RackPhotoItem>();
    if (items.isEmpty()) {
        showTransientFeedback(QStringLiteral("No screenshots on rack"));
        return;
    }
    m_services.rack->copyToClipboard(items.first());
    showTransientFeedback(QStringLiteral("Copied latest item to clipboard"));
}

void AppViewModel::selectFileToSyncCreationDate() {
    // Both callbacks are tested before the dialog opens, so nobody is asked to pick files that
    // could not be handled.
    if (!m_services.chooseFilesToSync || !m_services.syncDateFromName)
        return;
    for (const QString& path : m_services.chooseFilesToSync()) {
        // Files without a date in their name, or whose dates cannot be set, pass silently.
        const std::optional<QDateTime> date = m_services.syncDateFromName(path);
        if (!date)
            continue;
        m_services.notifications.sendNotification(QStringLiteral("Modification Date Updated 📅"),
                                                  QFileInfo(path).fileName() + QStringLiteral(" set to ") +
                                                      QLocale().toString(*date, QLocale::ShortFormat));
    }
}

// Collects the folders without duplicates, in a fixed order where the first mention wins. Paths
// are compared in cleaned form but returned as given: "/home/a/Pics/" after "/home/a/Pics" is
// dropped. The cleaning works on the text alone, so a symbolic link and its target count as two
// folders.
QStringList AppViewModel::watchedFolderURLs() const {
    const StandardFolders& folders = m_services.folders;
    QStringList result;
    QStringList standardized;
    auto add = [&](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        if (standardized.contains(clean))
            return;
        standardized.append(clean);
        result.append(path);
    };
    // An unset Desktop or Downloads resolves to the home folder, which is never scanned.
    if (folders.isUsable(folders.desktop()))
        add(desktopWatchFolder(folders));
    if (folders.isUsable(folders.downloads()))
        add(folders.downloads());
    // If desktopWatchFolder() already gave the Desktop itself, add() drops this second mention.
    if (folders.isUsable(folders.desktop()))
        add(folders.desktop());
    for (const QString& custom : m_services.settings.customWatchedFolders())
        add(custom);
    return result;
}

// With the label Images, 0 gives "Images: 0 matching files", 1 gives "Images: 1 file handled" and
// 4 gives "Images: 4 files handled".
QString AppViewModel::manualTriageMessage(const QString& label, int handled) {
    if (handled < 1)
        return label + QStringLiteral(": 0 matching files");
    return label + QStringLiteral(": ") + QString::number(handled) +
           (handled == 1 ? QStringLiteral(" file handled") : QStringLiteral(" files handled"));
}

// 3 of 10 with the label Images gives "Images: 3 of 10"; with an empty label it gives "3 of 10",
// without a leading colon.
QString AppViewModel::manualProgressMessage(const QString& label, int done, int total) {
    const QString count = QString::number(done) + QStringLiteral(" of ") + QString::number(total);
    return label.isEmpty() ? count : label + QStringLiteral(": ") + count;
}

// A count of 2 gives "Moved 2 screenshots to Pictures/Screenshots". The wording differs slightly
// from SettingsViewModel::cleanupMessage(), so the two are not interchangeable.
QString AppViewModel::cleanupMessage(int moved) {
    if (moved < 1)
        return QStringLiteral("Desktop already clean (0 screenshots)");
    return QStringLiteral("Moved ") + QString::number(moved) +
           (moved == 1 ? QStringLiteral(" screenshot") : QStringLiteral(" screenshots")) +
           QStringLiteral(" to Pictures/Screenshots");
}

namespace {
// Uses the window's size at the time of the call, so it must come after the size is set. The
// available area leaves out task bars and docks: a window of 680 x 480 in an area of 1920 x 1040
// starting at 0, 0 goes to 620, 280. Without a screen the window stays where it is.
void centre(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
} // namespace

// Windows that have not been opened yet are null and are left out.
QWidgetList AppViewModel::mainWindows() const {
    QWidgetList windows;
    for (QWidget* window : {static_cast<QWidget*>(m_explorerWindow), static_cast<QWidget*>(m_pdfEditorWindow),
                            static_cast<QWidget*>(m_settingsWindow)})
        if (window)
            windows.append(window);
    return windows;
}

QWidgetList AppViewModel::programWindows() const {
    QWidgetList windows = mainWindows();
    if (m_services.previewWindows)
        for (QWidget* preview : m_services.previewWindows())
            if (preview)
                windows.append(preview);
    return windows;
}

void AppViewModel::bringAllToFront() {
    QList<QWindow*> shown;
    // A widget has a native window handle only once it has been created, so both tests are needed
    // before raising.
    for (QWidget* window : programWindows())
        if (window->isVisible() && window->windowHandle())
            shown.append(window->windowHandle());
    // The callback must return the windows from the bottom up; otherwise raising them in turn
    // would reshuffle them.
    if (m_services.stackingOrder)
        shown = m_services.stackingOrder(shown);
    // Raised from the bottom up, each lands on the ones before it: their order stays.
    for (QWindow* window : shown)
        window->raise();
}

void AppViewModel::hideApplication() {
    if (m_services.closePopover)
        m_services.closePopover();
    if (m_services.hidePreviews)
        m_services.hidePreviews();
    m_hiddenWindows.clear();
    for (QWidget* window : mainWindows()) {
        if (!window->isVisible())
            continue;
        // Only windows visible at this moment are remembered, so one that was closed earlier does
        // not reappear when the program is shown again.
        m_hiddenWindows.append(window);
        window->hide();
    }
}

bool AppViewModel::canHideOthers() const {
    // This test also guards the pointer for hideOthers(), which uses it without a check of its
    // own.
    return m_services.otherApplications && m_services.otherApplications->isAvailable();
}

void AppViewModel::hideOthers() {
    if (canHideOthers())
        m_services.otherApplications->hideOthers();
}

void AppViewModel::showAll() {
    if (m_services.otherApplications)
        m_services.otherApplications->showAll();
    // The program's own windows come after the other applications have been asked to show theirs.
    unhideApplication();
}

void AppViewModel::unhideApplication() {
    // The list is emptied before any window is shown, so a second call restores nothing twice. The
    // entries are guarded pointers: a window deleted while hidden reads as null and is skipped.
    const QList<QPointer<QWidget>> hidden = std::exchange(m_hiddenWindows, {});
    for (QWidget* window : hidden)
        if (window)
            window->show();
    if (m_services.showPreviews)
        m_services.showPreviews();
}

void AppViewModel::show(QWidget* window) {
    // Hidden windows return first, so the requested one is raised above them. The window is shown
    // before windowHandle() is read, because that handle may not exist until then.
    unhideApplication();
    window->show();
    window->raise();
    m_services.presence.activate(window->windowHandle());
}

void AppViewModel::openPreferences() {
    if (!m_settingsWindow) {
        // No close delegate: closing only hides it, and the program's presence stays as it is.
        auto* window = new ShellWindow;
        window->setObjectName(QStringLiteral("settingsWindow"));
        window->setWindowTitle(QStringLiteral("Kelvane Settings"));
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint);
        // Its content paints its own materials, which show the desktop through where a compositor blends.
        window->setAttribute(Qt::WA_TranslucentBackground);
        // The content goes in before the size is fixed and the window centred. The size below
        // equals the fixed size that SettingsView gives itself, so the two must be changed
        // together.
        if (m_services.settingsContent)
            window->setContent(m_services.settingsContent());
        // The menu's keys act here too, on the explorer as from its own window; no bar is shown.
        if (m_services.menuBar)
            m_services.menuBar(window, *this, false)->hide();
        window->setFixedSize(680, 480);
        centre(window);
        m_settingsWindow = window;
    }
    show(m_settingsWindow);
}

void AppViewModel::openExplorer() {
    // Runs on the first opening only; later calls reuse the window, with the position and size the
    // user left it.
    if (!m_explorerWindow) {
        auto* window = new KelvaneWindow;
        window->setWindowTitle(QStringLiteral("Kelvane"));
        window->setAttribute(Qt::WA_TranslucentBackground); // it paints its own materials
        window->resize(980, 640);
        window->setCloseDelegate(m_closeDelegate);
        window->setExplorerKeyHandler(m_services.explorerKeys);
        window->setPreviewEscape(m_services.previewEscape);
        if (m_services.explorerContent)
            window->setContent(m_services.explorerContent(*this));
        if (m_services.menuBar)
            window->layout()->setMenuBar(m_services.menuBar(window, *this, false));
        // Taken after the content and the menu bar are in place, since both count towards the
        // hint.
        window->setMinimumSize(window->minimumSizeHint());
        centre(window);
        m_explorerWindow = window;
    }
    // Set on each opening, not just the first, and before the window is shown and activated.
    m_services.presence.setPolicy(AppPresence::Policy::regular);
    show(m_explorerWindow);
}

PDFEditorViewModel& AppViewModel::pdfEditorDocument() const {
    // Both the editor view and loadFiles() get their document here, so paths passed in later reach
    // the document on screen.
    return m_services.pdfEditor ? *m_services.pdfEditor : PDFEditorViewModel::shared();
}

void AppViewModel::openPDFEditor(const QStringList& paths) {
    if (!m_pdfEditorWindow) {
        auto* window = new ShellWindow;
        window->setObjectName(QStringLiteral("pdfEditorWindow"));
        window->setWindowTitle(QStringLiteral("PDF Page Editor"));
        window->setAttribute(Qt::WA_TranslucentBackground); // it paints its own material
        window->resize(940, 660);
        window->setMinimumSize(680, 480);
        window->setCloseDelegate(m_closeDelegate);
        if (m_services.menuBar)
            window->layout()->setMenuBar(m_services.menuBar(window, *this, true));
        auto* view = new PDFEditorView(pdfEditorDocument(), m_services.settings);
        window->setContent(view);
        // The panels are installed once the view sits in its window.
        view->installFilePanels();
        centre(window);
        m_pdfEditorWindow = window;
    }
    // The files are loaded after the view exists and before the window is shown. An empty list
    // only opens the window and leaves the current document as it is.
    if (!paths.isEmpty())
        pdfEditorDocument().loadFiles(paths, true);
    m_services.presence.setPolicy(AppPresence::Policy::regular);
    show(m_pdfEditorWindow);
}

} // namespace kelvane
