/*
 * Joins the drag-out flag with the rack manager's own test, which is skipped while a drag-out
 * runs.
 */
#include "ui/shell/RackDrops.h"

#include "core/rack/PhotoRackManager.h"

namespace kelvane {

bool acceptsRackDrop(const QMimeData& data, bool dragOutRunning) {
    return !dragOutRunning && PhotoRackManager::canAcceptPasteboard(data);
}

} // namespace kelvane
