/*
 * Announces the hover flag only when it really changes, and turns down a drop during a drag out of
 * the rack before the rack is even asked.
 */
#include "core/rack/RackDropState.h"

#include "core/rack/PhotoRackManager.h"

namespace kelvane {

void RackDropState::setTargeted(bool targeted) {
    if (targeted == m_isTargeted)
        return;
    m_isTargeted = targeted;
    emit isTargetedChanged();
}

bool RackDropState::accepts(const PhotoRackManager& rack, const QMimeData& data) {
    return rack.canAcceptPasteboard(data);
}

bool RackDropState::performDrop(PhotoRackManager& rack, const QMimeData& data, bool isDraggingOut) {
    return !isDraggingOut && rack.handlePasteboardDrop(data);
}

} // namespace kelvane
