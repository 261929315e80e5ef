/*
 * Shows the explorer's items as a wrapping grid of tiles and turns mouse input on them into
 * select, open and drag actions. A left press on a tile is only remembered in `m_press`. The
 * release that follows acts as the click, while movement hands the same press over to a file drag.
 * Focus and selection live in the view model rather than in Qt's selection model, and the delegate
 * reads them back through item roles when it paints. The column count follows the viewport width,
 * so the cell size is worked out again after a resize.
 */
#include "ui/explorer/icons/ExplorerIconGrid.h"

#include "core/explorer/list/IconGridLayout.h"
#include "core/explorer/list/RowClick.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/ExplorerViewSupport.h"
#include "ui/explorer/FileDragOut.h"
#include "ui/explorer/icons/IconTileDelegate.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

namespace kelvane {

ExplorerIconGrid::ExplorerIconGrid(FinderExplorerViewModel& model, QWidget* parent)
    : QListView(parent), m_model(model) {
    setObjectName(QStringLiteral("explorerIconGrid"));
    setAccessibleName(QStringLiteral("Files"));
    m_listModel = new ExplorerListModel(model, {false, true}, this);
    m_delegate = new IconTileDelegate(*model.dependencies().settings, this);
    setModel(m_listModel);
    setItemDelegate(m_delegate);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    // Qt must not keep a selection of its own beside the one in `m_model`, which is what the tiles
    // are painted from.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(false); // drags start here: the selection when the pressed tile is in it
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // The explorer's key interceptor keeps the keyboard: a click here must not take it away.
    setFocusPolicy(Qt::NoFocus);
    const int padding = static_cast<int>(IconGridLayout::kPadding);
    // These margins shrink the viewport, so `updateGrid` adds the left and right ones back before
    // it works out the columns.
    setViewportMargins(padding, padding, padding, 0);
    // The padding around the tiles is the grid's own background, not a frame.
    QPalette surface = palette();
    surface.setColor(QPalette::Window, surface.color(QPalette::Base));
    setPalette(surface);
    setAutoFillBackground(true);
    m_renameEditors = new RenameEditors(*this, *m_listModel, [] { return 0; });
    // A repaint is enough when the font size changes, because the tile size is constant and the
    // delegate reads the font size while painting.
    connect(model.dependencies().settings, &AppSettings::debugFileListFontSizeChanged, this,
            [this] { viewport()->update(); });
    updateGrid();
}

void ExplorerIconGrid::setRenameEditorFactory(ExplorerRowDelegate::RenameEditorFactory factory) {
    m_delegate->setRenameEditorFactory(std::move(factory));
}

void ExplorerIconGrid::updateGrid() {
    const int padding = static_cast<int>(IconGridLayout::kPadding);
    const IconGridLayout layout = IconGridLayout::forWidth(viewport()->width() + 2 * padding);
    // Rounding down keeps a row of whole-point cells from growing wider than the fractional
    // columns it stands for: a sum of 110.6 gives a cell of 110.
    const QSize cell(static_cast<int>(std::floor(layout.columnWidth + IconGridLayout::kColumnSpacing)),
                     IconTileDelegate::kTile + static_cast<int>(IconGridLayout::kRowSpacing));
    // Setting the grid size lays the items out again, so a resize that leaves the cell unchanged
    // skips it.
    if (gridSize() != cell)
        setGridSize(cell);
}

void ExplorerIconGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    updateGrid();
}

// Returns null for the space around a tile as well as for empty background, since `indexAt`
// answers for the whole cell. In a cell 110 wide, the 96-point tile leaves 7 points on either side
// that hit nothing.
TreeFileNodePtr ExplorerIconGrid::nodeAtPoint(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return nullptr;
    if (!IconTileDelegate::tileRect(visualRect(index)).contains(pos))
        return nullptr;
    return m_listModel->nodeAt(index.row());
}

void ExplorerIconGrid::mousePressEvent(QMouseEvent* event) {
    // Cleared before the early returns, so a press on the background or with another button cannot
    // leave an older tile waiting for a release.
    m_press.reset();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const TreeFileNodePtr node = nodeAtPoint(event->position().toPoint());
    if (!node || node->isRenaming())
        return;
    const int row = m_listModel->rowOf(node->url());
    // A persistent index follows its row if the list changes before the release, and turns invalid
    // if the row is removed, which the release handler tests.
    if (row >= 0)
        m_press.press(event->position().toPoint(), QPersistentModelIndex(m_listModel->index(row, 0)));
}

void ExplorerIconGrid::clickTile(const TreeFileNode& node) {
    if (node.isRenaming())
        return;
    // Copied first, so that nothing after the rename is committed has to read the node again.
    const QString url = node.url();
    m_model.commitActiveRename();
    const ClickState next =
        applyIconClick({m_model.selectedNodeURLs(), m_model.lastClickedURL(), m_model.focusedURL()}, url, false);
    m_model.setFocusedURL(next.focus);
    m_model.setSelectedNodeURLs(next.selection);
    m_model.restoreKeyboardFocus(); // the keys act on what was clicked
}

void ExplorerIconGrid::mouseMoveEvent(QMouseEvent* event) {
    m_press.dragIfMoved(this, *event, *m_listModel, 48);
}

void ExplorerIconGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Taken before the button test, so the press is over whichever button came up.
    const QPersistentModelIndex pressed = m_press.release();
    if (event->button() != Qt::LeftButton || !pressed.isValid())
        return;
    if (const TreeFileNodePtr node = m_listModel->nodeAt(pressed.row()))
        clickTile(*node);
}

void ExplorerIconGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const TreeFileNodePtr node = nodeAtPoint(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !node || node->isRenaming())
        return;
    // A release still follows the double-click; with no press recorded it does nothing.
    m_press.reset();
    // Focus can be elsewhere if the first click did not land on this tile, so the tile is clicked
    // here before it is opened.
    if (m_model.focusedURL() != node->url())
        clickTile(*node); // the double-click's first click selects and focuses the tile
    openItem(m_model, *node);
}

void ExplorerIconGrid::keyPressEvent(QKeyEvent* event) {
    // The window hands navigation keys to the explorer model; the view keeps none of them.
    event->ignore();
}

void ExplorerIconGrid::dragEnterEvent(QDragEnterEvent* event) {
    ExplorerDrops::acceptFiles(event);
}

void ExplorerIconGrid::dragMoveEvent(QDragMoveEvent* event) {
    ExplorerDrops::acceptFiles(event);
}

void ExplorerIconGrid::dropEvent(QDropEvent* event) {
    ExplorerDrops::dropFiles(*m_listModel, event);
}

} // namespace kelvane
