#include "core/rack/wheel/WheelDragTracking.h"

namespace kelvane {

WheelDragTracking::Tick WheelDragTracking::tick(bool leftButtonDown, bool xDown, QPoint pointer) {
    const bool shown = m_wheel.isShown();
    if (leftButtonDown && (!shown || xDown)) {
        if (xDown) {
            if (shown)
                m_wheel.updateCursor(pointer);
            else
                m_wheel.show(pointer);
        }
        return {};
    }
    // The button went up, or X was let go while the wheel shows.
    const std::optional<QString> choice = shown ? m_wheel.selectedFormat() : std::nullopt;
    if (shown)
        m_wheel.hide();
    if (!choice && leftButtonDown)
        return {};
    return {true, choice};
}

} // namespace kelvane
