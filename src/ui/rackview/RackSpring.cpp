/*
 * Moves one value towards its target in fixed steps of 1/60 second per tick, whatever time really
 * passed. `animateTo` sets the course, `tick` advances it and stops the ticker on arrival, and
 * `jumpTo` ends the motion at once.
 */
#include "ui/rackview/RackSpring.h"

#include <QEasingCurve>

#include <cmath>
#include <numbers>

namespace kelvane {

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr double kRestDistance = 0.001;
} // namespace

RackSpring::RackSpring(double value, std::unique_ptr<FrameTicker> ticker)
    : m_ticker(std::move(ticker)), m_value(value), m_target(value) {}

void RackSpring::jumpTo(double value) {
    m_ticker->stop();
    m_value = m_target = value;
    m_velocity = 0;
    if (changed)
        changed();
}

void RackSpring::animateTo(double target, const std::optional<RackAnimation>& animation) {
    // Asking again for the current target must not restart the easing from its beginning.
    if (target == m_target && (isMoving() || m_value == target))
        return;
    if (!enabled || !animation) {
        jumpTo(target);
        return;
    }
    m_animation = *animation;
    m_target = target;
    // The velocity is kept on purpose of continuity, so a spring given a new target in flight
    // carries its speed over.
    m_from = m_value;
    m_elapsed = 0;
    m_ticker->start([this] { tick(); });
}

void RackSpring::tick() {
    m_elapsed += kFrame;
    if (m_animation.curve == RackAnimation::Curve::easeInOut) {
        const double t = m_animation.duration > 0 ? std::min(m_elapsed / m_animation.duration, 1.0) : 1.0;
        m_value = m_from + (m_target - m_from) * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t);
        if (t >= 1)
            m_ticker->stop();
    } else {
        // A damped harmonic oscillator whose period is the response.
        const double response = std::max(m_animation.response, 0.01);
        // A response of 0.5 gives omega 12.6 and stiffness 158; a damping fraction of 1 then gives
        // damping 25.1, which is critical.
        const double omega = 2 * std::numbers::pi / response;
        const double stiffness = omega * omega;
        const double damping = 2 * m_animation.dampingFraction * omega;
        for (int i = 0; i < 4; ++i) {
            const double h = kFrame / 4;
            const double accel = -stiffness * (m_value - m_target) - damping * m_velocity;
            m_velocity += accel * h;
            m_value += m_velocity * h;
        }
        // Both limits are needed, since a swinging spring passes its target at full speed.
        if (std::abs(m_value - m_target) < kRestDistance && std::abs(m_velocity) < kRestDistance * 10) {
            m_value = m_target;
            m_velocity = 0;
            m_ticker->stop();
        }
    }
    if (changed)
        changed();
}

} // namespace kelvane
