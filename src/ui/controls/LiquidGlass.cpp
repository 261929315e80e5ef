/*
 * Paints a rounded panel in one of two looks and leaves the painter's state as it was. The
 * translucent look lays a blurred shadow under a white gradient and its rim; the shadow is made by
 * drawing the same glass small, darkening it and enlarging it, and is kept in the pixmap cache.
 * The opaque look takes its colours from the palette and has no shadow.
 */
#include "ui/controls/LiquidGlass.h"

#include "ui/controls/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmapCache>

#include <algorithm>

namespace kelvane {

namespace {

constexpr qreal kRim = 0.8;
constexpr qreal kShadowOpacity = 0.35;
constexpr qreal kShadowBlur = 4;
constexpr QPointF kShadowOffset{0, 2};
// A blur of about the shadow's radius.
constexpr qreal kShadowScale = 1.0 / kShadowBlur;

QPainterPath rounded(const QRectF& rect, qreal radius) {
    // A radius past half the shorter side is cut to it: 20 on a 100 by 30 rect gives 15. A
    // negative one, as the inset leaves on a sharp corner, becomes 0.
    const qreal r = std::max<qreal>(0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

QLinearGradient whiteFromTop(const QRectF& rect, qreal top, qreal bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(top)));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, float(bottom)));
    return gradient;
}

void paintGlass(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.fillPath(rounded(rect, radius), whiteFromTop(rect, 0.22, 0.08));
    // The rim lies inside the shape.
    const qreal inset = kRim / 2;
    painter.strokePath(rounded(rect.adjusted(inset, inset, -inset, -inset), radius - inset),
                       QPen(QBrush(whiteFromTop(rect, 0.55, 0.15)), kRim));
}

// The glass's own silhouette, blurred and darkened; its origin lies `margin` above and left of the glass.
QPixmap shadow(QSizeF size, qreal radius, qreal margin) {
    // The one caller passes a fixed margin, so the key leaves it out; a value that starts to vary
    // must join the key, or a wrong shadow comes back.
    const QString key = QStringLiteral("liquidGlassShadow:%1:%2:%3").arg(size.width()).arg(size.height()).arg(radius);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // With a margin of 8, a 100 by 30 glass gets a 116 by 46 picture, which gives the blur room to
    // fade out.
    const QSizeF whole = size + QSizeF(2 * margin, 2 * margin);
    const QPixmap blurred = QPixmap::fromImage(softShadow(whole, kShadowScale, [&](QPainter& p) {
        paintGlass(p, QRectF(QPointF(margin, margin), size), radius);
        // Dark wherever the glass is, as strong as the glass is there.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), whole), QColor::fromRgbF(0, 0, 0, float(kShadowOpacity)));
    }));
    QPixmapCache::insert(key, blurred);
    return blurred;
}

} // namespace

void paintLiquidGlass(QPainter& painter, const QRectF& rect, qreal radius, bool translucent, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (translucent) {
        const qreal margin = 2 * kShadowBlur;
        // A glass at (20, 10) puts the picture at (12, 4): 8 back for the margin, then 2 down for
        // the offset.
        painter.drawPixmap(rect.topLeft() - QPointF(margin, margin) + kShadowOffset,
                           shadow(rect.size(), radius, margin));
        paintGlass(painter, rect, radius);
    } else {
        const qreal inset = kRim / 2;
        const QPainterPath shape = rounded(rect.adjusted(inset, inset, -inset, -inset), radius - inset);
        painter.fillPath(shape, palette.color(QPalette::Button));
        QColor outline = palette.color(QPalette::WindowText);
        outline.setAlphaF(0.14f);
        painter.strokePath(shape, QPen(outline, kRim));
    }
    painter.restore();
}

} // namespace kelvane
