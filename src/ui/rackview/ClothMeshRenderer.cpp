/*
 * Draws an image as a bent cloth: first a soft shadow of the mesh outline, then two textured
 * triangles for each mesh cell. The image is first scaled and cropped into a texture of the
 * cloth's rest size, and each triangle then samples that texture through its own affine map.
 * Shadow and texture live in a cache that the caller may keep between frames; the shadow depends
 * on the points, the texture on the image and its pixel size. Mesh points are expected row by row
 * from the top left.
 */
#include "ui/rackview/ClothMeshRenderer.h"

#include "ui/controls/SoftShadow.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// 7 x 11 points make 6 x 10 cells, so 120 triangles per cloth.
constexpr int kCols = 7;
constexpr int kRows = 11;
constexpr double kGrow = 0.7;
constexpr double kShadowRadius = 12;
constexpr QPointF kShadowOffset{0, 8};
constexpr double kShadowOpacity = 0.45;
// A blur of about the shadow's radius.
constexpr double kShadowScale = 1.0 / 6.0;

// Moves each corner kGrow further from the triangle's centroid; a corner 7 points away is scaled
// by 7.7 / 7 = 1.1. The lower limit on the length avoids dividing by zero when a triangle has
// collapsed.
QPolygonF grown(QPointF p1, QPointF p2, QPointF p3) {
    const QPointF m = (p1 + p2 + p3) / 3.0;
    auto away = [&m](QPointF v) {
        const QPointF d = v - m;
        const double len = std::max(std::hypot(d.x(), d.y()), 0.001);
        return m + d * ((len + kGrow) / len);
    };
    return QPolygonF{away(p1), away(p2), away(p3)};
}

} // namespace

// Only the points are compared, so the outline must be made from those same points or a stale
// shadow is drawn.
void ClothMeshCache::drawShadow(QPainter& painter, const QList<QPointF>& points, const QPainterPath& outline) {
    if (points != m_points || m_shadow.isNull()) {
        m_points = points;
        ++m_shadowRenders;
        // Twice the radius on each side leaves the blur room to fade out: a 100 x 60 outline gets
        // a 148 x 108 image.
        const QRectF bounds = outline.boundingRect().adjusted(-2 * kShadowRadius, -2 * kShadowRadius,
                                                              2 * kShadowRadius, 2 * kShadowRadius);
        m_shadow = softShadow(bounds.size(), kShadowScale, [&](QPainter& p) {
            p.translate(-bounds.topLeft());
            p.fillPath(outline, QColor(0, 0, 0, int(255 * kShadowOpacity)));
        });
        m_shadowOrigin = bounds.topLeft();
    }
    // The offset is added while drawing, so it is not part of the cached image.
    painter.drawImage(QRectF(m_shadowOrigin + kShadowOffset, QSizeF(m_shadow.size())), m_shadow);
}

// Remade when the image's cache key or the rounded-up pixel size differs. The result refers to the
// cache's own pixmap, so it must not outlive the cache, and a later call may replace its contents.
const QPixmap& ClothMeshCache::texture(const QImage& image, double width, double height, double pixelRatio) {
    const QSize size(std::max(1, int(std::ceil(width * pixelRatio))), std::max(1, int(std::ceil(height * pixelRatio))));
    if (m_texture.isNull() || m_textureKey != image.cacheKey() || m_textureSize != size) {
        m_textureKey = image.cacheKey();
        m_textureSize = size;
        QImage filled(size, QImage::Format_ARGB32_Premultiplied);
        filled.fill(Qt::transparent);
        if (!image.isNull()) {
            QPainter p(&filled);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Uses the real ratio after rounding up, not pixelRatio: 60.3 points at 1.5 need 91
            // pixels, which is a scale of about 1.509. A null image skips this and leaves the
            // texture transparent.
            p.scale(size.width() / width, size.height() / height);
            p.drawImage(ClothMeshRenderer::imageRect(image.size(), width, height), image);
        }
        m_texture = QPixmap::fromImage(filled);
    }
    return m_texture;
}

namespace ClothMeshRenderer {

QRectF imageRect(QSizeF imageSize, double width, double height) {
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    // The larger ratio covers the cloth and lets the other direction overhang: a 200 x 100 image
    // on a 50 x 100 cloth gets s = 1 and x = -75, so 75 points are cut off on either side.
    const double s = std::max(width / std::max(iw, 1.0), height / std::max(ih, 1.0));
    return {(width - s * iw) / 2, (height - s * ih) / 2, s * iw, s * ih};
}

// Visits each border point once, corners included: 7 + 10 + 6 + 9 = 32 points for the 7 x 11 mesh.
// The list must hold cols * rows points.
QPainterPath outlinePath(const QList<QPointF>& points, int cols, int rows) {
    QPainterPath path;
    path.moveTo(points[0]);
    for (int k = 1; k < cols; ++k)
        path.lineTo(points[k]);
    for (int i = 1; i < rows; ++i)
        path.lineTo(points[i * cols + cols - 1]);
    for (int k = cols - 2; k >= 0; --k)
        path.lineTo(points[(rows - 1) * cols + k]);
    for (int i = rows - 2; i >= 1; --i)
        path.lineTo(points[i * cols]);
    path.closeSubpath();
    return path;
}

void draw(QPainter& painter, const QList<QPointF>& points, double width, double height, const QImage& image,
          ClothMeshCache* cache) {
    if (points.size() != kCols * kRows || width <= 0 || height <= 0)
        return;
    // Without a caller's cache this one lasts for a single call, so shadow and texture are
    // rendered anew each time.
    ClothMeshCache once;
    ClothMeshCache& store = cache ? *cache : once;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    store.drawShadow(painter, points, outlinePath(points, kCols, kRows));

    // Pixel density is the device ratio times the painter's mean scale: a 2x screen with a 1.15
    // zoom gives 2.3. Both factors are held at 1 or more, so shrinking or turning the cloth does
    // not coarsen the texture.
    const double ratio = std::max(1.0, painter.device() ? painter.device()->devicePixelRatioF() : 1.0) *
                         std::max(1.0, std::sqrt(std::abs(painter.transform().determinant())));
    const QPixmap& texture = store.texture(image, width, height, ratio);
    // Texture pixels to texture space (points of the rest cloth).
    const QTransform toTexture = QTransform::fromScale(width / texture.width(), height / texture.height());
    const double cw = width / (kCols - 1);
    const double ch = height / (kRows - 1);

    // Each triangle is filled with the image through its own affine map; the fill's area is the
    // triangle grown by 0.7 points so neighbours overlap and no hairline shows between them.
    QBrush brush(texture);
    for (int r = 0; r < kRows - 1; ++r) {
        for (int c = 0; c < kCols - 1; ++c) {
            // Index of the cell's top-left point; row 2, column 3 gives 17, with neighbours 18, 24
            // and 25.
            const int i = r * kCols + c;
            const QPointF p00 = points[i], p10 = points[i + 1], p01 = points[i + kCols], p11 = points[i + kCols + 1];
            // Triangle A sends (u, v) to P00 + (u - c*cw) (P10 - P00)/cw + (v - r*ch) (P01 - P00)/ch.
            const QPointF ax = (p10 - p00) / cw, ay = (p01 - p00) / ch;
            // On an undeformed mesh this is the identity, since P00 then equals (c*cw, r*ch).
            const QTransform mapA(ax.x(), ax.y(), ay.x(), ay.y(), p00.x() - c * cw * ax.x() - r * ch * ay.x(),
                                  p00.y() - c * cw * ax.y() - r * ch * ay.y());
            // Triangle B from the opposite corner P11.
            const QPointF bx = (p11 - p01) / cw, by = (p11 - p10) / ch;
            // Both maps send the ends of the shared diagonal to P10 and P01, so the image runs on
            // across it without a jump.
            const double u1 = (c + 1) * cw, v1 = (r + 1) * ch;
            const QTransform mapB(bx.x(), bx.y(), by.x(), by.y(), p11.x() - u1 * bx.x() - v1 * by.x(),
                                  p11.y() - u1 * bx.y() - v1 * by.y());
            const std::pair<QPolygonF, const QTransform*> triangles[] = {{grown(p00, p10, p01), &mapA},
                                                                          {grown(p10, p11, p01), &mapB}};
            // Only the cloth's edge needs smoothing: inside, the grown triangles overlap anyway.
            painter.setRenderHint(QPainter::Antialiasing, r == 0 || c == 0 || r == kRows - 2 || c == kCols - 2);
            for (const auto& [triangle, map] : triangles) {
                // The left factor applies first: texture pixels to rest-cloth points, then to the
                // bent triangle.
                brush.setTransform(toTexture * *map);
                painter.setBrush(brush);
                painter.drawPolygon(triangle);
            }
        }
    }
    painter.restore();
}

} // namespace ClothMeshRenderer

} // namespace kelvane
