#pragma once

#include "platform/FileOps.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace kelvane {

class ExplorerUndoRedoManager;
class JobControl;

// An item an explorer command made at `path` from `source`, with the identity it had then.
struct CreatedItem {
    QString source;
    QString path;
    std::optional<FileIdentity> identity;
};

// Makes the items of a step again; stops between two items, leaving none half made, once the
// job is cancelled.
using Remake = std::function<QList<CreatedItem>(const QList<CreatedItem>&, JobControl&)>;

// Records one undo step over the items a command made. Undo moves to the Trash, rather than
// deleting, only those that are still the very items made: whatever was put at their paths since
// stays, and so does an item edited since, should the user still want it. Redo passes the list to
// `remake` and keeps what it returns, so that the next undo follows the items made then (an item
// with no identity is never touched). Both run as jobs of the undo manager's one kind, delivered
// to `receiver`, so that steps undone and redone in a row run in that order; `afterUndo` (given
// how many of the items the Trash refused, which stay) and `afterRedo` run on the UI thread once
// the files have changed.
void recordCreatedItems(ExplorerUndoRedoManager& manager, FileOps& fileOps, const QString& title,
                        const QList<CreatedItem>& items, QObject* receiver, Remake remake,
                        std::function<void(int notTrashed)> afterUndo, std::function<void()> afterRedo);

} // namespace kelvane
