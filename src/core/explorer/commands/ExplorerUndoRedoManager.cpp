/*
 * Keeps two stacks of closures and moves a step between them as it is undone or redone. Both
 * directions go through perform(), which is told the source, the target and the closure to run.
 */
#include "core/explorer/commands/ExplorerUndoRedoManager.h"

namespace kelvane {

ExplorerUndoRedoManager::ExplorerUndoRedoManager(QObject* parent) : QObject(parent) {}

ExplorerUndoRedoManager& ExplorerUndoRedoManager::shared() {
    static ExplorerUndoRedoManager* manager = new ExplorerUndoRedoManager;
    return *manager;
}

void ExplorerUndoRedoManager::record(const QString& title, std::function<void()> undo,
                                     std::function<void()> redo) {
    m_undoStack.append({title, std::move(undo), std::move(redo)});
    m_redoStack.clear();
    emit stacksChanged();
}

void ExplorerUndoRedoManager::performUndo() {
    perform(m_undoStack, m_redoStack, &FileExplorerUndoAction::undo);
}

void ExplorerUndoRedoManager::performRedo() {
    perform(m_redoStack, m_undoStack, &FileExplorerUndoAction::redo);
}

void ExplorerUndoRedoManager::perform(QList<FileExplorerUndoAction>& from, QList<FileExplorerUndoAction>& to,
                                      std::function<void()> FileExplorerUndoAction::*closure) {
    if (from.isEmpty())
        return;
    // The step is on neither stack while its closure runs, so a closure that calls record() clears
    // redo first and this step still lands on its target.
    FileExplorerUndoAction step = from.takeLast();
    if (step.*closure)
        (step.*closure)();
    to.append(std::move(step));
    emit stacksChanged();
}

} // namespace kelvane
