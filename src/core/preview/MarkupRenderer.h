#pragma once

#include "core/preview/RackMarkup.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <optional>

class QPainter;

namespace kelvane {

// Draws marks onto a surface W x H whose longer side d sets the line widths. The saved image and
// the screen use slightly different minimums.
namespace MarkupRenderer {

enum class Surface { image, screen };

struct Widths {
    double pen = 0;
    double arrow = 0;
    double arrowHead = 0;
    double highlight = 0;
    double redactRadius = 0;
};

Widths widths(Surface surface, double scaleDim);

// Strokes or fills one mark in painter coordinates where (0, 0) is the surface's top left.
void drawAnnotation(QPainter& painter, const RackAnnotation& annotation, double width, double height,
                    double scaleDim, Surface surface);

// The two points of an arrow's head for a shaft from `start` to `end`.
std::pair<QPointF, QPointF> arrowHead(QPointF start, QPointF end, double length);

// The pixels a normalised crop keeps of a W x H image; none when the crop is 0.02 or less in
// either direction.
std::optional<QRect> cropPixels(const QRectF& crop, int width, int height);

// The working image with every mark drawn at full resolution, cut to the crop when asked. None
// when there is no image or drawing it failed: a failed render is never the unmarked image.
std::optional<QImage> renderComposite(const QImage& image, const QList<RackAnnotation>& annotations,
                                      const std::optional<QRectF>& crop, bool applyCrop);

} // namespace MarkupRenderer

} // namespace kelvane
