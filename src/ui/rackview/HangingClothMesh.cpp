/*
 * Feeds a cloth its size and activity and paints its current points with the image on them. The
 * setter stores what painting needs and tells the cloth only about real changes, so repeated calls
 * with equal values leave it alone. Painting reads the points afresh each time and keeps a cache
 * between calls.
 */
#include "ui/rackview/HangingClothMesh.h"

#include "core/rack/cloth/ClothSimulation.h"
#include "core/rack/cloth/HangingCloth.h"

#include <QPainter>

namespace kelvane {

void HangingClothMesh::setInputs(const QImage& image, double width, double height, bool active, bool copied,
                                 bool selected) {
    m_image = image;
    m_copied = copied;
    m_selected = selected;
    const bool resized = width != m_width || height != m_height;
    m_width = width;
    m_height = height;
    // The first call has no earlier values to compare with, so it passes on both, the size before
    // the activity.
    if (!m_shown) {
        m_shown = true;
        m_active = active;
        m_cloth.configure(width, height);
        m_cloth.setActive(active);
        return;
    }
    if (resized)
        m_cloth.configure(width, height);
    if (active != m_active) {
        m_active = active;
        m_cloth.setActive(active);
    }
}

void HangingClothMesh::paint(QPainter& painter) {
    const QList<QPointF> points = m_cloth.points();
    if (points.size() != ClothSimulation::kParticles)
        return;
    // With a canvas 128 wide and bar ends at x 10 and 110, the shift is 64 - 60 = 4.
    painter.save();
    // Centres a cloth whose bar moved; a hanging cloth's bar is fixed and centred already.
    painter.translate(canvasSize().width() / 2 - (points[0].x() + points[6].x()) / 2, 0);
    const QSizeF rest = m_cloth.size();
    ClothMeshRenderer::draw(painter, points, rest.width(), rest.height(), m_image, &m_cache);
    if (m_copied || m_selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Copied wins over selected when both hold, in colour and in line width.
        const QColor colour = m_copied ? QColor::fromRgbF(0, 0.8f, 0, 0.85f) : QColor::fromRgbF(0.35f, 0.78f, 1.0f, 0.92f);
        painter.strokePath(ClothMeshRenderer::outlinePath(points, ClothSimulation::kCols, ClothSimulation::kRows),
                           QPen(colour, m_copied ? 1.6 : 2.0));
    }
    painter.restore();
}

} // namespace kelvane
