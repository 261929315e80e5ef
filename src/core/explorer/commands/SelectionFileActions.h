#pragma once

#include "core/explorer/commands/ExplorerFileActions.h"
#include "core/explorer/commands/ExplorerFileCommands.h"

#include <QStringList>

namespace kelvane {

class ExplorerUndoRedoManager;
class FileOps;
class FinderExplorerViewModel;
class Pasteboard;
class Workspace;

// The explorer's file actions carried out on its model: the targets are the selection, else the
// focused item; every command that changes files reloads the tree keeping expanded folders and
// reports in the status line (paste, duplicate and drop import once their copying job is done,
// with its progress meanwhile). Main thread only.
class SelectionFileActions final : public ExplorerFileActions {
public:
    SelectionFileActions(FinderExplorerViewModel& model, FileOps& fileOps, Pasteboard& pasteboard,
                         Workspace& workspace, ExplorerUndoRedoManager& undoManager);

    // A folder is shown in the explorer, anything else opened in its default application.
    void openSelectedWithDefaultApp() override;
    void trashSelectedItems() override;
    void copySelectedItems() override;
    void pasteItems() override;
    void duplicateSelectedItems() override;
    // Toggles the preview of the focused item, else a selected one, else the first row.
    void triggerSpacePreview() override;
    void importDroppedURLs(const QList<QUrl>& urls, const QString& folderURL) override;
    void undo() override;
    void redo() override;

private:
    QStringList targets() const;
    QString focusedOrSelected() const;
    void report(const std::optional<QString>& message);
    // Shows a copy command's status sentences; none puts back the status from before it.
    ExplorerFileCommands::Report reporter() const;

    FinderExplorerViewModel& m_model;
    Workspace& m_workspace;
    ExplorerUndoRedoManager& m_undoManager;
    ExplorerFileCommands m_commands;
};

} // namespace kelvane
