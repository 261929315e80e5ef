#pragma once

#include "platform/FileOps.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace kelvane {

class ExplorerUndoRedoManager;

// An item an explorer command made at `path` from `source`, with the identity it had then.
struct CreatedItem {
    QString source;
    QString path;
    std::optional<FileIdentity> identity;
};

// Where the undo and redo of a command run: as jobs of the command's own kind, so they wait for
// it and for each other, delivered to `receiver`.
struct CreatedItemsJobs {
    QString kind;
    QObject* receiver = nullptr;
};

// Records one undo step over the items a command made. Undo moves to the Trash, rather than
// deleting, only those that are still the very items made: whatever was put at their paths since
// stays. Redo passes the list to `remake` and keeps what it returns, so that the next undo follows
// the items made then (an item with no identity is never touched). Both run as jobs off the UI
// thread; `afterUndo` and `afterRedo` run on it once the files have changed.
void recordCreatedItems(ExplorerUndoRedoManager& manager, FileOps& fileOps, const QString& title,
                        const QList<CreatedItem>& items, const CreatedItemsJobs& jobs,
                        std::function<QList<CreatedItem>(const QList<CreatedItem>&)> remake,
                        std::function<void()> afterUndo, std::function<void()> afterRedo);

} // namespace kelvane
