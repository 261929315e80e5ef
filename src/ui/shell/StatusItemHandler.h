#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QUrl>

#include "ui/shell/PopoverCompanions.h"

#include <atomic>
#include <functional>
#include <memory>

class QMenu;
class QParallelAnimationGroup;

namespace kelvane {

class AppEvents;
class GlobalHotKey;
class GlobalPointer;
class PointerState;
class PopoverKeyMonitor;
class PopoverMonitors;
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
// closing and re-fitting, click routing, the monitors while it is open, the global hot key, the
// count badge, the rack-only countdown, the drops, the context menu and its actions, and the
// pause flag. Main thread only, except `isWatchingPaused()`, which any thread may read.
class StatusItemHandler : public QObject {
    Q_OBJECT
    // Why the global hot key is not available although it is switched on; empty otherwise.
    Q_PROPERTY(QString hotKeyProblem READ hotKeyProblem NOTIFY hotKeyProblemChanged)
public:
    struct Services {
        AppSettings& settings;
        NotificationHelper& notifications;
        AppEvents& events;
        const StandardFolders& folders;
        std::function<void(const QUrl&)> openUrl;
        std::function<void()> quit;
        PhotoRackManager* rack = nullptr; // none in tests that leave the rack out
        GlobalHotKey* hotKey = nullptr;   // none: no hot key
        GlobalPointer* pointer = nullptr; // none: clicks in other programs go unseen
        PointerState* keys = nullptr;     // none: Escape in other programs goes unseen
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
    PhotoRackManager* rack() const { return m_services.rack; }
    // The rectangle of the status item on screen; empty while nobody can tell.
    QRect statusAnchorRect() const { return anchorRect(); }
    // True for a window that belongs to the status item (the floating button).
    bool ownsStatusWindow(const QWidget* window) const;
    PopoverMonitors* monitors() const { return m_monitors; }
    const PopoverKeyMonitor& keyMonitor() const { return *m_keyMonitor; }
    QString hotKeyProblem() const;
    // An item of the rack is being dragged out (every drop target refuses meanwhile).
    bool dragOutRunning() const { return companions.dragging(); }

    // `byKeyboard`: opened by the hot key, so the focus ring shows where the keyboard starts.
    void openPanel(bool rackOnly, bool byKeyboard = false);
    void closePanel(bool animated);
    void updatePanelHeight(bool animated);
    void handleButtonClick(bool isRightClick);

    void startRackAutoHideCountdown(int seconds);
    void cancelRackAutoHideCountdown();
    // One second of the countdown (its timer calls it).
    void tickCountdown();

    // Takes or lets go of the global hot key to match the setting: exactly one grab while on.
    void updateGlobalHotkeyRegistration();
    // The status item shows the rack's item count while the badge setting is on and it is above 0.
    void updateBadge(int count);
    // " 12" for 12 items while the badge is wanted, else empty.
    static QString badgeTitle(bool wanted, int count);
    // Where the context menu of `menu`'s size opens for an item at `anchor` on a screen whose
    // usable area is `area` (global, y down).
    static QPoint contextMenuPosition(const QRect& anchor, const QSize& menu, const QRect& area);

    // The card shown in the popover, made anew on every opening.
    std::function<QWidget*(AppViewModel*)> cardFactory;
    // The preview and the rack's drag-out, as far as they exist.
    PopoverCompanions companions;
    // What the drag hint asks of the format wheel's file tracking.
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
    void hotKeyProblemChanged();

private:
    QMenu* buildMenu();
    void onAutoPopRack();
    QRect anchorRect() const;
    // The item's rectangle, or the corner it is taken to be in while nobody can tell; `area` is
    // the usable area of its screen.
    QRect placedAnchor(QRect& area) const;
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
    PopoverMonitors* m_monitors = nullptr;
    std::unique_ptr<PopoverKeyMonitor> m_keyMonitor;
};

} // namespace kelvane
