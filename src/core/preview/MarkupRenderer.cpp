/*
 * Scales annotations from normalised points to a surface and paints them, and flattens an image
 * with its annotations into a new bitmap. renderComposite paints on a converted copy, passing the
 * annotations to drawAnnotation in list order, so later marks cover earlier ones. The crop is cut
 * only after painting has ended, because the marks are placed relative to the uncropped image. No
 * state is kept between calls.
 */
#include "core/preview/MarkupRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kelvane::MarkupRenderer {

namespace {
constexpr double kMinCrop = 0.02;
} // namespace

// Each value that depends on d grows with it above a floor: for an image at d = 2000 the pen is
// 0.0045 * 2000 = 9, while at d = 600 the product 2.7 gives way to 3.5.
Widths widths(Surface surface, double d) {
    Widths w;
    if (surface == Surface::image) {
        w.pen = std::max(0.0045 * d, 3.5);
        w.arrow = std::max(0.005 * d, 4.0);
        // Follows the arrow width after its floor was applied, so it must be set second. At d =
        // 600 the arrow is 4, and 3.8 * 4 = 15.2 is lifted to 16.
        w.arrowHead = std::max(3.8 * w.arrow, 16.0);
        w.highlight = std::max(0.024 * d, 18.0);
        w.redactRadius = std::max(0.004 * d, 4.0);
    } else {
        w.pen = std::max(0.0045 * d, 3.0);
        w.arrow = std::max(0.005 * d, 3.5);
        w.arrowHead = std::max(3.8 * w.arrow, 14.0);
        w.highlight = std::max(0.024 * d, 16.0);
        w.redactRadius = 4;
    }
    return w;
}

// Steps back from the tip by `length` along two directions 30 degrees either side of the shaft. A
// shaft pointing right to (100, 0) with length 16 gives about (86.1, 8) and (86.1, -8).
std::pair<QPointF, QPointF> arrowHead(QPointF start, QPointF end, double length) {
    const double a = std::atan2(end.y() - start.y(), end.x() - start.x());
    const double spread = std::numbers::pi / 6;
    return {end - length * QPointF(std::cos(a - spread), std::sin(a - spread)),
            end - length * QPointF(std::cos(a + spread), std::sin(a + spread))};
}

void drawAnnotation(QPainter& painter, const RackAnnotation& annotation, double width, double height, double d,
                    Surface surface) {
    // The code below takes the first and last point without checking, so an empty list must leave
    // here, before the painter's state is saved.
    if (annotation.points.isEmpty())
        return;
    QList<QPointF> points;
    points.reserve(annotation.points.size());
    for (const QPointF& p : annotation.points)
        points.append(QPointF(p.x() * width, p.y() * height));
    const Widths w = widths(surface, d);

    // Paired with the restore after the switch; the cases leave with break, not return, so that
    // the caller gets its painter state back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    auto pen = [](const QColor& color, double lineWidth) {
        QPen p(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setMiterLimit(10);
        return p;
    };
    auto polyline = [&points] {
        QPainterPath path(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        return path;
    };
    switch (annotation.tool) {
    case RackMarkupTool::pen:
        painter.strokePath(polyline(), pen(annotation.color, w.pen));
        break;
    case RackMarkupTool::highlight: {
        QColor colour = annotation.color;
        // Replaces the colour's own alpha. The whole drag is stroked as one path, so the tint does
        // not grow darker where the line crosses itself.
        colour.setAlphaF(surface == Surface::image ? 0.38f : 0.4f);
        painter.strokePath(polyline(), pen(colour, w.highlight));
        break;
    }
    case RackMarkupTool::arrow: {
        if (points.size() < 2)
            break;
        const QPointF s = points.first(), e = points.last();
        QPainterPath shaft(s);
        shaft.lineTo(e);
        painter.strokePath(shaft, pen(annotation.color, w.arrow));
        const auto [p1, p2] = arrowHead(s, e, w.arrowHead);
        QPainterPath head(p1);
        head.lineTo(e);
        head.lineTo(p2);
        painter.strokePath(head, pen(annotation.color, w.arrow));
        break;
    }
    case RackMarkupTool::redact: {
        const QPointF s = points.first(), e = points.last();
        const QRectF box(QPointF(std::min(s.x(), e.x()), std::min(s.y(), e.y())),
                         QSizeF(std::abs(e.x() - s.x()), std::abs(e.y() - s.y())));
        // A drag without width or height covers no area. A single point ends here too, being both
        // start and end.
        if (box.isEmpty())
            break;
        // Saved redactions are fully opaque: nothing of what they cover may survive.
        const QColor fill = surface == Surface::image ? QColor::fromRgbF(0.06f, 0.06f, 0.06f, 1.0f)
                                                      : QColor::fromRgbF(0.06f, 0.06f, 0.06f, 0.96f);
        QPainterPath shape;
        shape.addRoundedRect(box, w.redactRadius, w.redactRadius);
        painter.fillPath(shape, fill);
        break;
    }
    // A crop is not painted; renderComposite applies it by cutting the canvas.
    case RackMarkupTool::crop:
        break;
    }
    painter.restore();
}

std::optional<QRect> cropPixels(const QRectF& crop, int width, int height) {
    // Written as negated comparisons so that a NaN size is refused as well.
    if (!(crop.width() > kMinCrop) || !(crop.height() > kMinCrop))
        return std::nullopt;
    const int x = std::max(0, int(std::floor(crop.left() * width)));
    const int y = std::max(0, int(std::floor(crop.top() * height)));
    // Sizes round down but keep at least 4 pixels: 0.5 of 101 pixels gives 50, and 0.03 of 100 is
    // raised to 4. The intersection below trims what then runs past the image, and a crop starting
    // beyond the right or bottom edge leaves nothing.
    const int w = std::max(4, int(std::floor(crop.width() * width)));
    const int h = std::max(4, int(std::floor(crop.height() * height)));
    const QRect kept = QRect(x, y, w, h).intersected(QRect(0, 0, width, height));
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

std::optional<QImage> renderComposite(const QImage& image, const QList<RackAnnotation>& annotations,
                                      const std::optional<QRectF>& crop, bool applyCrop) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    QImage canvas = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    // The marks are scaled by the size in pixels. With a ratio of 2 the painter would count in
    // units of two pixels and draw them at twice their place and size.
    canvas.setDevicePixelRatio(1);
    const int width = canvas.width(), height = canvas.height();
    {
        // The enclosing block destroys the painter before the canvas is copied or replaced, since
        // an image must outlive the painter active on it.
        QPainter painter;
        if (!painter.begin(&canvas))
            return std::nullopt;
        const double d = std::max(width, height);
        for (const RackAnnotation& annotation : annotations)
            drawAnnotation(painter, annotation, width, height, d, Surface::image);
        if (!painter.end())
            return std::nullopt;
    }
    if (applyCrop && crop) {
        // A crop that cropPixels refuses leaves the whole marked image as the result.
        if (const auto kept = cropPixels(*crop, width, height)) {
            QImage cut = canvas.copy(*kept);
            if (!cut.isNull())
                canvas = cut;
        }
    }
    return canvas;
}

} // namespace kelvane::MarkupRenderer
