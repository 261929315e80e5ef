#pragma once

#include "core/batchtools/PowerRenamePlan.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

namespace kelvane {

class FileOps;
class FinderExplorerViewModel;
class PowerRenameState;

// What one batch did.
struct BatchRenameResult {
    // Items whose name was to change (refused ones included), those renamed, those that failed.
    int changing = 0;
    int renamed = 0;
    int failed = 0;
    // (old path, new path) of every move, in the order made.
    QList<QPair<QString, QString>> moves;
    // Every target where it is now, in list order.
    QStringList finalURLs;

    // "Renamed N items successfully", or "Renamed N of M items (K failed)".
    QString statusMessage() const;
};

// Moves the items of a plan. A folder's own children among the targets are moved first (deepest
// path first), so every source still exists when its turn comes; a child's final location is
// given under its folder's new name. Nothing is ever replaced. `log` takes one line per failure.
BatchRenameResult runBatchRename(const QList<PowerRenamePlanItem>& items, FileOps& fileOps,
                                 const std::function<void(const QString&)>& log);

// The power rename over the explorer: names for the preview and the batch itself, with one
// undoable step on the explorer's undo manager. Main thread only.
class PowerRenameService {
public:
    PowerRenameService(FinderExplorerViewModel& explorer, PowerRenameState& state);

    static PowerRenameService& shared();

    // The context of one computation: one moment, the chosen date pattern.
    PowerRenameContext context() const;
    // The names the batch would give the explorer's targets now.
    QList<PowerRenamePlanItem> previewItems() const;
    // Renames the targets, records the undo step, reloads the explorer and selects the results.
    BatchRenameResult executeBatchRename();

private:
    FinderExplorerViewModel& m_explorer;
    PowerRenameState& m_state;
};

} // namespace kelvane
