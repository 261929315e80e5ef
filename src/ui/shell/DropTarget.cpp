#include "ui/shell/DropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace kelvane {

void DropTarget::enter(QDragEnterEvent* event) {
    if (!canAccept || !event->mimeData() || !canAccept(*event->mimeData()))
        return;
    event->acceptProposedAction();
    setHovering(true);
}

void DropTarget::leave() {
    setHovering(false);
}

std::optional<bool> DropTarget::drop(QDropEvent* event) {
    setHovering(false);
    if (!take || !event->mimeData())
        return std::nullopt;
    const bool used = take(*event->mimeData());
    if (used)
        event->acceptProposedAction();
    return used;
}

void DropTarget::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    if (hoverChanged)
        hoverChanged(hovering);
}

} // namespace kelvane
