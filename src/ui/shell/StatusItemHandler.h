#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>

class QMenu;
class QParallelAnimationGroup;

namespace kelvane {

class AppEvents;
class AppSettings;
class AppViewModel;
class CustomMenuPanel;
class NotificationHelper;
class PhotoRackManager;
class RackDropSuggestionController;
class StandardFolders;
class StatusItem;
struct PanelPlacement;

// Owns what hangs on the status item: the popover panel in full or rack-only mode, its opening,
// closing and re-fitting, click routing, the context menu and its actions, and the pause flag.
// Main thread only, except `isWatchingPaused()`, which any thread may read.
class StatusItemHandler : public QObject {
    Q_OBJECT
public:
    struct Services {
        AppSettings& settings;
        NotificationHelper& notifications;
        AppEvents& events;
        const StandardFolders& folders;
        std::function<void(const QUrl&)> openUrl;
        std::function<void()> quit;
        PhotoRackManager* rack = nullptr; // none in tests that leave the rack out
    };

    static constexpr int kOpenMs = 180;
    static constexpr int kCloseMs = 150;
    static constexpr int kRackOnlySeconds = 6;

    explicit StatusItemHandler(const Services& services, QObject* parent = nullptr);
    ~StatusItemHandler() override;

    static StatusItemHandler& shared();

    // Once, by the launch sequence. The item may be missing (no display to show it on).
    void setup(StatusItem* statusItem, AppViewModel* viewModel);

    StatusItem* statusItem() const { return m_statusItem; }
    CustomMenuPanel* panel() const { return m_panel; }
    AppViewModel* viewModel() const { return m_viewModel; }
    QMenu* contextMenu() const { return m_contextMenu; }
    bool isClosing() const { return m_isClosing; }
    bool isWatchingPaused() const { return m_isWatchingPaused.load(); }
    bool isPanelVisible() const;

    void openPanel(bool rackOnly);
    void closePanel(bool animated);
    void updatePanelHeight(bool animated);
    void handleButtonClick(bool isRightClick);

    void startRackAutoHideCountdown(int seconds);
    void cancelRackAutoHideCountdown();

    // The card shown in the popover, made anew on every opening.
    std::function<QWidget*(AppViewModel*)> cardFactory;
    // True while something else keeps a rack-only popover open (a drag-out, the preview).
    std::function<bool()> countdownHold;
    // Where the status item is when it cannot say (tests, no display).
    QRect fallbackAnchor;
    // What the drag hint asks of the drag-out and of the format wheel's file tracking.
    std::function<bool()> isDragOutRunning;
    std::function<bool()> isFileTracking;
    std::function<void(const QStringList& files)> beginFileTracking;
    // The hint under the status item during drags; none without a rack.
    RackDropSuggestionController* dragHint() const { return m_dragHint; }

    // Context menu actions.
    void scanNowAction();
    void cleanScreenshotsAction();
    void syncDateAction();
    void openReceiptsAction();
    void openDownloadsAction();
    void togglePauseAction();
    void settingsAction();
    void quitAction();

signals:
    void panelShown();
    void panelHidden();

private:
    QMenu* buildMenu();
    void onAutoPopRack();
    void tickCountdown();
    QRect anchorRect() const;
    PanelPlacement placementFor(int fittingHeight) const;
    void animateTo(const QRect& frame, std::optional<double> opacity, int ms, bool easeOut,
                   std::function<void()> done = {});

    Services m_services;
    StatusItem* m_statusItem = nullptr;
    CustomMenuPanel* m_panel = nullptr;
    QPointer<AppViewModel> m_viewModel;
    std::atomic<bool> m_isWatchingPaused{false};
    QMenu* m_contextMenu = nullptr;
    QTimer m_rackAutoHideTimer;
    bool m_isClosing = false;
    bool m_opensUpward = false;
    QParallelAnimationGroup* m_animation = nullptr;
    RackDropSuggestionController* m_dragHint = nullptr;
};

} // namespace kelvane
