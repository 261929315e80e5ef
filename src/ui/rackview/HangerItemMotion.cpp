/*
 * Joins three springs and a flag into one changed signal, so a listener needs a single connection
 * to follow swing, inspection, drag and copied pulse.
 */
#include "ui/rackview/HangerItemMotion.h"

namespace kelvane {

HangerItemMotion::HangerItemMotion(QObject* parent) : QObject(parent) {
    for (RackSpring* spring : {&m_swing, &m_inspect, &m_drag})
        spring->changed = [this] { emit changed(); };
}

void HangerItemMotion::setSwingAngle(double degrees, const std::optional<RackAnimation>& animation) {
    m_swing.animateTo(degrees, animation);
}

void HangerItemMotion::setCopiedPulse(bool pulse) {
    if (pulse == m_isCopiedPulse)
        return;
    m_isCopiedPulse = pulse;
    emit changed();
}

void HangerItemMotion::setInspected(bool inspected, const std::optional<RackAnimation>& animation) {
    m_inspect.animateTo(inspected ? 1 : 0, animation);
}

// The spring's target is 1 while dragged and 0 otherwise, so dragProgress gives a share of the
// effect, not a scale factor.
void HangerItemMotion::setDragged(bool dragged, const std::optional<RackAnimation>& animation) {
    m_drag.animateTo(dragged ? 1 : 0, animation);
}

} // namespace kelvane
