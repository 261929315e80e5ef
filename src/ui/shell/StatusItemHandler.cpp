/*
 * Ties the status item to a single popover panel. Clicks, the hot key, drops and the auto-pop
 * event lead to openPanel() or closePanel(), which animate the panel's geometry and opacity;
 * setup() has to run first, as it builds the panel and makes the connections. m_isClosing marks
 * the time in which the panel is still visible but fading out, and m_animation holds the current
 * animation, which a new one replaces. A rack-only popover also runs a countdown that ends in
 * closePanel().
 */
#include "ui/shell/StatusItemHandler.h"

#include "core/app/ExplicitQuit.h"
#include "core/common/AppEvents.h"
#include "core/rack/PhotoRackManager.h"
#include "core/rack/RackDropState.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/DragOffers.h"
#include "platform/PointerState.h"
#include "core/common/ConsoleLine.h"
#include "platform/GlobalHotKey.h"
#include "platform/GlobalPointer.h"
#include "platform/StandardFolders.h"
#include "platform/StatusItem.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/RackDropSuggestionController.h"
#include "ui/shell/PopoverKeyMonitor.h"
#include "ui/shell/PopoverMonitors.h"
#include "ui/shell/RackDrops.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QMimeData>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace kelvane {

namespace {

// Where no desktop pointer can be read: only this program's own presses are seen.
class FallbackPointer final : public GlobalPointer {
public:
    QPoint position() const override { return QCursor::pos(); }
    bool isButtonDown() const override { return false; }
};

// Until the popover's own content exists: an empty card of the popover's colour.
class EmptyCard : public QWidget {
public:
    EmptyCard() {
        // A child widget paints no background of its own by default; auto-fill makes the Window
        // colour set below show.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor::fromRgbF(0.16, 0.16, 0.16));
        setPalette(palette);
    }
    QSize sizeHint() const override { return {PopoverWindowContainer::kCardWidth, 140}; }
};

} // namespace

StatusItemHandler::StatusItemHandler(const Services& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_keyMonitor(std::make_unique<PopoverKeyMonitor>(companions, services.rack, [this] { closePanel(true); })) {
    m_rackAutoHideTimer.setInterval(1000);
    connect(&m_rackAutoHideTimer, &QTimer::timeout, this, &StatusItemHandler::tickCountdown);
    // The property is live from the start: the settings window may watch it before the set-up.
    if (GlobalHotKey* hotKey = m_services.hotKey)
        connect(hotKey, &GlobalHotKey::problemChanged, this, &StatusItemHandler::hotKeyProblemChanged);
}

StatusItemHandler::~StatusItemHandler() {
    // The panel is created without a parent, so no parent would delete it.
    delete m_panel;
    delete m_contextMenu;
}

StatusItemHandler& StatusItemHandler::shared() {
    // Created on the first call and kept until the process ends, so its widgets are not destroyed
    // during static teardown, when the application object may be gone.
    static StatusItemHandler* handler = new StatusItemHandler(
        {AppSettings::shared(), NotificationHelper::shared(), AppEvents::shared(), StandardFolders::system(),
         [](const QUrl& url) { QDesktopServices::openUrl(url); }, [] { requestExplicitQuit(); },
         &PhotoRackManager::shared(), &GlobalHotKey::system(), &GlobalPointer::system(), &PointerState::system()});
    return *handler;
}

// Call it once: every run makes a new panel, menu and monitors and connects the signals again.
// Both arguments may be null, but without a status item openPanel() returns at once.
void StatusItemHandler::setup(StatusItem* statusItem, AppViewModel* viewModel) {
    m_statusItem = statusItem;
    m_viewModel = viewModel;
    if (viewModel)
        viewModel->refitPanel = [this] { updatePanelHeight(true); };

    m_panel = new CustomMenuPanel;
    m_panel->setWindowOpacity(0);
    connect(m_panel, &CustomMenuPanel::escapePressed, this, [this] { closePanel(true); });

    m_contextMenu = buildMenu();

    // Static, so it stays valid after setup() returns, for the monitors that are given it.
    static FallbackPointer noPointer;
    m_monitors =
        new PopoverMonitors(*this, m_services.pointer ? *m_services.pointer : noPointer, m_services.keys, this);

    if (statusItem)
        connect(statusItem, &StatusItem::clicked, this, &StatusItemHandler::handleButtonClick);

    if (PhotoRackManager* rack = m_services.rack) {
        // The badge is updated even while the panel is hidden; the height update returns by itself
        // then.
        connect(rack, &PhotoRackManager::itemsChanged, this, [this, rack] {
            updateBadge(int(rack->items().size()));
            updatePanelHeight(true);
        });
        connect(rack, &PhotoRackManager::undoStackChanged, this, [this] { updatePanelHeight(true); });

        // Drops hang on the rack: a drop on the open popover leaves it as it is, a drop on the
        // status item opens the rack-only popover when none shows. While one of the rack's own
        // items is being dragged out, every drop target refuses.
        const auto canAccept = [this](const QMimeData& data) { return acceptsRackDrop(data, dragOutRunning()); };
        // dragOutRunning() is asked at each drop, not when the handlers are set. The same pair of
        // functions serves the panel, the drag hint and the status item, so all three follow one
        // rule.
        const auto take = [this, rack](const QMimeData& data) {
            return RackDropState::performDrop(*rack, data, dragOutRunning());
        };
        DropTarget& drops = m_panel->drops();
        drops.canAccept = canAccept;
        drops.take = take;
        // Queued, so the rack hears of the hover only after the current drag event has been
        // handled; with the rack as context, the call is dropped if the rack is destroyed first.
        drops.hoverChanged = [rack](bool hovering) {
            QMetaObject::invokeMethod(
                rack, [rack, hovering] { rack->setExternalDropTargeted(hovering); }, Qt::QueuedConnection);
        };
        m_dragHint = new RackDropSuggestionController(
            {DragOffers::system(), PointerState::system(), m_services.settings, [this] { return isPanelVisible(); },
             [this, rack] {
                 // A press that closes the popover is outside its card: only one that stays open began there.
                 if (!isPanelVisible() || m_isClosing)
                     return false;
                 // Either sign is enough: the pointer lies over the card, or the rack has a
                 // hovered item.
                 return m_panel->cardRegion().contains(PointerState::system().position()) ||
                        !rack->hoveredItemID().isNull();
             },
             [this] { return dragOutRunning(); },
             [this] { return isFileTracking && isFileTracking(); },
             [this](const QStringList& files) {
                 if (beginFileTracking)
                     beginFileTracking(files);
             },
             [this] { return m_statusItem ? m_statusItem->anchorRect() : QRect(); }, drops.canAccept, drops.take,
             [this] {
                 if (!isPanelVisible())
                     openPanel(true);
             }},
            this);
        m_dragHint->install();
        if (statusItem) {
            statusItem->setDropHandlers(canAccept, [this, take](const QMimeData& data) {
                m_dragHint->hide(true);
                const bool used = take(data);
                // The result has to go back to the drop at once, so only the opening is put off
                // until the event is done. The panel's state is read then, not now, and a fading
                // panel counts as closed so that openPanel() can take it back.
                if (used)
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            if (!isPanelVisible() || m_isClosing)
                                openPanel(true);
                        },
                        Qt::QueuedConnection);
                return used;
            });
            connect(statusItem, &StatusItem::dropHoverChanged, m_dragHint, &RackDropSuggestionController::setHovered);
        }
    }

    connect(&m_services.events, &AppEvents::autoPopRack, this, &StatusItemHandler::onAutoPopRack);
    connect(&m_services.settings, &AppSettings::globalHotkeyEnabledChanged, this,
            &StatusItemHandler::updateGlobalHotkeyRegistration);
    connect(&m_services.settings, &AppSettings::showMenuBarCountBadgeChanged, this,
            [this] { updateBadge(m_services.rack ? int(m_services.rack->items().size()) : 0); });
    if (GlobalHotKey* hotKey = m_services.hotKey) {
        // The hot key toggles the panel. During the closing fade the panel still counts as
        // visible, and closePanel() then lets the fade run on.
        connect(hotKey, &GlobalHotKey::activated, this, [this] {
            if (isPanelVisible())
                closePanel(true);
            else
                openPanel(false, true);
        });
    }

    updateBadge(m_services.rack ? int(m_services.rack->items().size()) : 0);
    updateGlobalHotkeyRegistration();
}

bool StatusItemHandler::ownsStatusWindow(const QWidget* window) const {
    return window && m_statusItem && m_statusItem->ownsWindow(window->windowHandle());
}

QString StatusItemHandler::hotKeyProblem() const {
    return m_services.hotKey ? m_services.hotKey->problem() : QString();
}

void StatusItemHandler::updateGlobalHotkeyRegistration() {
    GlobalHotKey* hotKey = m_services.hotKey;
    if (!hotKey)
        return;
    // Released first in every case, so repeated calls never register on top of an earlier
    // registration and a switched-off setting leaves the key free. A failed registration is only
    // printed.
    hotKey->unregisterHotKey();
    if (!m_services.settings.globalHotkeyEnabled())
        return;
    if (!hotKey->registerHotKey())
        printLine(QStringLiteral("Global hot key Alt+Space is not available: ") + hotKey->problem());
}

// A wanted count of 3 gives " 3", the space setting it off from what stands before it; 0 or an
// unwanted badge gives an empty title.
QString StatusItemHandler::badgeTitle(bool wanted, int count) {
    return wanted && count > 0 ? QStringLiteral(" ") + QString::number(count) : QString();
}

void StatusItemHandler::updateBadge(int count) {
    if (m_statusItem)
        m_statusItem->setTitle(badgeTitle(m_services.settings.showMenuBarCountBadge(), count));
}

bool StatusItemHandler::isPanelVisible() const {
    return m_panel && m_panel->isVisible();
}

void StatusItemHandler::onAutoPopRack() {
    if (!m_services.settings.autoPopRackOnScreenshot())
        return;
    // Another event while the rack-only popover shows starts its countdown again from the full
    // time.
    if (isPanelVisible()) {
        // A full popover is left alone.
        if (m_viewModel && m_viewModel->isRackOnlyMode())
            startRackAutoHideCountdown(kRackOnlySeconds);
        return;
    }
    openPanel(true);
}

void StatusItemHandler::handleButtonClick(bool isRightClick) {
    // A press on the icon that the pointer poll took for one outside the card may have closed the
    // panel already: the activation of the same click must not open it again.
    const bool pressClosedIt = m_monitors && m_monitors->takeClosingPress();
    if (isRightClick) {
        closePanel(false);
        if (m_contextMenu) {
            // From the item, or from the corner the popover takes while nobody can tell where it is.
            QRect area;
            const QRect anchor = placedAnchor(area);
            m_contextMenu->popup(contextMenuPosition(anchor, m_contextMenu->sizeHint(), area));
        }
        return;
    }
    if (isPanelVisible())
        closePanel(true); // also while it fades out: the click closes it
    else if (!pressClosedIt)
        openPanel(false);
}

QRect StatusItemHandler::anchorRect() const {
    return m_statusItem ? m_statusItem->anchorRect() : QRect();
}

QRect StatusItemHandler::placedAnchor(QRect& area) const {
    const QRect anchor = anchorRect();
    const QScreen* screen = anchor.isEmpty() ? nullptr : QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    if (anchor.isEmpty())
        return CustomMenuPanel::unknownItemAnchor(screen ? screen->geometry() : area, area);
    return anchor;
}

// With an item at (1800, 0) sized 24 x 24, an area from (0, 24) sized 1920 x 1056 and a 200 x 150
// menu, the item lies above the middle, so the menu opens downward at y = 24; x is pulled back
// from 1800 to 1720 to fit.
QPoint StatusItemHandler::contextMenuPosition(const QRect& anchor, const QSize& menu, const QRect& area) {
    // Beside the item on the side of the screen it opens to, as the popover does, kept on screen.
    const bool upward = anchor.center().y() > area.center().y();
    // QRect's right() and bottom() name the last pixel inside, hence the + 1. For a menu larger
    // than the area the left and top edges win; the inner max below also keeps the clamp's bounds
    // in order.
    const int x = std::max(area.left(), std::min(anchor.left(), area.right() + 1 - menu.width()));
    const int y = upward ? anchor.top() - menu.height() : anchor.bottom() + 1;
    return {x, std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - menu.height()))};
}

PanelPlacement StatusItemHandler::placementFor(int fittingHeight) const {
    QRect area;
    const QRect anchor = placedAnchor(area);
    return CustomMenuPanel::placement(anchor, area, fittingHeight);
}

void StatusItemHandler::animateTo(const QRect& frame, std::optional<double> opacity, int ms, bool easeOut,
                                  std::function<void()> done) {
    // An animation stopped before its end does not report finished, so the done callback of the
    // replaced one never runs. That is how reopening during the closing fade keeps the panel from
    // being hidden.
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    m_animation = new QParallelAnimationGroup(this);
    const QEasingCurve curve(easeOut ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    // No start value is set, so Qt starts from the panel's current geometry, and likewise from its
    // current opacity below.
    auto* geometry = new QPropertyAnimation(m_panel, "geometry");
    geometry->setDuration(ms);
    geometry->setEndValue(frame);
    geometry->setEasingCurve(curve);
    m_animation->addAnimation(geometry);
    if (opacity) {
        auto* fade = new QPropertyAnimation(m_panel, "windowOpacity");
        fade->setDuration(ms);
        fade->setEndValue(*opacity);
        fade->setEasingCurve(curve);
        m_animation->addAnimation(fade);
    }
    QParallelAnimationGroup* group = m_animation;
    connect(group, &QAbstractAnimation::finished, this, [this, group, done] {
        // Only the group that is still current may finish; a replaced one has no say any more.
        if (group != m_animation)
            return;
        // Cleared before done() runs, so the callback finds no animation under way. The group is
        // deleted later because this code runs inside its own signal.
        m_animation = nullptr;
        group->deleteLater();
        if (done)
            done();
    });
    group->start();
}

// Opens the panel, or gives an already visible one the new mode and card in place.
void StatusItemHandler::openPanel(bool rackOnly, bool byKeyboard) {
    if (!m_panel || !m_statusItem)
        return;
    // The flag has to be cleared before the visible branch below: updatePanelHeight() does nothing
    // while it is set, and the old fade would then go on to hide the panel.
    const bool wasClosing = m_isClosing;
    m_isClosing = false;
    if (m_dragHint)
        m_dragHint->hide(true);
    if (m_viewModel)
        m_viewModel->setRackOnlyMode(rackOnly);
    if (rackOnly)
        startRackAutoHideCountdown(kRackOnlySeconds);
    else
        cancelRackAutoHideCountdown();
    // The mode is set before this because the factory is handed the view model, and the height is
    // measured after it because it depends on the card.
    if (m_viewModel)
        m_panel->container()->setCard(cardFactory ? cardFactory(m_viewModel) : new EmptyCard);

    if (m_panel->isVisible()) {
        // Opening during the closing fade takes the panel back rather than leaving it invisible.
        if (wasClosing)
            m_panel->setWindowOpacity(1);
        m_panel->setAttribute(Qt::WA_KeyboardFocusChange, byKeyboard);
        // closePanel() removes the monitors as soon as its fade begins, so a panel taken back
        // needs them again.
        m_monitors->install();
        updatePanelHeight(true);
        return;
    }

    const PanelPlacement target = placementFor(m_panel->container()->fittingHeight());
    m_panel->applyPlacement(target);
    m_opensUpward = target.opensUpward;
    // The panel grows into place from 88 % of its height: a 400 high target starts at 352, and
    // when it opens upward the top edge travels the missing 48.
    const int startHeight = int(target.frame.height() * 0.88);
    QRect start(target.frame.x(), target.frame.y(), target.frame.width(), startHeight);
    if (target.opensUpward)
        start.moveBottom(target.frame.bottom()); // the edge near the status item stays in place
    // Small and fully transparent before show(), so the finished frame does not flash up ahead of
    // the animation.
    m_panel->setGeometry(start);
    m_panel->setWindowOpacity(0);

    // A rack-only popover comes up without taking the focus from the program in use; the full one
    // is raised and activated below.
    m_panel->setAttribute(Qt::WA_ShowWithoutActivating, rackOnly);
    m_panel->show();
    // Showing a window forgets how its focus was last moved.
    m_panel->setAttribute(Qt::WA_KeyboardFocusChange, byKeyboard);
    if (!rackOnly) {
        m_panel->raise();
        m_panel->activateWindow();
    }
    m_monitors->install();
    emit panelShown();
    animateTo(target.frame, 1.0, kOpenMs, true);
}

// The countdown stops even when there is nothing to close. A second call during the fade returns,
// so finish runs once for each closing.
void StatusItemHandler::closePanel(bool animated) {
    cancelRackAutoHideCountdown();
    if (!m_panel || !m_panel->isVisible() || m_isClosing)
        return;
    m_isClosing = true;
    m_monitors->remove();
    // The flag is cleared before the signal goes out, so a listener finds the panel fully closed
    // and may open it again. Until then isPanelVisible() stays true.
    auto finish = [this] {
        m_panel->hide();
        m_panel->setWindowOpacity(0);
        m_isClosing = false;
        emit panelHidden();
    };
    if (!animated) {
        // An opening animation may still be running; it is dropped so that it cannot go on
        // changing the hidden panel.
        if (m_animation) {
            m_animation->stop();
            m_animation->deleteLater();
            m_animation = nullptr;
        }
        finish();
        return;
    }
    // Starts from the geometry of this moment, so closing half-way through an opening does not
    // jump. A height of 400 shrinks to 360.
    const QRect now = m_panel->geometry();
    QRect target(now.x(), now.y(), now.width(), int(now.height() * 0.9));
    if (m_opensUpward)
        target.moveBottom(now.bottom()); // the edge near the status item stays
    // openPanel() clears m_isClosing when it takes the panel back, and the panel must then stay.
    animateTo(target, 0.0, kCloseMs, false, [this, finish] {
        if (m_isClosing)
            finish();
    });
}

void StatusItemHandler::updatePanelHeight(bool animated) {
    // During the closing fade a new animation would replace the old one together with its finish
    // step, and the panel would never be hidden.
    if (!isPanelVisible() || m_isClosing)
        return;
    // The side is worked out again each time, because a new height or a moved item can change
    // where the panel fits; closePanel() relies on m_opensUpward being current.
    const PanelPlacement target = placementFor(m_panel->container()->fittingHeight());
    m_panel->applyPlacement(target);
    m_opensUpward = target.opensUpward;
    if (animated)
        animateTo(target.frame, std::nullopt, kOpenMs, true);
    else
        m_panel->setGeometry(target.frame);
}

// Starting the stopped timer gives a whole interval before the first tick, so calling this again
// grants the full time anew.
void StatusItemHandler::startRackAutoHideCountdown(int seconds) {
    cancelRackAutoHideCountdown();
    if (m_viewModel)
        m_viewModel->setRackAutoHideSecondsLeft(seconds);
    m_rackAutoHideTimer.start();
}

// An empty value tells the view model that no countdown is running, as opposed to one with few
// seconds left.
void StatusItemHandler::cancelRackAutoHideCountdown() {
    m_rackAutoHideTimer.stop();
    if (m_viewModel)
        m_viewModel->setRackAutoHideSecondsLeft(std::nullopt);
}

void StatusItemHandler::tickCountdown() {
    // The countdown ends itself once the popover is gone or is no longer in rack-only mode.
    if (!isPanelVisible() || !m_viewModel || !m_viewModel->isRackOnlyMode()) {
        cancelRackAutoHideCountdown();
        return;
    }
    // Held while the pointer rests on the card, while an item is dragged out and while the preview
    // shows: every held tick adds a second.
    const QPoint pointer = m_services.pointer ? m_services.pointer->position() : QCursor::pos();
    if (m_panel->cardRegion().contains(pointer) || dragOutRunning() || companions.previewVisible())
        return;
    // From 3 the ticks that are not held leave 2, then 1, and the third closes the panel, so 0 is
    // never shown. A missing number counts as 1 and closes on this tick.
    const int left = m_viewModel->rackAutoHideSecondsLeft().value_or(1);
    if (left - 1 <= 0) {
        cancelRackAutoHideCountdown();
        closePanel(true);
        return;
    }
    m_viewModel->setRackAutoHideSecondsLeft(left - 1);
}

} // namespace kelvane
