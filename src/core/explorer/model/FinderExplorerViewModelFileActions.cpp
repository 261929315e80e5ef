/*
 * Passes dropped files, undo and redo on to m_fileActions with their arguments unchanged; while
 * that pointer is null, the three calls do nothing.
 */
#include "core/explorer/commands/ExplorerFileActions.h"
#include "core/explorer/model/FinderExplorerViewModel.h"

namespace kelvane {

void FinderExplorerViewModel::importDroppedURLs(const QList<QUrl>& urls, const QString& folderURL) {
    if (m_fileActions)
        m_fileActions->importDroppedURLs(urls, folderURL);
}

void FinderExplorerViewModel::undo() {
    if (m_fileActions)
        m_fileActions->undo();
}

void FinderExplorerViewModel::redo() {
    if (m_fileActions)
        m_fileActions->redo();
}

} // namespace kelvane
