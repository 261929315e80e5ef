#include "ui/shell/RackDropSuggestionController.h"

#include "core/settings/AppSettings.h"
#include "platform/Compositor.h"
#include "platform/DragOffers.h"
#include "platform/PointerState.h"
#include "platform/WindowStates.h"
#include "ui/shell/RackDropSuggestionPanel.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QUrl>

namespace kelvane {

namespace {

constexpr int kPollMs = 80;
constexpr int kPulseMs = 680;
// How long a hovered hint waits for its drop after the button went up (the drop follows at
// once; a drag cancelled over the hint never sends one).
constexpr int kDropWaitPolls = 6;

std::unique_ptr<QMimeData> filesData(const QStringList& files) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    return data;
}

// The types alone, without their bytes, which the drag's owner gives only at the drop.
std::unique_ptr<QMimeData> typesData(const QStringList& types) {
    auto data = std::make_unique<QMimeData>();
    for (const QString& type : types)
        data->setData(type, {});
    return data;
}

} // namespace

void RackDropSuggestionState::setHovered(bool hovered) {
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    emit changed();
}

void RackDropSuggestionState::setPulse(bool pulse) {
    if (pulse == m_pulse)
        return;
    m_pulse = pulse;
    emit changed();
}

RackDropSuggestionController::RackDropSuggestionController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    m_pollTimer.setInterval(kPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &RackDropSuggestionController::evaluateDragState);
    m_pulseTimer.setInterval(kPulseMs);
    connect(&m_pulseTimer, &QTimer::timeout, this, [this] {
        if (m_isShown)
            m_state.setPulse(!m_state.pulse());
    });
}

RackDropSuggestionController::~RackDropSuggestionController() {
    delete m_panel;
}

void RackDropSuggestionController::install() {
    if (m_isInstalled)
        return;
    m_isInstalled = true;
    connect(&m_services.offers, &DragOffers::dragOffered, this, &RackDropSuggestionController::onDragOffered);
}

void RackDropSuggestionController::onDragOffered() {
    if (!m_services.pointer.isAvailable() || m_services.isDragOutRunning())
        return;
    // A press outside the card that closes the popover may start a drag: that one is watched,
    // and offered the hint once the popover has gone.
    if (m_services.startedInsidePopover && m_services.startedInsidePopover())
        return;
    m_dragFiles.reset();
    m_pollsSinceRelease = 0;
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
    evaluateDragState();
}

void RackDropSuggestionController::stopPolling() {
    m_pollTimer.stop();
    m_dragFiles.reset();
}

void RackDropSuggestionController::evaluateDragState() {
    if (!m_services.pointer.isLeftButtonDown()) {
        // A hovered hint waits a moment for its drop handler, which hides it; a drag that left
        // the hint or ended without a drop takes it away.
        if (m_isShown && m_state.isHovered() && ++m_pollsSinceRelease <= kDropWaitPolls)
            return;
        stopPolling();
        if (m_isShown)
            hide(false);
        return;
    }
    m_pollsSinceRelease = 0;
    if (m_services.isDragOutRunning() || m_services.isPopoverVisible()) {
        if (m_isShown)
            hide(false);
        return;
    }
    // The drag's owner answers from its own event loop, perhaps only at a later poll.
    if (!m_dragFiles) {
        const QStringList files = m_services.offers.offeredFiles();
        if (!files.isEmpty())
            m_dragFiles = files;
    }
    // A drag that offers no files may promise one, written once dropped, or carry a picture.
    const QStringList types = m_dragFiles ? QStringList() : m_services.offers.offeredTypes();
    if (!m_dragFiles && types.isEmpty())
        return;
    if (m_dragFiles && !m_services.isFileTracking())
        m_services.beginFileTracking(*m_dragFiles);
    if (m_services.settings.showDragDropSuggestion() && !m_isShown &&
        m_services.canAccept(*(m_dragFiles ? filesData(*m_dragFiles) : typesData(types))))
        show();
}

QRect RackDropSuggestionController::targetFrame() const {
    const QSize size(RackDropSuggestionPanel::kWidth, RackDropSuggestionPanel::kHeight);
    const QRect item = m_services.statusItemRect ? m_services.statusItemRect() : QRect();
    QScreen* screen = item.isEmpty() ? nullptr : QGuiApplication::screenAt(item.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
    if (!item.isEmpty() && visible.intersects(item.adjusted(-40, -40, 40, 40))) {
        int x = item.x() + item.width() / 2 - size.width() / 2;
        x = std::max(x, visible.left() + 8);
        x = std::min(x, visible.x() + visible.width() - size.width() - 8);
        // A tray at the bottom of the screen: the hint stands above it instead.
        if (item.center().y() > visible.center().y())
            return QRect(QPoint(x, item.y() - 2 - size.height()), size);
        return QRect(QPoint(x, item.y() + item.height() + 2), size);
    }
    return QRect(QPoint(visible.x() + visible.width() - size.width() - 16, visible.y() + 6), size);
}

void RackDropSuggestionController::show() {
    if (m_isShown)
        return;
    m_isShown = true;
    if (!m_panel) {
        m_panel = new RackDropSuggestionPanel(
            m_state, m_services.settings, m_services.compositor ? *m_services.compositor : Compositor::system());
        m_panel->drops().canAccept = m_services.canAccept;
        m_panel->drops().take = m_services.take;
        m_panel->onDropped = [this](bool handled) { dropped(handled); };
    }
    const QRect target = targetFrame();
    // Slides down 6 points into place while it fades in.
    const QRect start = target.translated(0, -6);
    m_state.setHovered(false);
    m_state.setPulse(false);
    m_panel->setGeometry(start);
    m_panel->setWindowOpacity(0);
    m_panel->show();
    showOnAllWorkspaces(m_panel->windowHandle());
    auto* group = new QParallelAnimationGroup(m_panel);
    auto* move = new QPropertyAnimation(m_panel, "geometry", group);
    move->setDuration(160);
    move->setEndValue(target);
    move->setEasingCurve(QEasingCurve::OutCubic);
    auto* fade = new QPropertyAnimation(m_panel, "windowOpacity", group);
    fade->setDuration(160);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    m_pulseTimer.start();
    QMetaObject::invokeMethod(this, [this] { if (m_isShown) m_state.setPulse(true); }, Qt::QueuedConnection);
}

void RackDropSuggestionController::hide(bool immediate) {
    m_pulseTimer.stop();
    m_state.setHovered(false);
    m_state.setPulse(false);
    if (!m_isShown || !m_panel) {
        m_isShown = false;
        return;
    }
    m_isShown = false;
    if (immediate) {
        m_panel->hide();
        m_panel->setWindowOpacity(0);
        return;
    }
    // Moves up 4 points while it fades out; a hint shown again meanwhile stays.
    auto* group = new QParallelAnimationGroup(m_panel);
    auto* move = new QPropertyAnimation(m_panel, "geometry", group);
    move->setDuration(140);
    move->setEndValue(m_panel->geometry().translated(0, -4));
    move->setEasingCurve(QEasingCurve::InCubic);
    auto* fade = new QPropertyAnimation(m_panel, "windowOpacity", group);
    fade->setDuration(140);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InCubic);
    connect(group, &QAbstractAnimation::finished, this, [this] {
        if (!m_isShown && m_panel)
            m_panel->hide();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void RackDropSuggestionController::setHovered(bool hovered) {
    QMetaObject::invokeMethod(this, [this, hovered] { m_state.setHovered(hovered); }, Qt::QueuedConnection);
}

void RackDropSuggestionController::dropped(bool handled) {
    hide(true);
    if (handled && m_services.openRackOnly)
        QMetaObject::invokeMethod(this, [this] { m_services.openRackOnly(); }, Qt::QueuedConnection);
}

} // namespace kelvane
