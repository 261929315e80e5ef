// Selection, pinning, reordering, removal with undo and the basket.
#include "core/rack/PhotoRackManager.h"

namespace kelvane {

namespace {
const RackAnimation kSelectionSpring = RackAnimation::spring(0.2, 0.75);
} // namespace

void PhotoRackManager::toggleSelection(const QUuid& id) {
    animated(kSelectionSpring, [&] {
        QSet<QUuid> ids = m_selectedIDs;
        if (!ids.remove(id))
            ids.insert(id);
        setSelectedIDs(ids);
    });
}

void PhotoRackManager::selectAll() {
    animated(kSelectionSpring, [&] {
        QSet<QUuid> ids;
        for (const RackPhotoItem& item : m_items)
            ids.insert(item.id);
        setSelectedIDs(ids);
    });
}

void PhotoRackManager::clearSelection() {
    animated(kSelectionSpring, [&] { setSelectedIDs({}); });
}

} // namespace kelvane
