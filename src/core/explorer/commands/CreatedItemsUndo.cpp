#include "core/explorer/commands/CreatedItemsUndo.h"

#include "core/explorer/commands/ExplorerUndoRedoManager.h"

#include <memory>

namespace kelvane {

void recordCreatedItems(ExplorerUndoRedoManager& manager, FileOps& fileOps, const QString& title,
                        const QList<CreatedItem>& items,
                        std::function<QList<CreatedItem>(const QList<CreatedItem>&)> remake,
                        std::function<void()> afterUndo, std::function<void()> afterRedo) {
    // Shared by both closures: what a redo makes is what the next undo removes.
    auto created = std::make_shared<QList<CreatedItem>>(items);
    manager.record(
        title,
        [created, &fileOps, afterUndo = std::move(afterUndo)] {
            for (const CreatedItem& item : *created) {
                if (item.identity && fileOps.identity(item.path) == item.identity)
                    fileOps.moveToTrash(item.path);
            }
            afterUndo();
        },
        [created, remake = std::move(remake), afterRedo = std::move(afterRedo)] {
            *created = remake(*created);
            afterRedo();
        });
}

} // namespace kelvane
