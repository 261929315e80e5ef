/*
 * Blurs by drawing the picture small and enlarging it twice with smooth filtering.
 */
#include "ui/controls/SoftShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvane {

QImage softShadow(QSizeF size, qreal scale, const std::function<void(QPainter& painter)>& draw) {
    // At least one pixel each way, as an empty image cannot be painted on; 116 by 46 at 0.25 gives
    // 29 by 12.
    const QSize small(std::max(1, int(std::ceil(size.width() * scale))),
                      std::max(1, int(std::ceil(size.height() * scale))));
    QImage silhouette(small, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        // The painter's scope ends before the image is scaled, so the drawing is finished by then.
        QPainter painter(&silhouette);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
    }
    // Two smooth enlargements spread the edge further than one would.
    const QImage mid = silhouette.scaled(small * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return mid.scaled(size.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace kelvane
