/*
 * Turns the explorer's user actions into calls on m_commands, the workspace, the preview service
 * and the undo manager. Trash, copy and duplicate work on targets(), while opening and previewing
 * take the single item of focusedOrSelected(). Trash and copy hand back their message at once;
 * paste, duplicate and drop import get a reporter() whose two callbacks feed the status line
 * later. Callbacks can run after the model is gone, so they hold it by QPointer.
 */
#include "core/explorer/commands/SelectionFileActions.h"

#include "core/explorer/commands/ExplorerUndoRedoManager.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "platform/Workspace.h"

#include <QFileInfo>
#include <QPointer>

namespace kelvane {

namespace {

// Undo steps outlive a command; they reload only while the model exists.
std::function<void()> reloadOf(FinderExplorerViewModel& model) {
    // The QPointer turns null when the model is destroyed, so a late call does nothing; a captured
    // reference would dangle.
    QPointer<FinderExplorerViewModel> self(&model);
    return [self] {
        if (self)
            self->loadRootNodes(true);
    };
}

std::function<void(const QString&)> statusOf(FinderExplorerViewModel& model) {
    QPointer<FinderExplorerViewModel> self(&model);
    return [self](const QString& message) {
        if (self)
            self->setStatusMessage(message);
    };
}

} // namespace

SelectionFileActions::SelectionFileActions(FinderExplorerViewModel& model, FileOps& fileOps,
                                           Pasteboard& pasteboard, Workspace& workspace,
                                           ExplorerUndoRedoManager& undoManager)
    : m_model(model), m_workspace(workspace), m_undoManager(undoManager),
      m_commands(fileOps, pasteboard, undoManager, &model, reloadOf(model), statusOf(model)) {}

// The selection wins over the focus here, the reverse of focusedOrSelected(). The list comes from
// a QSet, so its order is unspecified and need not match the rows on screen.
QStringList SelectionFileActions::targets() const {
    const QSet<QString>& selected = m_model.selectedNodeURLs();
    if (!selected.isEmpty())
        return QStringList(selected.cbegin(), selected.cend());
    if (!m_model.focusedURL().isEmpty())
        return {m_model.focusedURL()};
    return {};
}

QString SelectionFileActions::focusedOrSelected() const {
    const QSet<QString>& selected = m_model.selectedNodeURLs();
    // With no focus and no selection this returns the empty focused URL, which also keeps the
    // dereference below away from an empty set.
    if (!m_model.focusedURL().isEmpty() || selected.isEmpty())
        return m_model.focusedURL();
    return *selected.cbegin(); // a set: any one of them
}

void SelectionFileActions::report(const std::optional<QString>& message) {
    if (message)
        m_model.setStatusMessage(*message);
}

ExplorerFileCommands::Report SelectionFileActions::reporter() const {
    QPointer<FinderExplorerViewModel> model(&m_model);
    // Taken when the command starts and captured by value, so its progress lines and its release
    // refer to the same claim.
    const quint64 claim = m_model.claimStatusLine();
    return {[model, claim](const QString& line) {
                if (model)
                    model->showClaimedStatus(claim, line);
            },
            [model, claim](const std::optional<QString>& outcome) {
                if (!model)
                    return;
                // An outcome is set as an ordinary message; without one, only the claim is
                // released.
                if (outcome)
                    model->setStatusMessage(*outcome);
                model->releaseStatusLine(claim);
            }};
}

void SelectionFileActions::openSelectedWithDefaultApp() {
    const QString target = focusedOrSelected();
    if (target.isEmpty())
        return;
    // isDir() follows symbolic links, so a link to a folder is navigated to as well.
    if (QFileInfo(target).isDir())
        m_model.navigateTo(target, true);
    else
        m_workspace.openUrl(QUrl::fromLocalFile(target));
}

void SelectionFileActions::triggerSpacePreview() {
    QString target = focusedOrSelected();
    const TreeFileNodeList shown = m_model.shownRootNodes();
    // The target stays empty when no rows are shown, and the preview service is then handed the
    // empty string.
    if (target.isEmpty() && !shown.isEmpty())
        target = shown.first()->url();
    if (QuickLookPreviewService* preview = m_model.previewService())
        preview->togglePreview(target);
}

void SelectionFileActions::trashSelectedItems() {
    m_model.setStatusMessage(m_commands.trash(targets()));
}

void SelectionFileActions::copySelectedItems() {
    report(m_commands.copy(targets()));
}

void SelectionFileActions::pasteItems() {
    m_commands.paste(m_model.currentFolderURL(), reporter());
}

void SelectionFileActions::duplicateSelectedItems() {
    m_commands.duplicate(targets(), reporter());
}

void SelectionFileActions::importDroppedURLs(const QList<QUrl>& urls, const QString& folderURL) {
    m_commands.importDropped(urls, folderURL.isEmpty() ? m_model.currentFolderURL() : folderURL, reporter());
}

void SelectionFileActions::undo() {
    m_undoManager.performUndo();
}

void SelectionFileActions::redo() {
    m_undoManager.performRedo();
}

} // namespace kelvane
