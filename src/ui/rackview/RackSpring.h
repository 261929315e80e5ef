#pragma once

#include "core/rack/RackAnimation.h"
#include "core/rack/cloth/FrameTicker.h"

#include <functional>
#include <memory>

namespace kelvane {

// One animated value of the rack: follows its target as a damped spring (response, damping
// fraction) or along an ease-in-out curve, calling `changed` every frame while it moves.
class RackSpring {
public:
    explicit RackSpring(double value = 0, std::unique_ptr<FrameTicker> ticker = FrameTicker::create());

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isMoving() const { return m_ticker->isRunning(); }

    // Moves towards `target` with `animation`; none jumps there.
    void animateTo(double target, const std::optional<RackAnimation>& animation);
    void jumpTo(double value);

    std::function<void()> changed;

    // Animations off: every change jumps (tests and benchmarks).
    static inline bool enabled = true;

private:
    void tick();

    std::unique_ptr<FrameTicker> m_ticker;
    RackAnimation m_animation;
    double m_value = 0;
    double m_velocity = 0;
    double m_target = 0;
    double m_from = 0;
    double m_elapsed = 0;
};

} // namespace kelvane
