#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace kelvane {

// The explorer's file actions on the current selection. The model's operations of the same
// names forward to the one registered with FinderExplorerViewModel::setFileActions.
class ExplorerFileActions {
public:
    virtual ~ExplorerFileActions() = default;

    virtual void openSelectedWithDefaultApp() = 0;
    virtual void trashSelectedItems() = 0;
    virtual void copySelectedItems() = 0;
    virtual void pasteItems() = 0;
    virtual void duplicateSelectedItems() = 0;
    virtual void triggerSpacePreview() = 0;
    // Copies dropped items into `folderURL`, or the shown folder when it is empty.
    virtual void importDroppedURLs(const QList<QUrl>& urls, const QString& folderURL) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};

} // namespace kelvane
