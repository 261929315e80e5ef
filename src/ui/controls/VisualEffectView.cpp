/*
 * Paints a rounded background in a palette colour and decides at each repaint whether it is opaque
 * or translucent. The setters and the settings signal only schedule a repaint; paintEvent() then
 * derives the colour from the material, the setting and the compositor, so no computed colour can
 * go stale. The settings and the compositor are kept by reference and must outlive the view.
 */
#include "ui/controls/VisualEffectView.h"

#include "core/settings/AppSettings.h"
#include "platform/Compositor.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

VisualEffectView::VisualEffectView(Material material, AppSettings& settings, Compositor& compositor,
                                   QWidget* parent, Blending blending)
    : QWidget(parent), m_material(material), m_blending(blending), m_settings(settings), m_compositor(compositor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&settings, &AppSettings::disableTranslucencyChanged, this, qOverload<>(&QWidget::update));
}

VisualEffectView* VisualEffectView::under(QWidget* host, Material material, AppSettings& settings,
                                          Compositor& compositor, Blending blending) {
    auto* view = new VisualEffectView(material, settings, compositor, host, blending);
    view->setGeometry(host->rect());
    view->lower();
    host->installEventFilter(view);
    return view;
}

bool VisualEffectView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base filter returns false, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void VisualEffectView::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    update();
}

void VisualEffectView::setOutlineColor(const QColor& color) {
    m_outline = color;
    update();
}

void VisualEffectView::setMaterial(Material material) {
    m_material = material;
    update();
}

bool VisualEffectView::isTranslucent(const AppSettings& settings, const Compositor& compositor, Blending blending) {
    // Within a window Qt does the blending itself, so the compositor is not asked.
    return !settings.disableTranslucency() && (blending == Blending::withinWindow || compositor.isActive());
}

bool VisualEffectView::isTranslucent() const {
    return isTranslucent(m_settings, m_compositor, m_blending);
}

QColor VisualEffectView::fillColor(Material material, const QPalette& palette, bool translucent) {
    const bool control = material == Material::sidebar || material == Material::headerView;
    QColor color = palette.color(control ? QPalette::Button : QPalette::Window);
    if (translucent)
        color.setAlphaF(float(kTranslucentAlpha));
    return color;
}

QColor VisualEffectView::fillColor() const {
    return fillColor(m_material, palette(), isTranslucent());
}

void VisualEffectView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    update(); // the compositor may have come or gone while hidden
}

void VisualEffectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // Source writes the fill's alpha into the window as it is; the default mode would mix the fill
    // with the pixels already there.
    if (m_blending == Blending::behindWindow)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(shape, fillColor());
    if (m_outline.alpha() > 0) {
        // Back to blending, so a translucent outline tints the fill instead of replacing it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPainterPath line;
        // The pen is centred on its path, hence the half-unit inset: at width 100 the path runs
        // from 0.5 to 99.5 and the line covers 0 to 1 and 99 to 100, all inside the widget.
        line.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
        painter.strokePath(line, QPen(m_outline, 1));
    }
}

} // namespace kelvane
