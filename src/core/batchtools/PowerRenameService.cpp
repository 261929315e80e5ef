/*
 * Carries out a batch rename, makes it undoable and points the explorer at the renamed files.
 * `previewItems` builds the plan from the current targets and options, and `executeBatchRename`
 * hands a newly built plan to `runBatchRename`, which moves the files and returns the moves made,
 * the counts and the final paths. The order of the moves matters throughout: children go before
 * their folders, undo runs the list in reverse, and the final paths are worked out by following
 * later folder moves.
 */
#include "core/batchtools/PowerRenameService.h"

#include "core/batchtools/PowerRenameState.h"
#include "core/common/ConsoleLine.h"
#include "core/common/JobRunner.h"
#include "core/common/PathNames.h"
#include "core/explorer/commands/ExplorerUndoRedoManager.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace kelvane {

namespace {

// The known causes have fixed texts; for other failures the detail from the file operation is used
// when there is one.
QString moveError(MoveResult result, const QString& detail) {
    switch (result) {
    case MoveResult::TargetExists:
        return QStringLiteral("An item with that name already exists");
    case MoveResult::SourceMissing:
        return QStringLiteral("The item no longer exists");
    case MoveResult::Moved:
        return {};
    case MoveResult::Failed:
    case MoveResult::Cancelled:
        break;
    }
    return detail.isEmpty() ? QStringLiteral("The item could not be moved") : detail;
}

qsizetype depth(const QString& path) {
    return path.count(QLatin1Char('/'));
}

// `path` with a moved folder's old prefix replaced by its new one.
QString underMovedFolders(QString path, const QList<QPair<QString, QString>>& moves) {
    // Later moves are shallower: the outermost folder's move is applied last.
    for (const auto& [from, to] : moves) {
        // The slash keeps a move of "/a/b" from touching "/a/bc". If "/a/b/c.txt" became
        // "/a/b/d.txt" and then "/a/b" became "/a/x", the file's path turns into "/a/x/d.txt".
        const QString prefix = from + QLatin1Char('/');
        if (path.startsWith(prefix))
            path = to + path.mid(from.size());
    }
    return path;
}

// Backwards means both the last pair first and the two paths swapped. A failed move is logged and
// the remaining pairs are still tried.
void moveAll(FileOps& fileOps, const QList<QPair<QString, QString>>& pairs, bool backwards) {
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto& [from, to] = pairs[backwards ? pairs.size() - 1 - i : i];
        QString error;
        const MoveResult result =
            backwards ? fileOps.moveNoReplace(to, from, &error) : fileOps.moveNoReplace(from, to, &error);
        if (result != MoveResult::Moved)
            printLine(QStringLiteral("PowerRename undo error on '%1': %2")
                          .arg(lastPathComponent(backwards ? to : from), moveError(result, error)));
    }
}

} // namespace

QString BatchRenameResult::statusMessage() const {
    if (failed > 0)
        return QStringLiteral("Renamed %1 of %2 items (%3 failed)").arg(renamed).arg(changing).arg(failed);
    return QStringLiteral("Renamed %1 items successfully").arg(renamed);
}

// Attempts the changed items one by one; a failure is counted and logged but does not stop the
// others. At the end `changing` equals `renamed` plus `failed`, and `finalURLs` has one path per
// item in the order of `items`, not in the order of the moves.
BatchRenameResult runBatchRename(const QList<PowerRenamePlanItem>& items, FileOps& fileOps,
                                 const std::function<void(const QString&)>& log) {
    BatchRenameResult result;
    QList<qsizetype> order(items.size());
    // Indices are sorted instead of the items, so results can be stored by list position.
    std::iota(order.begin(), order.end(), 0);
    // Deepest first, list order among equals: a child moves before its folder does.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return depth(items[a].originalURL) > depth(items[b].originalURL);
    });
    QList<QString> newPaths(items.size());
    for (const qsizetype i : order) {
        const PowerRenamePlanItem& item = items[i];
        // Unchanged, refused and failed items keep this path; only a successful move replaces it.
        newPaths[i] = item.originalURL;
        if (!item.isChanged)
            continue;
        ++result.changing;
        if (item.refusal) {
            ++result.failed;
            log(QStringLiteral("PowerRename error on '%1': %2").arg(item.originalName, *item.refusal));
            continue;
        }
        // The old parent folder is still valid here, because a folder in the batch is renamed only
        // after the items inside it.
        const QString destination = QDir(parentPath(item.originalURL)).filePath(item.newName);
        QString error;
        const MoveResult moved = fileOps.moveNoReplace(item.originalURL, destination, &error);
        if (moved != MoveResult::Moved) {
            ++result.failed;
            log(QStringLiteral("PowerRename error on '%1': %2")
                    .arg(item.originalName, moveError(moved, error)));
            continue;
        }
        ++result.renamed;
        result.moves.append({item.originalURL, destination});
        newPaths[i] = destination;
    }
    // Must wait until all moves are done: even an item that kept its name has a new path when a
    // folder above it was renamed.
    for (const QString& path : newPaths)
        result.finalURLs.append(underMovedFolders(path, result.moves));
    return result;
}

PowerRenameService::PowerRenameService(FinderExplorerViewModel& explorer, PowerRenameState& state)
    : m_explorer(explorer), m_state(state) {}

PowerRenameService& PowerRenameService::shared() {
    static PowerRenameService instance(FinderExplorerViewModel::shared(), PowerRenameState::shared());
    return instance;
}

// Takes the moment and the date pattern anew on each call, so a change in the settings shows in
// the next preview.
PowerRenameContext PowerRenameService::context() const {
    const ExplorerDependencies& deps = m_explorer.dependencies();
    PowerRenameContext context;
    context.now = deps.clock->now();
    context.datePattern = rawValue(deps.settings->powerRenameDateFormat());
    // The callback holds the plain pointer and not this service, so the file operations must
    // outlive the context.
    FileOps* fileOps = deps.fileOps;
    context.creationDate = [fileOps](const QString& path) { return fileOps->creationDate(path); };
    return context;
}

QList<PowerRenamePlanItem> PowerRenameService::previewItems() const {
    return PowerRenamer::plan(m_explorer.powerRenameTargetURLs(), m_state.options(), context());
}

BatchRenameResult PowerRenameService::executeBatchRename() {
    const ExplorerDependencies& deps = m_explorer.dependencies();
    FileOps& fileOps = *deps.fileOps;
    const BatchRenameResult result = runBatchRename(previewItems(), fileOps, printLine);

    // Without a successful move there is nothing to undo, so no step is recorded.
    if (!result.moves.isEmpty()) {
        FinderExplorerViewModel* explorer = &m_explorer;
        // Copied because the recorded step outlives this function and its result. The explorer and
        // file operations are not copied and must still exist when the step runs.
        const auto moves = result.moves;
        // Undo walks the moves backwards so every chain unwinds; redo walks them forwards. Both wait
        // for the explorer's steps undone or redone before them, which may make the files renamed.
        const auto moveAllAsJob = [explorer, &fileOps, moves](bool backwards) {
            // The moves run as the job's work, and the explorer reloads once they are finished.
            JobRunner::shared().start(
                ExplorerUndoRedoManager::kStepJobs, explorer,
                [&fileOps, moves, backwards](JobControl&) { moveAll(fileOps, moves, backwards); },
                [explorer] { explorer->loadRootNodes(true); });
        };
        deps.undoManager->record(
            QStringLiteral("Power Rename %1 items").arg(moves.size()), [moveAllAsJob] { moveAllAsJob(true); },
            [moveAllAsJob] { moveAllAsJob(false); });
    }
    // The nodes must be loaded again before the loop below, which looks for the new paths among
    // the visible ones.
    m_explorer.loadRootNodes(true);

    // Both sides are cleaned before comparing, so a doubled or trailing slash does not hide a
    // match, while the node's own spelling is what gets selected.
    QSet<QString> finals;
    for (const QString& url : result.finalURLs)
        finals.insert(QDir::cleanPath(url));
    QStringList shown;
    for (const auto& node : m_explorer.visibleNodesList())
        if (finals.contains(QDir::cleanPath(node->url())))
            shown.append(node->url());
    // When none of the files is visible, the computed paths are used so the targets are not lost.
    if (shown.isEmpty())
        shown = result.finalURLs;
    // The old paths may no longer exist; with the new ones as targets, another rename can follow
    // directly.
    m_explorer.setPowerRenameTargetURLs(shown);
    m_explorer.setSelectedNodeURLs(QSet<QString>(shown.cbegin(), shown.cend()));
    m_explorer.setFocusedURL(shown.isEmpty() ? QString() : shown.first());
    m_explorer.setStatusMessage(result.statusMessage());
    return result;
}

} // namespace kelvane
