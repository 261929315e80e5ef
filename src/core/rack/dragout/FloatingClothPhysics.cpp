/*
 * Swings a dragged cloth as a damped pendulum driven by the pointer's acceleration. reset belongs
 * before the first step of a drag, since step works from the position, velocity and time left by
 * the previous call; pin then turns the current angle into bar positions.
 */
#include "core/rack/dragout/FloatingClothPhysics.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

QSizeF FloatingClothPhysics::fitCloth(QSizeF image, QSizeF previous) {
    if (image.width() <= 0 || image.height() <= 0)
        return previous;
    // The smaller ratio wins: 336 x 263 gives 0.5 and a cloth of 168 x 131.5. Images smaller than
    // the box are enlarged.
    const double s = std::min(168.0 / image.width(), 263.0 / image.height());
    return image * s;
}

void FloatingClothPhysics::reset(QPointF p, double now) {
    m_prevPos = p;
    m_prevVel = QPointF();
    m_theta = 0;
    m_omega = 0;
    m_lastTick = now;
}

double FloatingClothPhysics::step(QPointF p, double now) {
    // The clamp avoids dividing by zero for equal times and keeps a long pause from becoming one
    // huge step.
    const double dt = std::clamp(now - m_lastTick, 1.0 / 240, 1.0 / 30);
    m_lastTick = now;
    const QPointF raw = (p - m_prevPos) / dt;
    m_prevPos = p;
    const QPointF v = 0.65 * raw + 0.35 * m_prevVel;
    QPointF a = (v - m_prevVel) * 0.7 / dt;
    a.setX(std::clamp(a.x(), -60000.0, 60000.0));
    a.setY(std::clamp(a.y(), -60000.0, 60000.0));
    m_prevVel = v;
    const double h = dt / 4;
    for (int i = 0; i < 4; ++i) {
        // From rest, a pointer speeding up to the right makes theta negative, so the cloth trails
        // to the left.
        m_omega += h * ((std::sin(m_theta) * (-kGravity - a.y()) - std::cos(m_theta) * a.x()) / kPendulumLength -
                        2 * m_omega);
        m_theta += h * m_omega;
    }
    return dt;
}

QPointF FloatingClothPhysics::pin(int index, QPointF p, double clothWidth) const {
    const double x = (index / 6.0 - 0.5) * clothWidth;
    const double y = -kHangerDrop;
    const double c = std::cos(m_theta);
    const double s = std::sin(m_theta);
    return p + QPointF(x * c - y * s, x * s + y * c);
}

QRectF dragKeepOpenZone(const QRectF& panelFrame) {
    const QRectF card(panelFrame.x() + 96, panelFrame.y(), std::max(panelFrame.width() - 192, 0.0),
                      std::max(panelFrame.height() - 120, 0.0));
    return card.adjusted(-55, -55, 55, 55);
}

bool isOverDragTarget(const QPointF& point, const QRectF& frame) {
    // Null is tested first because growing such a frame would give it a 28 x 28 area.
    return !frame.isNull() && frame.adjusted(-14, -14, 14, 14).contains(point);
}

} // namespace kelvane
