#pragma once

namespace kelvane {

// How the views should animate the change being published: a spring (response and damping
// fraction, no blend) or an ease-in-out curve of a duration.
struct RackAnimation {
    enum class Curve { spring, easeInOut };

    Curve curve = Curve::spring;
    double response = 0;        // spring, seconds
    double dampingFraction = 0; // spring
    double duration = 0;        // ease-in-out, seconds

    static RackAnimation spring(double response, double dampingFraction) {
        return {Curve::spring, response, dampingFraction, 0};
    }
    static RackAnimation easeInOut(double duration) { return {Curve::easeInOut, 0, 0, duration}; }

    friend bool operator==(const RackAnimation&, const RackAnimation&) = default;
};

} // namespace kelvane
