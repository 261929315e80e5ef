#include "core/rack/RackDropState.h"

#include "core/rack/PhotoRackManager.h"
#include "platform/Pasteboard.h"

#include <QFileInfo>
#include <QMimeData>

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
    if (isDraggingOut)
        return false;
    bool taken = false;
    // Only files that are really there: a stale or remote URL falls through to the image data.
    for (const QUrl& url : MimeContents::fileUrls(data)) {
        if (!QFileInfo::exists(url.toLocalFile()))
            continue;
        rack.addDroppedItem(url);
        taken = true;
    }
    if (taken)
        return true;
    return rack.addDroppedImage(data);
}

} // namespace kelvane
