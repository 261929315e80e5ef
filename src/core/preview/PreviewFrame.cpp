/*
 * Computes preview window rectangles from the screen's usable area, either from an image's size or
 * by widening the current frame.
 */
#include "core/preview/PreviewFrame.h"

#include <algorithm>
#include <cmath>

namespace kelvane::PreviewFrame {

QRectF frameFor(const QRectF& visible, QSizeF image, bool markupMode) {
    double w = image.width(), h = image.height();
    const double maxW = 0.72 * visible.width(), maxH = 0.72 * visible.height();
    // For 2000 x 1000 in a 1440 x 900 area the scale is min(0.5184, 0.648), giving 1036.8 x 518.4.
    const double scale = std::min(maxW / std::max(w, 1.0), maxH / std::max(h, 1.0));
    if (scale <= 1) {
        w *= scale;
        h *= scale;
    }
    w = std::max(w, 360.0);
    h = std::max(h, 240.0);
    double width = std::max(markupMode ? 780.0 : 580.0, w + 40);
    double height = h + 100;
    // Capped last, so on a small screen this limit wins over the minimum sizes.
    width = std::min(width, visible.width() - 40);
    height = std::min(height, visible.height() - 40);
    return {visible.center().x() - width / 2, visible.center().y() - height / 2, width, height};
}

QRectF widenedForMarkup(const QRectF& visible, const QRectF& current) {
    const double target = std::min(std::max(current.width(), 780.0), visible.width() - 40);
    if (std::abs(target - current.width()) <= 1)
        return current;
    // The left limit is applied last and wins if both cannot hold.
    const double x = std::max(visible.left() + 20, std::min(current.center().x() - target / 2, visible.right() - target - 20));
    return {x, current.y(), target, current.height()};
}

} // namespace kelvane::PreviewFrame
