#include "ui/preview/ScreenshotPreview.h"

#include "core/preview/MarkupRenderer.h"
#include "core/preview/PreviewFrame.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/NotificationHelper.h"
#include "platform/Haptics.h"
#include "ui/preview/ScreenshotMarkupView.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/StatusItemHandler.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

namespace kelvane {

ScreenshotPreview::ScreenshotPreview(const Services& services, QObject* parent)
    : QObject(parent), m_services(services) {}

ScreenshotPreview::~ScreenshotPreview() {
    delete m_window;
}

ScreenshotPreview& ScreenshotPreview::shared() {
    static ScreenshotPreview* preview = new ScreenshotPreview(Services{
        PhotoRackManager::shared(), NotificationHelper::shared(), Haptics::system(),
        [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? QRectF(screen->availableGeometry()) : QRectF();
        },
        [] { return QGuiApplication::platformName() != QLatin1String("offscreen"); },
        [] {
            StatusItemHandler& handler = StatusItemHandler::shared();
            if (CustomMenuPanel* panel = handler.panel(); panel && panel->isVisible())
                panel->activateWindow();
        }});
    return *preview;
}

QWidget* ScreenshotPreview::window() const {
    return m_window;
}

bool ScreenshotPreview::isVisible() const {
    return m_window && m_window->isVisible();
}

void ScreenshotPreview::rebuildSampler() {
    m_sampler.rebuild(m_state.workingImage);
}

void ScreenshotPreview::show(const RackPhotoItem& item, bool startInMarkupMode) {
    ScreenshotPreviewState& s = m_state;
    s.itemID = item.id;
    s.workingImage = item.image;
    s.copiedText = item.copiedText;
    s.isEyedropperActive = false;
    s.pickedHexColor.reset();
    s.pickedColor.reset();
    s.clearHover();
    rebuildSampler();
    // Text clips are never marked up.
    s.setMarkupMode(startInMarkupMode && !item.copiedText);
    s.annotations.clear();
    s.activeAnnotation.reset();
    s.cropRect.reset();
    s.publish();

    const QRectF area = m_services.screenArea ? m_services.screenArea() : QRectF();
    if (area.isEmpty())
        return;
    const QRectF frame = PreviewFrame::frameFor(area, QSizeF(item.image.size()), startInMarkupMode);
    if (!m_window)
        m_window = new ScreenshotMarkupView(*this, m_services.translucent && m_services.translucent());
    if (m_fade)
        m_fade->stop();
    m_window->setGeometry(frame.toRect());
    m_window->setWindowOpacity(0);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    auto* fade = new QPropertyAnimation(m_window, "windowOpacity", this);
    fade->setDuration(kFadeInMs);
    fade->setEndValue(1.0);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScreenshotPreview::hide() {
    if (!m_window)
        return;
    m_state.isEyedropperActive = false;
    m_state.clearHover();
    m_window->unsetCursor();
    m_state.setMarkupMode(false);
    m_state.activeAnnotation.reset();
    m_state.publish();
    if (m_fade)
        m_fade->stop();
    auto* fade = new QPropertyAnimation(m_window, "windowOpacity", this);
    fade->setDuration(kFadeOutMs);
    fade->setEndValue(0.0);
    m_fade = fade;
    QPointer<ScreenshotMarkupView> window = m_window;
    connect(fade, &QPropertyAnimation::finished, this, [this, window] {
        if (!window)
            return;
        window->hide();
        if (m_services.refocusPopover)
            m_services.refocusPopover();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScreenshotPreview::enterMarkupMode() {
    m_state.isEyedropperActive = false;
    m_state.clearHover();
    if (m_window) {
        m_window->unsetCursor();
        const QRectF area = m_services.screenArea ? m_services.screenArea() : QRectF();
        if (!area.isEmpty()) {
            const QRectF current = m_window->geometry();
            const QRectF target = PreviewFrame::widenedForMarkup(area, current);
            if (target != current) {
                auto* widen = new QPropertyAnimation(m_window, "geometry", this);
                widen->setDuration(kWidenMs);
                widen->setEasingCurve(QEasingCurve::OutCubic);
                widen->setEndValue(target.toRect());
                widen->start(QAbstractAnimation::DeleteWhenStopped);
            }
        }
    }
    m_state.setMarkupMode(true);
}

void ScreenshotPreview::undoAnnotation() {
    m_state.undoAnnotation();
}

bool ScreenshotPreview::saveMarkup() {
    if (!m_state.itemID || m_state.copiedText) {
        hide();
        return false;
    }
    const auto composite =
        MarkupRenderer::renderComposite(m_state.workingImage, m_state.annotations, m_state.cropRect, true);
    // Nothing is written unless the marks really were drawn: an unmarked image could publish what
    // the user redacted.
    if (!composite || !m_services.rack.updateImage(*m_state.itemID, *composite)) {
        m_services.notifications.sendNotification(QStringLiteral("Markup Not Saved"),
                                                  QStringLiteral("The screenshot could not be written; your marks are kept."));
        return false;
    }
    m_services.notifications.sendNotification(QStringLiteral("Saved Markup ✏️"),
                                              QStringLiteral("Updated screenshot right on its hanger."));
    hide();
    return true;
}

void ScreenshotPreview::applyCurrentCropToWorkingImage() {
    const auto composite =
        MarkupRenderer::renderComposite(m_state.workingImage, m_state.annotations, m_state.cropRect, true);
    if (!composite)
        return;
    m_state.workingImage = *composite;
    rebuildSampler();
    m_state.annotations.clear();
    m_state.activeAnnotation.reset();
    m_state.cropRect.reset();
    m_state.publish();
}

void ScreenshotPreview::updateHoverSample(QPointF viewPoint, QPointF normalized) {
    const auto sample = m_sampler.sample(normalized);
    if (!sample)
        return;
    m_state.hoverPoint = viewPoint;
    m_state.hoverHexColor = sample->hex;
    m_state.hoverColor = sample->color;
    m_state.hoverLoupeImage = sample->patch;
    m_state.publish();
}

void ScreenshotPreview::pickColor(QPointF normalized) {
    const auto sample = m_sampler.sample(normalized);
    if (!sample)
        return;
    m_services.rack.copyPlainText(sample->hex);
    m_state.pickedHexColor = sample->hex;
    m_state.pickedColor = sample->color;
    m_state.publish();
    m_services.haptics.performAlignmentFeedback();
}

void ScreenshotPreview::copyText() {
    if (m_state.copiedText)
        m_services.rack.copyPlainText(*m_state.copiedText);
    hide();
}

} // namespace kelvane
