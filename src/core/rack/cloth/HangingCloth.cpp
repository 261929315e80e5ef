/*
 * Runs one cloth from waking to sleep. configure builds and publishes the mesh, setActive picks
 * the damping and starts the ticker, and each tick steps the simulation, publishes the points and
 * decides whether to stop. Without a configured size the step does nothing, so the ticks count as
 * quiet and the ticker soon stops.
 */
#include "core/rack/cloth/HangingCloth.h"

#include "platform/Clock.h"

#include <cmath>

namespace kelvane {

namespace {
constexpr double kGravity = 1400;
constexpr double kActiveDamping = 0.97;
constexpr double kRestingDamping = 0.9;
constexpr double kQuietKinetic = 0.5;
constexpr int kQuietTicksToSleep = 20;
constexpr int kRestingTickLimit = 121;
constexpr double kActiveSeconds = 3;
} // namespace

HangingCloth::HangingCloth(const Clock& clock, std::unique_ptr<FrameTicker> ticker, QObject* parent)
    : QObject(parent), m_clock(clock), m_ticker(std::move(ticker)) {
    m_sim.gravity = {0, kGravity};
    m_sim.damping = 0.985;
}

HangingCloth::HangingCloth(QObject* parent) : HangingCloth(Clock::system(), FrameTicker::create(), parent) {}

HangingCloth::~HangingCloth() {
    // The tick callback captures this, so it is stopped before the members go.
    m_ticker->stop();
}

double HangingCloth::mediaTime() const {
    return m_clock.monotonicSeconds();
}

void HangingCloth::configure(double width, double height) {
    // Written as a negation so that NaN is refused too.
    if (!(width > 0) || !(height > 0))
        return;
    if (QSizeF(width, height) == m_size)
        return;
    m_size = QSizeF(width, height);
    const double dx = width / (ClothSimulation::kCols - 1);
    m_pins.clear();
    for (int j = 0; j < ClothSimulation::kCols; ++j)
        m_pins.append({kSideRoom + j * dx, 0});
    m_sim.buildMesh({kSideRoom, 0}, width, height);
    publish();
}

void HangingCloth::setActive(bool active) {
    // Only the change to active restarts the gust; a repeated call keeps its start time but still
    // resets the resting count.
    if (active && !m_isActive)
        m_activeSince = mediaTime();
    m_isActive = active;
    m_restingTicks = 0;
    m_sim.damping = active ? kActiveDamping : kRestingDamping;
    startTimerIfNeeded();
}

void HangingCloth::startTimerIfNeeded() {
    if (m_ticker->isRunning())
        return;
    m_quietTicks = 0;
    m_ticker->start([this] { tick(); });
}

void HangingCloth::tick() {
    // The wind below is 0 at t = 0, about 838 at 0.3 s and 0 from 1 s on.
    const double t = mediaTime() - m_activeSince;
    // A sideways gust that swings the cloth and dies away over the first second.
    const double wind = m_isActive ? std::sin(5 * t) * std::max(1 - t, 0.0) * 1200 : 0;
    m_sim.gravity = {wind, kGravity};
    m_sim.step(kTickSeconds, [this](int i) { return m_pins[i]; });
    publish();

    if (m_sim.kinetic() < kQuietKinetic)
        ++m_quietTicks;
    else
        m_quietTicks = 0;

    // An active cloth stops on the 21st quiet tick in a row, or once 3 seconds have passed even if
    // it still moves.
    if (m_isActive) {
        if (m_quietTicks > kQuietTicksToSleep || t > kActiveSeconds)
            m_ticker->stop();
        return;
    }
    // The count is tested before it is raised, so the 122nd resting tick is the last, about 2
    // seconds after the item became inactive.
    if (m_quietTicks > kQuietTicksToSleep || m_restingTicks >= kRestingTickLimit)
        m_ticker->stop();
    ++m_restingTicks;
}

void HangingCloth::publish() {
    QList<QPointF> points;
    points.reserve(m_sim.pos.size());
    for (const ClothVec& p : std::as_const(m_sim.pos))
        points.append(QPointF(p.x, p.y));
    m_points = std::move(points);
    emit pointsChanged();
}

} // namespace kelvane
