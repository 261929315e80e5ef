#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace kelvane {

// The swing of the cloth that follows the pointer during a drag-out. Positions are screen points
// with y growing upward (gravity points down), so callers flip the toolkit's y once on the way in.
class FloatingClothPhysics {
public:
    static constexpr double kPendulumLength = 95;
    static constexpr double kGravity = 2600;
    static constexpr double kHangerDrop = 22;

    // The cloth for an image of `image` points: fitted into 168 x 263 keeping its proportions,
    // or `previous` when the image has no size.
    static QSizeF fitCloth(QSizeF image, QSizeF previous);

    // Starts hanging straight down at the pointer `p` at time `now` (seconds).
    void reset(QPointF p, double now);
    // One step at time `now` with the pointer at `p`: the pendulum under gravity with the
    // pointer's acceleration as an inertial force. Returns the time step used.
    double step(QPointF p, double now);

    // Top-row particle `index` (0 to 6) of a cloth `clothWidth` wide hanging from `p`: the hanger
    // bar 22 points below the pointer, tilted with the swing.
    QPointF pin(int index, QPointF p, double clothWidth) const;

    double theta() const { return m_theta; }
    double omega() const { return m_omega; }

private:
    double m_theta = 0;
    double m_omega = 0;
    QPointF m_prevPos;
    QPointF m_prevVel;
    double m_lastTick = 0;
};

// The popover's keep-open zone during a drag-out, from the panel's frame in the toolkit's
// coordinates (y down): the card (the panel less 96 points left and right and 120 at the
// bottom) grown by 55 points on every side.
QRectF dragKeepOpenZone(const QRectF& panelFrame);

// Whether `point` (panel content coordinates, y down) is over `frame` grown by 14 points; never
// for a null frame.
bool isOverDragTarget(const QPointF& point, const QRectF& frame);

} // namespace kelvane
