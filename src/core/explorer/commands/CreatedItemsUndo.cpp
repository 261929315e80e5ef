#include "core/explorer/commands/CreatedItemsUndo.h"

#include "core/common/JobRunner.h"
#include "core/explorer/commands/ExplorerUndoRedoManager.h"

#include <QPointer>

#include <memory>

namespace kelvane {

void recordCreatedItems(ExplorerUndoRedoManager& manager, FileOps& fileOps, const QString& title,
                        const QList<CreatedItem>& items, QObject* receiver, Remake remake,
                        std::function<void(int notTrashed)> afterUndo, std::function<void()> afterRedo) {
    // Shared by both closures: what a redo makes is what the next undo removes. Only a redo's
    // result writes it, on the UI thread, and jobs of one kind never overlap, so an undo queued
    // behind a redo reads what that redo made.
    auto created = std::make_shared<QList<CreatedItem>>(items);
    QPointer<QObject> target(receiver);
    manager.record(
        title,
        [created, &fileOps, target, afterUndo = std::move(afterUndo)] {
            if (!target)
                return;
            JobRunner::shared().start(
                ExplorerUndoRedoManager::kStepJobs, target.data(),
                [created, &fileOps](JobControl&) {
                    int notTrashed = 0;
                    for (const CreatedItem& item : *created) {
                        if (item.identity && fileOps.identity(item.path) == item.identity &&
                            !fileOps.moveToTrash(item.path))
                            ++notTrashed;
                    }
                    return notTrashed;
                },
                afterUndo);
        },
        [created, target, remake = std::move(remake), afterRedo = std::move(afterRedo)] {
            if (!target)
                return;
            JobRunner::shared().start(
                ExplorerUndoRedoManager::kStepJobs, target.data(),
                [created, remake](JobControl& control) { return remake(*created, control); },
                [created, afterRedo](const QList<CreatedItem>& made) {
                    *created = made;
                    afterRedo();
                });
        });
}

} // namespace kelvane
