/*
 * Draws one hanger with its cloth, as an object painted through a caller's painter rather than a
 * widget. An update stores the item and its state, hands state changes to the motion, which
 * supplies inspect, drag and swing values, and feeds the mesh its image and size. One transform is
 * built from those three values and serves both painting and bounds, so the two agree. Cloth
 * movement, motion and new inputs all surface as the same changed signal, on which the owner can
 * repaint.
 */
#include "ui/rackview/DenseHangingClothesItem.h"

#include "ui/controls/Typography.h"
#include "ui/rackview/HangerShapes.h"
#include "ui/rackview/RackGeometry.h"
#include "ui/rackview/RackIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

namespace kelvane {

namespace {
constexpr double kMidX = DenseHangingClothesItem::kWidth / 2;
constexpr double kClothTop = 20; // below hook and hanger, pulled up 2 points
// Degrees of turn at rest; the cloth then shows about 42 percent of its width (cos 65), before
// perspective.
constexpr double kIdleAngle = 65;
} // namespace

DenseHangingClothesItem::DenseHangingClothesItem(const RackPhotoItem& item, std::unique_ptr<HangingCloth> cloth,
                                                 QObject* parent)
    : QObject(parent), m_item(item), m_cloth(std::move(cloth)), m_mesh(*m_cloth) {
    // The smart pointer still owns the cloth: members are destroyed before the QObject base
    // deletes its children, so the cloth has left the child list by then and is not deleted twice.
    m_cloth->setParent(this);
    connect(m_cloth.get(), &HangingCloth::pointsChanged, this, &DenseHangingClothesItem::changed);
    connect(&m_motion, &HangerItemMotion::changed, this, &DenseHangingClothesItem::changed);
}

void DenseHangingClothesItem::update(const RackPhotoItem& item, int index, State state,
                                     const std::optional<RackAnimation>& animation) {
    m_item = item;
    m_index = index;
    // Compared with the old state, so m_state may be overwritten only after both checks. An
    // invalid canvas size stands for a mesh without inputs yet, and then the motion is told the
    // state even if it equals the default.
    if (state.inspected != m_state.inspected || !m_mesh.canvasSize().isValid())
        m_motion.setInspected(state.inspected, animation);
    if (state.dragged != m_state.dragged)
        m_motion.setDragged(state.dragged, animation);
    m_state = state;
    refreshMesh();
}

// Pushes the current item, size and flags to the mesh and emits changed even when none of them
// differ.
void DenseHangingClothesItem::refreshMesh() {
    const QSizeF size = clothSize();
    m_mesh.setInputs(m_item.image, size.width(), size.height(), m_state.inspected, m_motion.isCopiedPulse(),
                     m_state.selected);
    emit changed();
}

// Tilts the item by 10 degrees and sets the copied flag, then reverses both after 300 ms. The mesh
// is refreshed each time because it receives the flag as an input.
void DenseHangingClothesItem::pulseCopied() {
    m_motion.setCopiedPulse(true);
    m_motion.setSwingAngle(10, RackAnimation::spring(0.18, 0.55));
    refreshMesh();
    // With this object as context, the timer does nothing once the item is destroyed.
    QTimer::singleShot(300, this, [this] {
        m_motion.setCopiedPulse(false);
        m_motion.setSwingAngle(0, RackAnimation::easeInOut(0.35));
        refreshMesh();
    });
}

void DenseHangingClothesItem::swingAfterDrag() {
    // settledBounds() reserves room for this same 18 degrees; change the two together.
    m_motion.setSwingAngle(18, RackAnimation::spring(0.24, 0.34));
    QTimer::singleShot(250, this, [this] { m_motion.setSwingAngle(0, RackAnimation::spring(0.65, 0.45)); });
}

void DenseHangingClothesItem::setOrigin(QPointF origin) {
    if (origin == m_origin)
        return;
    m_origin = origin;
    emit changed();
}

QSizeF DenseHangingClothesItem::clothSize() const {
    return RackGeometry::clothSize(m_item.pictureSize(), m_state.inspected);
}

// Uses the layout height, which does not depend on the inspected state, so inspecting an item
// leaves its frame unchanged.
QRectF DenseHangingClothesItem::frame() const {
    return {m_origin, QSizeF(kWidth, kHookAndHanger + RackGeometry::clothLayoutHeight(m_item.pictureSize()))};
}

// Dragged beats inspected, and both beat the resting order, where earlier items lie on top: index
// 0 gives 200, index 3 gives 197.
int DenseHangingClothesItem::zIndex() const {
    if (m_state.dragged)
        return 9999;
    if (m_state.inspected)
        return 1500;
    return 200 - m_index;
}

QTransform DenseHangingClothesItem::itemTransform() const {
    return itemTransform(m_motion.inspectProgress(), m_motion.dragProgress(), m_motion.swingAngle());
}

// Here p is the inspect progress and d the drag progress, each 0 to 1 at its ends. The leftmost
// factor applies first: turn, swing, scale, then the move to the origin.
QTransform DenseHangingClothesItem::itemTransform(double p, double d, double swingAngle) const {
    const double cy = frame().height() / 2;
    // Turned about the leading edge and the vertical axis while idle.
    QTransform turn;
    // Full turn at p = 0, flat at p = 1. QTransform adds perspective to a turn about the y axis,
    // and the shift by cy centres that on the item's middle height.
    turn.rotate(kIdleAngle * (1 - p), Qt::YAxis);
    const QTransform rotate3d = QTransform::fromTranslate(0, -cy) * turn * QTransform::fromTranslate(0, cy);
    QTransform swingTurn;
    swingTurn.rotate(swingAngle);
    // Swings about the top centre, where the hook is, instead of the item's own corner.
    const QTransform swing = QTransform::fromTranslate(-kMidX, 0) * swingTurn * QTransform::fromTranslate(kMidX, 0);
    // Blends towards 1.25 as the drag progresses: inspected gives 1.15, half dragged from there
    // 1.2, fully dragged 1.25 whatever p is.
    const double scale = (1 + 0.15 * p) * (1 - d) + 1.25 * d;
    const QTransform grow = QTransform::fromTranslate(-kMidX, -cy) * QTransform::fromScale(scale, scale) *
                            QTransform::fromTranslate(kMidX, cy);
    // Inspecting raises the item by 8 points; dragging takes that lift away again.
    const QTransform lift = QTransform::fromTranslate(m_origin.x(), m_origin.y() - 8 * p * (1 - d));
    return rotate3d * swing * grow * lift;
}

// In item coordinates before the transform: the mesh canvas with 24 points to the sides and 36
// below it, joined with the layout frame.
QRectF DenseHangingClothesItem::localBounds() const {
    const QSizeF size = m_mesh.canvasSize();
    const QRectF local(kMidX - size.width() / 2 - 24, -4, size.width() + 48, kClothTop + size.height() + 40);
    return local.united(QRectF(0, 0, kWidth, frame().height()));
}

QRectF DenseHangingClothesItem::paintBounds() const {
    return itemTransform().mapRect(localBounds());
}

// Bounds at the end of the animations rather than at the current frame, so they hold steady while
// the motion runs.
QRectF DenseHangingClothesItem::settledBounds() const {
    const QRectF upright = itemTransform(m_state.inspected ? 1 : 0, m_state.dragged ? 1 : 0, 0).mapRect(localBounds());
    // Room for the swing after a copy or a drag.
    return upright.united(itemTransform(m_state.inspected ? 1 : 0, m_state.dragged ? 1 : 0, 18).mapRect(localBounds()));
}

void DenseHangingClothesItem::paintHook(QPainter& painter) const {
    const QRectF hookBox(kMidX - 5, 2, 10, 10);
    QLinearGradient shade(hookBox.topLeft(), hookBox.bottomLeft());
    shade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.85f));
    shade.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.4f));
    QPen pen(QBrush(shade), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(HangerHookShape::path(hookBox), pen);
    if (m_item.isPinned)
        RackIcons::paint(painter, RackIcons::Glyph::pin, QRectF(kMidX - 9 - 4, 5, 8, 8), QColor(255, 149, 0));
    if (m_state.selected)
        RackIcons::paint(painter, RackIcons::Glyph::checkmarkCircle, QRectF(kMidX + 9 - 4.5, 4.5, 9, 9),
                         QColor::fromRgbF(0.35f, 0.85f, 1.0f));
}

void DenseHangingClothesItem::paintHanger(QPainter& painter) const {
    const QRectF hangerBox(0, 10, kWidth, 12);
    QLinearGradient shade(hangerBox.topLeft(), hangerBox.bottomLeft());
    shade.setColorAt(0, QColor::fromRgbF(0.38f, 0.38f, 0.38f));
    shade.setColorAt(1, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    const QPainterPath hanger = HangerShape::path(hangerBox);
    // A copy one point lower, painted first, serves as the hanger's shadow.
    painter.fillPath(hanger.translated(0, 1), QColor::fromRgbF(0, 0, 0, 0.3f));
    painter.fillPath(hanger, shade);
    // The bar is centred on y = 20, which is kClothTop, so the cloth painted later hangs from it.
    painter.fillRect(QRectF(2, 16 + 4 - 0.6, 30, 1.2), QColor::fromRgbF(0.26f, 0.26f, 0.26f));
}

// The source app must be set, as it is dereferenced without a check; paint() tests it first. Font
// and pen stay changed until the caller restores the painter.
void DenseHangingClothesItem::paintBadge(QPainter& painter, double clothHeight) const {
    const QFont font = uiFont(painter.font(), 8.5, QFont::DemiBold);
    painter.setFont(font);
    const QString text = *m_item.sourceApp;
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
    // Starts 6 points above the cloth's lower edge, so the badge overlaps it.
    const QRectF badge(kMidX - size.width() / 2, kClothTop + clothHeight - 6, size.width(), size.height());
    QPainterPath capsule;
    capsule.addRoundedRect(badge, size.height() / 2, size.height() / 2);
    painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.72f));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.92f));
    painter.drawText(badge, Qt::AlignCenter, text);
}

void DenseHangingClothesItem::paint(QPainter& painter) {
    // The item fades out as the drag progresses and is skipped altogether once fully dragged.
    const double opacity = 1 - m_motion.dragProgress();
    if (opacity <= 0.001)
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    // Combined with the caller's transform, so everything below uses item coordinates with the
    // hook at the top.
    painter.setTransform(itemTransform(), true);

    paintHanger(painter);
    const QSizeF canvas = m_mesh.canvasSize();
    painter.save();
    // The canvas is centred under the hook whatever its width, so a larger inspected cloth grows
    // evenly to both sides.
    painter.translate(kMidX - canvas.width() / 2, kClothTop);
    m_mesh.paint(painter);
    painter.restore();
    // The hook stands in front of the hanger.
    paintHook(painter);
    if (m_state.inspected && !m_state.dragged && m_item.sourceApp && !m_item.sourceApp->isEmpty())
        paintBadge(painter, clothSize().height());
    painter.restore();
}

} // namespace kelvane
