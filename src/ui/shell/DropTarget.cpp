/*
 * Answers drags and drops for a widget: enter() checks the data on entry and on each move, drop()
 * hands it to take, and both settle on a copy through acceptAsCopy(). Hovering goes through
 * setHovering(), which reports changes only.
 */
#include "ui/shell/DropTarget.h"

#include <QDropEvent>

namespace kelvane {

bool acceptAsCopy(QDropEvent* event) {
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void DropTarget::enter(QDragMoveEvent* event) {
    if (!canAccept || !event->mimeData() || !canAccept(*event->mimeData()) || !acceptAsCopy(event)) {
        event->ignore();
        setHovering(false);
        return;
    }
    setHovering(true);
}

void DropTarget::leave() {
    setHovering(false);
}

std::optional<bool> DropTarget::drop(QDropEvent* event) {
    setHovering(false);
    // The copy action is checked before take runs, so data from a source offering none is not
    // used.
    if (!take || !event->mimeData() || !(event->possibleActions() & Qt::CopyAction))
        return std::nullopt;
    const bool used = take(*event->mimeData());
    if (used)
        acceptAsCopy(event);
    else
        event->ignore();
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
