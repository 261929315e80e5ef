/*
 * Turns each enter or leave report into an immediate flag and one delayed step, whose handle is
 * kept so that the next report can cancel it.
 */
#include "ui/explorer/frame/TitleHoverState.h"

namespace kelvane {

TitleHoverState::TitleHoverState(StepScheduler scheduler, QObject* parent)
    : QObject(parent), m_scheduler(std::move(scheduler)) {}

TitleHoverState::~TitleHoverState() = default;

void TitleHoverState::setTitleHovering(bool hovering) {
    // Both steps are cancelled even when the value is unchanged, so a repeated report restarts the
    // wait: enter at 0 ms and again at 200 ms expands at 500 ms, not 300.
    if (m_expand)
        m_expand->cancel();
    if (m_collapse)
        m_collapse->cancel();
    if (m_hovering != hovering) {
        m_hovering = hovering;
        emit hoveringChanged(hovering);
    }
    auto step = m_scheduler(hovering ? kExpandDelayMs : kCollapseDelayMs, [this, hovering] { setExpanded(hovering); });
    (hovering ? m_expand : m_collapse) = std::move(step);
}

void TitleHoverState::setExpanded(bool value) {
    if (m_expanded == value)
        return;
    m_expanded = value;
    emit expandedChanged(value);
}

} // namespace kelvane
