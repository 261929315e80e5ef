#include "ui/shell/StatusItemHandler.h"

#include "core/app/ExplicitQuit.h"
#include "core/common/AppEvents.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/DragOffers.h"
#include "platform/PointerState.h"
#include "platform/StandardFolders.h"
#include "platform/StatusItem.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/RackDropSuggestionController.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

namespace kelvane {

namespace {

// Until the popover's own content exists: an empty card of the popover's colour.
class EmptyCard : public QWidget {
public:
    EmptyCard() {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor::fromRgbF(0.16, 0.16, 0.16));
        setPalette(palette);
    }
    QSize sizeHint() const override { return {PopoverWindowContainer::kCardWidth, 140}; }
};

} // namespace

StatusItemHandler::StatusItemHandler(const Services& services, QObject* parent)
    : QObject(parent), m_services(services) {
    m_rackAutoHideTimer.setInterval(1000);
    connect(&m_rackAutoHideTimer, &QTimer::timeout, this, &StatusItemHandler::tickCountdown);
}

StatusItemHandler::~StatusItemHandler() {
    delete m_panel;
    delete m_contextMenu;
}

StatusItemHandler& StatusItemHandler::shared() {
    static StatusItemHandler* handler = new StatusItemHandler(
        {AppSettings::shared(), NotificationHelper::shared(), AppEvents::shared(), StandardFolders::system(),
         [](const QUrl& url) { QDesktopServices::openUrl(url); }, [] { requestExplicitQuit(); },
         &PhotoRackManager::shared()});
    return *handler;
}

void StatusItemHandler::setup(StatusItem* statusItem, AppViewModel* viewModel) {
    m_statusItem = statusItem;
    m_viewModel = viewModel;
    if (viewModel)
        viewModel->refitPanel = [this] { updatePanelHeight(true); };

    m_panel = new CustomMenuPanel;
    m_panel->setWindowOpacity(0);
    connect(m_panel, &CustomMenuPanel::escapePressed, this, [this] { closePanel(true); });

    m_contextMenu = buildMenu();

    if (statusItem)
        connect(statusItem, &StatusItem::clicked, this, &StatusItemHandler::handleButtonClick);

    if (PhotoRackManager* rack = m_services.rack) {
        connect(rack, &PhotoRackManager::itemsChanged, this, [this] { updatePanelHeight(true); });
        connect(rack, &PhotoRackManager::undoStackChanged, this, [this] { updatePanelHeight(true); });

        // A drop on the open popover hangs on the rack and leaves the popover as it is.
        DropTarget& drops = m_panel->drops();
        drops.canAccept = [rack](const QMimeData& data) { return rack->canAcceptPasteboard(data); };
        drops.take = [rack](const QMimeData& data) { return rack->handlePasteboardDrop(data); };
        drops.hoverChanged = [rack](bool hovering) {
            QMetaObject::invokeMethod(
                rack, [rack, hovering] { rack->setExternalDropTargeted(hovering); }, Qt::QueuedConnection);
        };
        m_dragHint = new RackDropSuggestionController(
            {DragOffers::system(), PointerState::system(), m_services.settings, [this] { return isPanelVisible(); },
             [this] { return isDragOutRunning && isDragOutRunning(); },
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
            statusItem->setDropHandlers(drops.canAccept, [this, rack](const QMimeData& data) {
                m_dragHint->hide(true);
                const bool used = rack->handlePasteboardDrop(data);
                if (used && !isPanelVisible())
                    openPanel(true);
                return used;
            });
            connect(statusItem, &StatusItem::dropHoverChanged, m_dragHint, &RackDropSuggestionController::setHovered);
        }
    }

    connect(&m_services.events, &AppEvents::autoPopRack, this, &StatusItemHandler::onAutoPopRack);
}

bool StatusItemHandler::isPanelVisible() const {
    return m_panel && m_panel->isVisible();
}

void StatusItemHandler::onAutoPopRack() {
    if (!m_services.settings.autoPopRackOnScreenshot())
        return;
    if (isPanelVisible()) {
        // A full popover is left alone.
        if (m_viewModel && m_viewModel->isRackOnlyMode())
            startRackAutoHideCountdown(kRackOnlySeconds);
        return;
    }
    openPanel(true);
}

void StatusItemHandler::handleButtonClick(bool isRightClick) {
    if (isRightClick) {
        closePanel(false);
        if (m_contextMenu) {
            const QRect anchor = anchorRect();
            m_contextMenu->popup(QPoint(anchor.x(), anchor.y() + anchor.height()));
        }
        return;
    }
    if (isPanelVisible() && !m_isClosing)
        closePanel(true);
    else
        openPanel(false);
}

QRect StatusItemHandler::anchorRect() const {
    return m_statusItem ? m_statusItem->anchorRect() : fallbackAnchor;
}

PanelPlacement StatusItemHandler::placementFor(int fittingHeight) const {
    const QRect anchor = anchorRect();
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    return CustomMenuPanel::placement(anchor, area, fittingHeight);
}

void StatusItemHandler::animateTo(const QRect& frame, std::optional<double> opacity, int ms, bool easeOut,
                                  std::function<void()> done) {
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    m_animation = new QParallelAnimationGroup(this);
    const QEasingCurve curve(easeOut ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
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
        if (group != m_animation)
            return;
        m_animation = nullptr;
        group->deleteLater();
        if (done)
            done();
    });
    group->start();
}

void StatusItemHandler::openPanel(bool rackOnly) {
    if (!m_panel || (!m_statusItem && !fallbackAnchor.isValid()))
        return;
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
    if (m_viewModel)
        m_panel->container()->setCard(cardFactory ? cardFactory(m_viewModel) : new EmptyCard);

    if (m_panel->isVisible()) {
        // Opening during the closing fade takes the panel back rather than leaving it invisible.
        if (wasClosing)
            m_panel->setWindowOpacity(1);
        updatePanelHeight(true);
        return;
    }

    const PanelPlacement target = placementFor(m_panel->container()->fittingHeight());
    m_panel->applyPlacement(target);
    m_opensUpward = target.opensUpward;
    const int startHeight = int(target.frame.height() * 0.88);
    QRect start(target.frame.x(), target.frame.y(), target.frame.width(), startHeight);
    if (target.opensUpward)
        start.moveBottom(target.frame.bottom()); // the edge near the status item stays in place
    m_panel->setGeometry(start);
    m_panel->setWindowOpacity(0);

    m_panel->setAttribute(Qt::WA_ShowWithoutActivating, rackOnly);
    m_panel->show();
    if (!rackOnly) {
        m_panel->raise();
        m_panel->activateWindow();
    }
    emit panelShown();
    animateTo(target.frame, 1.0, kOpenMs, true);
}

void StatusItemHandler::closePanel(bool animated) {
    cancelRackAutoHideCountdown();
    if (!m_panel || !m_panel->isVisible() || m_isClosing)
        return;
    m_isClosing = true;
    auto finish = [this] {
        m_panel->hide();
        m_panel->setWindowOpacity(0);
        m_isClosing = false;
        emit panelHidden();
    };
    if (!animated) {
        if (m_animation) {
            m_animation->stop();
            m_animation->deleteLater();
            m_animation = nullptr;
        }
        finish();
        return;
    }
    const QRect now = m_panel->geometry();
    QRect target(now.x(), now.y(), now.width(), int(now.height() * 0.9));
    if (m_opensUpward)
        target.moveBottom(now.bottom()); // the edge near the status item stays
    animateTo(target, 0.0, kCloseMs, false, [this, finish] {
        if (m_isClosing)
            finish();
    });
}

void StatusItemHandler::updatePanelHeight(bool animated) {
    if (!isPanelVisible() || m_isClosing)
        return;
    const PanelPlacement target = placementFor(m_panel->container()->fittingHeight());
    m_panel->applyPlacement(target);
    m_opensUpward = target.opensUpward;
    if (animated)
        animateTo(target.frame, std::nullopt, kOpenMs, true);
    else
        m_panel->setGeometry(target.frame);
}

void StatusItemHandler::startRackAutoHideCountdown(int seconds) {
    cancelRackAutoHideCountdown();
    if (m_viewModel)
        m_viewModel->setRackAutoHideSecondsLeft(seconds);
    m_rackAutoHideTimer.start();
}

void StatusItemHandler::cancelRackAutoHideCountdown() {
    m_rackAutoHideTimer.stop();
    if (m_viewModel)
        m_viewModel->setRackAutoHideSecondsLeft(std::nullopt);
}

void StatusItemHandler::tickCountdown() {
    if (!isPanelVisible() || !m_viewModel || !m_viewModel->isRackOnlyMode()) {
        cancelRackAutoHideCountdown();
        return;
    }
    if (m_panel->cardRegion().contains(QCursor::pos()) || (countdownHold && countdownHold()))
        return;
    const int left = m_viewModel->rackAutoHideSecondsLeft().value_or(1);
    if (left - 1 <= 0) {
        cancelRackAutoHideCountdown();
        closePanel(true);
        return;
    }
    m_viewModel->setRackAutoHideSecondsLeft(left - 1);
}

} // namespace kelvane
