#pragma once

#include "ui/explorer/ExplorerViewSupport.h"
#include "ui/explorer/list/ExplorerRowDelegate.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>

#include <optional>

namespace kelvane {

class ExplorerListModel;
class FinderExplorerViewModel;
class IconTileDelegate;
class RenameEditors;

// The explorer's icon view: the visible items as square tiles in adaptive columns of 90 to 120
// points. A click selects the tile alone, a double-click opens it, a drag carries the tile's own
// file, and dropped files are copied into the shown folder. No group headers.
class ExplorerIconGrid : public QListView {
    Q_OBJECT
public:
    explicit ExplorerIconGrid(FinderExplorerViewModel& model, QWidget* parent = nullptr);

    ExplorerListModel* listModel() const { return m_listModel; }
    IconTileDelegate* tileDelegate() const { return m_delegate; }
    void setRenameEditorFactory(ExplorerRowDelegate::RenameEditorFactory factory);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A click on a tile: it alone is focused and selected, whatever the modifiers.
    void clickTile(const TreeFileNode& node);
    void updateGrid();
    TreeFileNodePtr nodeAtPoint(const QPoint& pos) const;

    FinderExplorerViewModel& m_model;
    ExplorerListModel* m_listModel = nullptr;
    IconTileDelegate* m_delegate = nullptr;
    RenameEditors* m_renameEditors = nullptr;
    PressedItem m_press;
};

} // namespace kelvane
