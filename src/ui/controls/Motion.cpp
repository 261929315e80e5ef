#include "ui/controls/Motion.h"

#include <atomic>

namespace kelvane::motion {

namespace {
std::atomic<bool> g_enabled{true};
}

bool enabled() {
    return g_enabled.load();
}

void setEnabled(bool on) {
    g_enabled.store(on);
}

QEasingCurve springCurve(double dampingFraction) {
    // An underdamped spring overshoots a little; OutBack's overshoot shrinks as damping grows.
    if (dampingFraction >= 1.0)
        return QEasingCurve(QEasingCurve::OutCubic);
    QEasingCurve curve(QEasingCurve::OutBack);
    curve.setOvershoot(1.70158 * (1.0 - dampingFraction));
    return curve;
}

int springMs(double response) {
    // A spring settles after about one and a half responses.
    return enabled() ? int(response * 1500) : 0;
}

} // namespace kelvane::motion
