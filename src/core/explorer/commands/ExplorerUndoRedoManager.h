#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace kelvane {

// One undoable explorer step. The title is kept for the record only.
struct FileExplorerUndoAction {
    QString title;
    std::function<void()> undo;
    std::function<void()> redo;
};

// The explorer's undo and redo stacks: unbounded, not persisted, main thread only.
class ExplorerUndoRedoManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stacksChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stacksChanged)
public:
    explicit ExplorerUndoRedoManager(QObject* parent = nullptr);

    static ExplorerUndoRedoManager& shared();

    // The job kind of every step whose closure works as a job: such steps then run in the order
    // they were undone and redone, whatever command recorded them.
    static inline const QString kStepJobs = QStringLiteral("explorer-undo");

    // Oldest first.
    const QList<FileExplorerUndoAction>& undoStack() const { return m_undoStack; }
    const QList<FileExplorerUndoAction>& redoStack() const { return m_redoStack; }
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }

    // A new step always empties the redo stack.
    void record(const QString& title, std::function<void()> undo, std::function<void()> redo);

    // The step moves to the other stack after its closure ran, whatever the closure achieved.
    void performUndo();
    void performRedo();

signals:
    void stacksChanged();

private:
    // Runs the last step of `from` and moves it to `to`.
    void perform(QList<FileExplorerUndoAction>& from, QList<FileExplorerUndoAction>& to,
                 std::function<void()> FileExplorerUndoAction::*closure);

    QList<FileExplorerUndoAction> m_undoStack;
    QList<FileExplorerUndoAction> m_redoStack;
};

} // namespace kelvane
