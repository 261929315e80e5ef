/*
 * Keeps undo and redo steps on two stacks; a step runs its callback, if it has one, and then moves
 * to the other stack, so it can go back and forth repeatedly.
 */
#include "core/explorer/ExplorerUndoRedoManager.h"

namespace kelvane {

ExplorerUndoRedoManager::ExplorerUndoRedoManager(QObject* parent) : QObject(parent) {}

ExplorerUndoRedoManager& ExplorerUndoRedoManager::shared() {
    // Created on first use and never deleted, so it stays valid during static destruction.
    static ExplorerUndoRedoManager* manager = new ExplorerUndoRedoManager;
    return *manager;
}

void ExplorerUndoRedoManager::record(const QString& title, std::function<void()> undo,
                                     std::function<void()> redo) {
    m_undoStack.append({title, std::move(undo), std::move(redo)});
    // Undone steps no longer follow from the state after a new action.
    m_redoStack.clear();
    emit stacksChanged();
}

void ExplorerUndoRedoManager::performUndo() {
    if (m_undoStack.isEmpty())
        return;
    FileExplorerUndoAction step = m_undoStack.takeLast();
    if (step.undo)
        step.undo();
    m_redoStack.append(std::move(step));
    emit stacksChanged();
}

void ExplorerUndoRedoManager::performRedo() {
    if (m_redoStack.isEmpty())
        return;
    FileExplorerUndoAction step = m_redoStack.takeLast();
    if (step.redo)
        step.redo();
    m_undoStack.append(std::move(step));
    emit stacksChanged();
}

} // namespace kelvane
