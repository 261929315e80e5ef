/*
 * Paints the dragged cloth with its hanger, hook and bundle badge, reading mesh, image and count
 * from the dragger each time. refresh first fits the window's mask and then asks for a repaint.
 * updateShape and paintEvent build their shapes separately from the same points, so a change to
 * what is painted needs a matching change in the mask, or it is cut off where no compositor runs.
 */
#include "ui/rackview/FloatingClothView.h"

#include "core/rack/cloth/ClothSimulation.h"
#include "platform/Compositor.h"
#include "platform/WindowStates.h"
#include "ui/controls/Typography.h"
#include "ui/rackview/FloatingClothDragger.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>

namespace kelvane {

namespace {

constexpr int kCols = ClothSimulation::kCols;
constexpr int kRows = ClothSimulation::kRows;
const QColor kHangerGrey = QColor::fromRgbF(0.32f, 0.32f, 0.32f);

QPointF centreOf(const QWidget& view) {
    return {view.width() / 2.0, view.height() / 2.0};
}

// The hook's apex: halfway between the bar's middle and the pointer.
QPointF apexOf(const QList<QPointF>& points, QPointF c) {
    // With the bar's ends at (280, 330) and (320, 330) and the pointer at (300, 300), the bar's
    // middle is (300, 330) and the apex (300, 315).
    return ((points[0] + points[kCols - 1]) / 2 + c) / 2;
}

QRectF badgeRect(QPointF c) {
    // Right of the pointer: for a centre of (300, 300) it covers x 312 to 340 and y 289 to 307.
    return {c.x() + 12, c.y() - 11, 28, 18};
}

} // namespace

// The window lies right under the pointer, so it must be transparent for input, or it would itself
// be the drag's target.
FloatingClothView::FloatingClothView(const FloatingClothDragger& dragger, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint | Qt::BypassWindowManagerHint),
      m_dragger(dragger) {
    setObjectName(QStringLiteral("floatingCloth"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(FloatingClothDragger::kViewSize, FloatingClothDragger::kViewSize);
}

void FloatingClothView::showOverlay() {
    // Set before showing, so the first frame is already cut to shape.
    updateShape();
    show();
    // Must follow show(), as a widget has no window handle until its native window exists.
    showOnAllWorkspaces(windowHandle());
}

void FloatingClothView::updateShape() {
    if (Compositor::system().isActive()) {
        // A mask can be left from a time without a compositor; it would clip the cloth's later
        // shapes.
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    const QList<QPointF>& points = m_dragger.meshPoints();
    if (points.size() != ClothSimulation::kParticles) {
        // One pixel instead of none, because an empty region would remove the mask and show the
        // whole window.
        setMask(QRegion(0, 0, 1, 1));
        return;
    }
    const QPointF c = centreOf(*this);
    const QPainterPath outline = ClothMeshRenderer::outlinePath(points, kCols, kRows);
    // Each part is a region of its own: overlapping parts must add up, never cancel out.
    QList<QPainterPath> parts{outline};
    // At most two sheets behind the cloth: a bundle of 2 gets one, at (7, 4); a bundle of 5 gets
    // two, the second at (14, 8).
    for (int k = 1; k <= std::min(m_dragger.bundleCount() - 1, 2); ++k)
        parts << outline.translated(7 * k, 4 * k);
    const QPointF apex = apexOf(points, c);
    QPainterPath hanger;
    hanger.addPolygon(QPolygonF{points[0], apex, points[kCols - 1], points[0]});
    // The hook: its stem from the apex and its curl over the pointer.
    hanger.addRect(QRectF(QPointF(c.x() - 1.5, std::min(apex.y(), c.y())), QPointF(c.x() + 1.5, std::max(apex.y(), c.y()))));
    // One pixel larger on each side than the box paintEvent draws the curl in.
    hanger.addEllipse(QRectF(c.x() - 9, c.y() - 5, 10, 10));
    hanger.setFillRule(Qt::WindingFill);
    parts << hanger;
    QRegion region;
    if (m_dragger.bundleCount() >= 2)
        region += badgeRect(c).toAlignedRect();
    for (const QPainterPath& part : std::as_const(parts))
        for (const QPolygonF& polygon : part.toFillPolygons())
            region += QRegion(polygon.toPolygon(), Qt::WindingFill);
    // The hanger's strokes reach a little beyond the outline.
    region += region.translated(0, -2) + region.translated(0, 2) + region.translated(-2, 0) + region.translated(2, 0);
    setMask(region);
}

void FloatingClothView::refresh() {
    updateShape();
    update();
}

void FloatingClothView::paintEvent(QPaintEvent*) {
    const QList<QPointF>& points = m_dragger.meshPoints();
    const QImage& image = m_dragger.image();
    if (points.size() != ClothSimulation::kParticles || image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c = centreOf(*this);
    const int count = m_dragger.bundleCount();

    if (count > 1) {
        const QPainterPath outline = ClothMeshRenderer::outlinePath(points, kCols, kRows);
        // The farthest sheet comes first, so nearer ones and then the cloth itself cover it.
        for (int k = std::min(count - 1, 2); k >= 1; --k) {
            p.save();
            p.translate(7 * k, 4 * k);
            p.fillPath(outline, QColor(255, 255, 255, int(0.22 * 255)));
            p.setPen(QPen(QColor(255, 255, 255, int(0.45 * 255)), 1));
            p.drawPath(outline);
            p.restore();
        }
    }

    const QSizeF cloth = m_dragger.clothSize();
    ClothMeshRenderer::draw(p, points, cloth.width(), cloth.height(), image, &m_cache);

    // The hanger: a bar along the cloth's top edge, a triangle up to the apex and the hook.
    const QPointF p0 = points[0];
    const QPointF p6 = points[kCols - 1];
    const QPointF apex = apexOf(points, c);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kHangerGrey, 5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    p.drawLine(p0, p6);
    p.setPen(QPen(kHangerGrey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{p0, apex, p6});
    QPainterPath hook(apex);
    hook.lineTo(c);
    const QRectF hookBox(c.x() - 8, c.y() - 4, 8, 8);
    // Up over the top from the right: 140 degrees counter-clockwise on screen.
    hook.arcTo(hookBox, 0, 140);
    p.setPen(QPen(QColor(255, 255, 255, int(0.85 * 255)), 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    p.drawPath(hook);

    if (count >= 2) {
        const QRectF badge = badgeRect(c);
        p.setPen(QPen(QColor(255, 255, 255, int(0.8 * 255)), 1));
        p.setBrush(QColor::fromRgbF(0.52f, 0.24f, 0.92f));
        p.drawRoundedRect(badge, 9, 9);
        p.setFont(uiFont(p.font(), 10, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("×%1").arg(count));
    }
}

} // namespace kelvane
