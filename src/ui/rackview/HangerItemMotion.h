#pragma once

#include "ui/rackview/RackSpring.h"

#include <QObject>

namespace kelvane {

// The animation state of one hanger: its swing, whether the pointer rests on it, and the short
// green pulse after a copy. Inspecting is animated as one progress from idle (0) to facing (1).
class HangerItemMotion : public QObject {
    Q_OBJECT
public:
    explicit HangerItemMotion(QObject* parent = nullptr);

    double swingAngle() const { return m_swing.value(); }
    void setSwingAngle(double degrees, const std::optional<RackAnimation>& animation);

    bool isHovered() const { return m_isHovered; }
    void setHovered(bool hovered) { m_isHovered = hovered; }

    bool isCopiedPulse() const { return m_isCopiedPulse; }
    void setCopiedPulse(bool pulse);

    // 0 idle (turned sideways) to 1 inspected (facing, lifted, grown).
    double inspectProgress() const { return m_inspect.value(); }
    void setInspected(bool inspected, const std::optional<RackAnimation>& animation);

    // 1 normally, 1.25 while dragged; animated with the inspection.
    double dragProgress() const { return m_drag.value(); }
    void setDragged(bool dragged, const std::optional<RackAnimation>& animation);

signals:
    void changed();

private:
    RackSpring m_swing;
    RackSpring m_inspect;
    RackSpring m_drag;
    bool m_isHovered = false;
    bool m_isCopiedPulse = false;
};

} // namespace kelvane
