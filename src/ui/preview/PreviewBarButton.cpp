/*
 * Measures and paints the capsule and round buttons of the preview's bars, and supplies the bars'
 * own background and shadow. Setters that affect only colour ask for a repaint, while those that
 * affect size notify the layout. The padding, icon size and 4 pixel gap appear in both sizeHint
 * and paintEvent, so a change in one must be matched in the other or the caption no longer fits.
 */
#include "ui/preview/PreviewBarButton.h"

#include "ui/controls/Typography.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kelvane {

PreviewBarButton::PreviewBarButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_fill(QColor::fromRgbF(1, 1, 1, 0.12f)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setPointSize(10.5, QFont::DemiBold);
}

void PreviewBarButton::setFill(const QBrush& fill) {
    m_fill = fill;
    update();
}

void PreviewBarButton::setTextColor(const QColor& color) {
    m_textColor = color;
    update();
}

void PreviewBarButton::setPointSize(double points, QFont::Weight weight) {
    setFont(uiFont(font(), points, weight));
    updateGeometry();
}

void PreviewBarButton::setPadding(int horizontal, int vertical) {
    m_padX = horizontal;
    m_padY = vertical;
    updateGeometry();
}

void PreviewBarButton::setRound(bool round) {
    m_round = round;
    updateGeometry();
}

QSize PreviewBarButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The gap counts only between an icon and a caption. An 11 wide icon, a 60 wide caption and
    // padding of 10 give 60 + 15 + 20 = 95.
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + (text().isEmpty() ? 0 : 4);
    // Caption and padding are ignored here: the circle leaves 6 around the icon on each side.
    if (m_round)
        return QSize(iconSize().width() + 12, iconSize().height() + 12);
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + iconWidth + 2 * m_padX,
                 int(std::ceil(std::max<double>(metrics.height(), iconSize().height()))) + 2 * m_padY);
}

void PreviewBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF r = rect();
    QPainterPath shape;
    if (m_round)
        shape.addEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    else
        shape.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // A corner radius of half the height rounds the capsule's ends into semicircles.
    painter.fillPath(shape, m_fill);
    // The pressed shade goes over the fill but under icon and caption, which keep their
    // brightness.
    if (isDown())
        painter.fillPath(shape, QColor(0, 0, 0, 40));
    if (hasFocus())
        painter.strokePath(shape, QPen(QColor::fromRgbF(1, 1, 1, 0.8f), 1.2));
    const QSize iconBox = iconSize();
    double x = m_round ? (width() - iconBox.width()) / 2.0 : m_padX;
    if (!icon().isNull()) {
        icon().paint(&painter, QRect(int(x), (height() - iconBox.height()) / 2, iconBox.width(), iconBox.height()));
        x += iconBox.width() + 4;
    }
    if (!m_round) {
        painter.setPen(m_textColor);
        painter.drawText(QRectF(x, 0, width() - x - m_padX, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

void addBarShadow(QWidget* bar, double opacity, double radius, double offsetY) {
    auto* shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, float(opacity)));
    // A blur radius about twice the shadow's spread comes closest to its soft edge.
    shadow->setBlurRadius(radius * 2);
    shadow->setOffset(0, offsetY);
    // A widget holds one graphics effect and owns it; setting this one deletes any earlier effect
    // on the bar.
    bar->setGraphicsEffect(shadow);
}

void paintBarCapsule(QWidget* bar, float outlineAlpha) {
    QPainter painter(bar);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the whole 1 wide outline inside the widget, where it falls on
    // full pixels.
    const QRectF r = QRectF(bar->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(capsule, QColor(40, 40, 44, 235));
    painter.strokePath(capsule, QPen(QColor::fromRgbF(1, 1, 1, outlineAlpha), 1));
}

} // namespace kelvane

