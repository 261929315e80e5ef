#pragma once

#include "core/triage/TriageAction.h"
#include "core/triage/TriageEngine.h"
#include "ui/shell/ShellWindows.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QWidgetList>

#include <atomic>
#include <functional>
#include <optional>

class QWindow;

namespace kelvane {

class AppPresence;
class AppSettings;
class HistoryManager;
class JobControl;
class NotificationHelper;
class OtherApplications;
class PDFEditorViewModel;
class PhotoRackManager;
class StandardFolders;

// The popover's tabs.
enum class ActiveTab { triage = 0, media = 1, history = 2, tools = 3 };
std::optional<ActiveTab> activeTabFromRaw(int raw);

// The shell's state beside the rack: recent filings, the popover's tab, the transient feedback
// line, the rack-only mode, and the explorer, PDF editor and settings windows, each created on
// first use and kept. Main thread only.
class AppViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<kelvane::TriageAction> recentActions READ recentActions NOTIFY recentActionsChanged)
    Q_PROPERTY(int selectedTab READ selectedTabRaw NOTIFY selectedTabChanged)
    Q_PROPERTY(QString screenshotCleanupFeedback READ screenshotCleanupFeedbackText NOTIFY
                   screenshotCleanupFeedbackChanged)
    Q_PROPERTY(bool isRackOnlyMode READ isRackOnlyMode WRITE setRackOnlyMode NOTIFY isRackOnlyModeChanged)
    Q_PROPERTY(QList<kelvane::TriageEngine::DryRunMatch> dryRunMatches READ dryRunMatches NOTIFY
                   dryRunMatchesChanged)
    Q_PROPERTY(bool showDryRunResults READ showDryRunResults WRITE setShowDryRunResults NOTIFY
                   showDryRunResultsChanged)
    Q_PROPERTY(bool manualRunActive READ manualRunActive NOTIFY manualRunActiveChanged)

public:
    struct Services {
        HistoryManager& history;
        NotificationHelper& notifications;
        AppSettings& settings;
        const StandardFolders& folders;
        AppPresence& presence;
        // Files one item, automatically or for one manual category; true when a filing was recorded.
        std::function<bool(const QString& path, std::optional<ManualTriageMode> mode)> fileItem;
        // Moves the Desktop's screenshots to Pictures/Screenshots on a job's thread; the number moved.
        std::function<int(JobControl& control)> cleanUpDesktopScreenshots;
        // What automatic triage would do with the folders' items, moving nothing; on a job's thread.
        std::function<QList<TriageEngine::DryRunMatch>(const QStringList& folders)> previewScan;
        // Sets a file's date from its name; the date set, if any.
        std::function<std::optional<QDateTime>(const QString& path)> syncDateFromName;
        // Asks for images and videos to date from their names; empty when cancelled.
        std::function<QStringList()> chooseFilesToSync;
        // The explorer window's navigation keys, and Escape for an open preview.
        KelvaneWindow::KeyHandler explorerKeys;
        KelvaneWindow::PreviewEscape previewEscape;
        // The rack whose latest item the popover copies; none in tests that leave it out.
        PhotoRackManager* rack = nullptr;
        // The explorer window's content, made when the window is first opened; none leaves it empty.
        std::function<QWidget*(AppViewModel& viewModel)> explorerContent = nullptr;
        // The settings window's content, made when the window is first opened; none leaves it empty.
        std::function<QWidget*()> settingsContent = nullptr;
        // The menu bar of the explorer window, or the reduced one of the PDF editor; none leaves
        // the windows without one.
        std::function<QWidget*(QWidget* window, AppViewModel& viewModel, bool pdfEditor)> menuBar = nullptr;
        // The PDF editor's document; the shared one when left out.
        PDFEditorViewModel* pdfEditor = nullptr;
        // Files the items in order on the calling thread, automatically or for one manual category,
        // and stops before the next one once `stop` is set; `committed` follows each write of the
        // history with how many items are done and how many were filed. How many were filed.
        std::function<int(const QStringList& paths, std::optional<ManualTriageMode> mode,
                          const std::atomic_bool& stop,
                          const std::function<void(int done, int filed)>& committed)>
            fileItems = nullptr;
        // The previews open beside the windows (screenshot preview, the explorer's preview), how
        // they are put away, and how what was put away as it was (a markup) comes back; none:
        // there are none.
        std::function<QWidgetList()> previewWindows = nullptr;
        std::function<void()> hidePreviews = nullptr;
        std::function<void()> showPreviews = nullptr;
        // Closes the popover; none: there is none.
        std::function<void()> closePopover = nullptr;
        // Orders windows as they lie on screen, bottom first; none keeps the order given.
        std::function<QList<QWindow*>(const QList<QWindow*>& windows)> stackingOrder = nullptr;
        // The other programs' windows; none: they cannot be hidden.
        OtherApplications* otherApplications = nullptr;
    };

    static constexpr int kFeedbackMs = 3500;

    explicit AppViewModel(const Services& services, QObject* parent = nullptr);
    ~AppViewModel() override;

    // The real services.
    static Services systemServices();

    QList<TriageAction> recentActions() const { return m_recentActions; }
    ActiveTab selectedTab() const { return m_selectedTab; }
    int selectedTabRaw() const { return int(m_selectedTab); }
    void setSelectedTab(ActiveTab tab);
    std::optional<QString> screenshotCleanupFeedback() const { return m_feedback; }
    QString screenshotCleanupFeedbackText() const { return m_feedback.value_or(QString()); }
    bool isRackOnlyMode() const { return m_isRackOnlyMode; }
    void setRackOnlyMode(bool on);
    std::optional<int> rackAutoHideSecondsLeft() const { return m_rackAutoHideSecondsLeft; }
    void setRackAutoHideSecondsLeft(std::optional<int> seconds);
    QList<TriageEngine::DryRunMatch> dryRunMatches() const { return m_dryRunMatches; }
    bool showDryRunResults() const { return m_showDryRunResults; }
    void setShowDryRunResults(bool show);

    // Reloads the activity list from the history on a later turn of the event loop.
    void refresh();
    // Moves the file back as a job; the notification follows. A second undo of an action whose
    // undo runs, or has succeeded, does nothing.
    void undo(const TriageAction& action);
    void showTransientFeedback(const QString& message);
    // What automatic triage would do in the manual-run folders, found as a job; shows the matches.
    void runDryRunScan();
    // Automatic triage of every item in the manual-run folders, as a job.
    void triggerManualScan();
    // One category over the manual-run folders, as a job; the count shows in the feedback line
    // when it ends. Quitting stops the run after the file it is filing.
    void runManualTriage(ManualTriageMode mode, const QString& label);
    // A manual scan or run lasts; while it does, another one is not started.
    bool manualRunActive() const { return m_manualRunActive; }
    // Cleans up as a job, its progress in the feedback line, then shows the count.
    void cleanUpScreenshots();
    // Copies the rack's front item, whatever its kind.
    void copyLatestScreenshotToClipboard();
    void selectFileToSyncCreationDate();

    // The folders of every manual run: the Desktop's watch folder, Downloads, the Desktop, then
    // the custom folders, each standardized path once.
    QStringList watchedFolderURLs() const;

    // "Invoices: 0 matching files", "Media: 1 file handled", "PDFs: 3 files handled".
    static QString manualTriageMessage(const QString& label, int handled);
    // "Invoices: 12 of 300" while a run lasts; "12 of 300" for the scan, which has no label.
    static QString manualProgressMessage(const QString& label, int done, int total);
    // "Desktop already clean (0 screenshots)" or "Moved 2 screenshots to Pictures/Screenshots".
    static QString cleanupMessage(int moved);

    // Window openers. The explorer and the PDF editor make the program regular.
    void openPreferences();
    void openExplorer();
    void openPDFEditor(const QStringList& paths);

    // The window commands. Bring to front raises every visible window of the program, keeping
    // their order; hiding puts away the popover, the previews and the windows, which the next
    // opening of any of them shows again.
    void bringAllToFront();
    void hideApplication();
    // Hide Others iconifies the other programs' windows where the desktop allows it; Show All
    // restores them and shows what hiding this program put away.
    bool canHideOthers() const;
    void hideOthers();
    void showAll();
    // The explorer, PDF editor and settings windows made so far.
    QWidgetList mainWindows() const;
    // Those, and the previews.
    QWidgetList programWindows() const;

    ShellWindow* settingsWindow() const { return m_settingsWindow; }
    KelvaneWindow* explorerWindow() const { return m_explorerWindow; }
    ShellWindow* pdfEditorWindow() const { return m_pdfEditorWindow; }
    PDFEditorViewModel& pdfEditorDocument() const;

    // Who decides what closing the explorer or the PDF editor does.
    void setWindowCloseDelegate(WindowCloseDelegate* delegate) { m_closeDelegate = delegate; }

    // The rack the popover shows; none in tests that leave it out.
    PhotoRackManager* rack() const { return m_services.rack; }

    // Asked to re-fit the popover after changes of its height.
    std::function<void()> refitPanel;

    // Duration of the feedback line (tests shorten it).
    void setFeedbackDuration(int ms) { m_feedbackReset.setInterval(ms); }

signals:
    void recentActionsChanged();
    void selectedTabChanged();
    void screenshotCleanupFeedbackChanged();
    void isRackOnlyModeChanged();
    void rackAutoHideSecondsLeftChanged();
    void dryRunMatchesChanged();
    void showDryRunResultsChanged();
    void manualRunActiveChanged();

private:
    void setRecentActions(const QList<TriageAction>& actions);
    void setFeedback(const std::optional<QString>& feedback);
    // Shows the message for the feedback duration; the clean-up also re-fits after the reset.
    void showFeedback(const QString& message, bool refitAfterReset);
    void scheduleRefit();
    // Files the items of the manual-run folders on a worker; the label is empty for the scan.
    void startManualRun(std::optional<ManualTriageMode> mode, const QString& label);
    void finishManualRun(const QString& label, int filed);
    void show(QWidget* window);
    void unhideApplication();

    Services m_services;
    QList<TriageAction> m_recentActions;
    ActiveTab m_selectedTab = ActiveTab::triage;
    std::optional<QString> m_feedback;
    bool m_isRackOnlyMode = false;
    std::optional<int> m_rackAutoHideSecondsLeft;
    QList<TriageEngine::DryRunMatch> m_dryRunMatches;
    bool m_showDryRunResults = false;
    QTimer m_feedbackReset;
    bool m_refitAfterReset = false;
    WindowCloseDelegate* m_closeDelegate = nullptr;
    QPointer<ShellWindow> m_settingsWindow;
    QPointer<KelvaneWindow> m_explorerWindow;
    QPointer<ShellWindow> m_pdfEditorWindow;
    // What the last hiding put away, shown again at the next opening.
    QList<QPointer<QWidget>> m_hiddenWindows;
    bool m_manualRunActive = false;
    // Actions whose undo runs or has succeeded: the activity list shows them undone only after
    // its next refresh.
    QSet<QUuid> m_undoing;
};

} // namespace kelvane
