#pragma once

#include <QImage>
#include <QPixmap>
#include <QList>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace kelvane {

// What one cloth keeps between frames: the soft shadow (the blurred silhouette of its outline,
// made again only when the points have changed) and the image scaled to the cloth.
class ClothMeshCache {
public:
    // Draws the shadow of the mesh whose outline is `outline`.
    void drawShadow(QPainter& painter, const QList<QPointF>& points, const QPainterPath& outline);
    // The part of `image` that fills a `width` x `height` cloth, at the painter's pixel density.
    const QPixmap& texture(const QImage& image, double width, double height, double pixelRatio);

    int shadowRenders() const { return m_shadowRenders; }

private:
    QList<QPointF> m_points;
    QImage m_shadow;
    QPointF m_shadowOrigin;
    int m_shadowRenders = 0;
    QPixmap m_texture;
    qint64 m_textureKey = 0;
    QSize m_textureSize;
};

// Draws an image onto a deformed 7 x 11 mesh, two affine-mapped triangles per cell, and gives the
// mesh's outline. Shared by the hanging cloths and the cloth that follows a drag.
namespace ClothMeshRenderer {

// `width` x `height` is the cloth's rest size and the texture rectangle; the image fills it by
// aspect, centred. `cache` (optional) keeps the shadow and the scaled image between frames.
void draw(QPainter& painter, const QList<QPointF>& points, double width, double height, const QImage& image,
          ClothMeshCache* cache = nullptr);

// Clockwise around the mesh: top edge, right edge down, bottom edge back, left edge up.
QPainterPath outlinePath(const QList<QPointF>& points, int cols, int rows);

// Where the image lies in the texture rectangle ("aspect fill", centred).
QRectF imageRect(QSizeF imageSize, double width, double height);

} // namespace ClothMeshRenderer

} // namespace kelvane
