#include "core/explorer/commands/CreatedItemsUndo.h"

#include "core/common/JobRunner.h"
#include "core/explorer/commands/ExplorerUndoRedoManager.h"

#include <QPointer>

#include <memory>

namespace kelvane {

void recordCreatedItems(ExplorerUndoRedoManager& manager, FileOps& fileOps, const QString& title,
                        const QList<CreatedItem>& items, const CreatedItemsJobs& jobs,
                        std::function<QList<CreatedItem>(const QList<CreatedItem>&)> remake,
                        std::function<void()> afterUndo, std::function<void()> afterRedo) {
    // Shared by both closures: what a redo makes is what the next undo removes. Only a redo's
    // result writes it, on the UI thread, and jobs of one kind never overlap, so an undo queued
    // behind a redo reads what that redo made.
    auto created = std::make_shared<QList<CreatedItem>>(items);
    QPointer<QObject> receiver(jobs.receiver);
    const QString kind = jobs.kind;
    manager.record(
        title,
        [created, &fileOps, receiver, kind, afterUndo = std::move(afterUndo)] {
            if (!receiver)
                return;
            JobRunner::shared().start(
                kind, receiver.data(),
                [created, &fileOps](JobControl&) {
                    for (const CreatedItem& item : *created) {
                        if (item.identity && fileOps.identity(item.path) == item.identity)
                            fileOps.moveToTrash(item.path);
                    }
                },
                afterUndo);
        },
        [created, receiver, kind, remake = std::move(remake), afterRedo = std::move(afterRedo)] {
            if (!receiver)
                return;
            JobRunner::shared().start(
                kind, receiver.data(), [created, remake](JobControl&) { return remake(*created); },
                [created, afterRedo](const QList<CreatedItem>& made) {
                    *created = made;
                    afterRedo();
                });
        });
}

} // namespace kelvane
