/*
 * Keeps one bitmap in a fixed pixel format and reads a colour and a loupe patch from it by
 * normalised position. rebuild has to supply an image before sample can return anything. The free
 * functions serve the pointer: normalizedIn gives the kind of point sample takes, and loupeCentre
 * places the magnifier.
 */
#include "core/preview/PixelSampler.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvane {

void PixelSampler::rebuild(const QImage& image) {
    m_bitmap = prepared(image);
}

QImage PixelSampler::prepared(const QImage& image) {
    if (image.isNull())
        return {};
    // Picked colours are the colours as shown, in sRGB, not the raw values of a wider space.
    const QColorSpace srgb(QColorSpace::SRgb);
    if (image.colorSpace().isValid() && image.colorSpace() != srgb)
        return image.convertedToColorSpace(srgb).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<PixelSample> PixelSampler::sample(QPointF p) const {
    const QImage& b = m_bitmap;
    if (b.isNull() || b.width() <= 0 || b.height() <= 0)
        return std::nullopt;
    const int w = b.width(), h = b.height();
    // The clamp keeps the far edge inside: 1.0 on a width of 100 gives 100, which becomes pixel
    // 99.
    const int px = std::clamp(int(std::floor(p.x() * w)), 0, w - 1);
    const int py = std::clamp(int(std::floor(p.y() * h)), 0, h - 1);
    // The cast relies on prepared() ending in a format of one 32-bit QRgb per pixel.
    const QRgb stored = reinterpret_cast<const QRgb*>(b.constScanLine(py))[px];
    int r = qRed(stored), g = qGreen(stored), bl = qBlue(stored);
    const int a = qAlpha(stored);
    // Premultiplied bytes are scaled back to their colour, rounding to nearest.
    if (a > 0 && a < 255) {
        // Adding a / 2 does the rounding: 64 stored at alpha 128 gives (16320 + 64) / 128 = 128.
        // Alpha 0 is kept out because it would divide by zero.
        auto undo = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
        r = undo(r);
        g = undo(g);
        bl = undo(bl);
    }
    PixelSample sample;
    sample.hex = QString::asprintf("#%02X%02X%02X", r, g, bl);
    sample.color = QColor(r, g, bl);

    QImage patch(kPatch, kPatch, QImage::Format_ARGB32_Premultiplied);
    if (!patch.isNull()) {
        patch.fill(QColor::fromRgbF(0.1f, 0.1f, 0.1f));
        const int x0 = std::max(0, px - 5), y0 = std::max(0, py - 5);
        const int x1 = std::min(px + 6, w), y1 = std::min(py + 6, h);
        if (x1 > x0 && y1 > y0) {
            QPainter painter(&patch);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // The offset keeps the sampled pixel in the patch's centre near an edge: at px = 2 the
            // copy starts at column 3, so the pixel lands at 5 and columns 0 to 2 stay dark.
            painter.drawImage(QPoint(x0 - (px - 5), y0 - (py - 5)), b, QRect(x0, y0, x1 - x0, y1 - y0));
        }
        sample.patch = patch;
    }
    return sample;
}

QPointF loupeCentre(QPointF q, QSizeF area) {
    // In an area narrower than 108 the inner maximum makes both limits 54.
    const double x = std::min(std::max(q.x(), 54.0), std::max(54.0, area.width() - 54));
    const double y = q.y() < 126 ? std::min(q.y() + 70, area.height() - 60) : std::max(q.y() - 70, 60.0);
    return {x, y};
}

QPointF normalizedIn(QPointF q, QSizeF area) {
    if (!(area.width() > 0) || !(area.height() > 0))
        return {0, 0};
    return {std::clamp(q.x() / area.width(), 0.0, 1.0), std::clamp(q.y() / area.height(), 0.0, 1.0)};
}

} // namespace kelvane
