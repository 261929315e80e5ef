/*
 * Carries the mouse, drop and rename behaviour of the item views between Qt's events and the
 * explorer model. A press is remembered as a persistent index and ends in one of two ways: release
 * hands it back as a click, or dragIfMoved turns it into a file drag and forgets it. Rename fields
 * follow the nodes' state instead: model signals lead to sync, which compares the open editors
 * with the renaming nodes and closes or opens the difference.
 */
#include "ui/explorer/ExplorerViewSupport.h"

#include "core/explorer/list/RowClick.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/FileDragOut.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QDropEvent>
#include <QMimeData>

namespace kelvane {

void ExplorerDrops::acceptFiles(QDragMoveEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ExplorerDrops::dropFiles(ExplorerListModel& model, QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Row and column -1 with an invalid parent is Qt's form for a drop on the view as a whole, not
    // on or between items.
    model.dropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, QModelIndex());
}

void openItem(FinderExplorerViewModel& model, const TreeFileNode& node) {
    if (node.isDirectory())
        model.navigateTo(node.url(), true);
    else
        model.openSelectedWithDefaultApp();
}

void PressedItem::press(const QPoint& origin, const QPersistentModelIndex& index) {
    m_origin = origin;
    m_index = index;
}

QPersistentModelIndex PressedItem::release() {
    const QPersistentModelIndex pressed = m_index;
    reset();
    return pressed;
}

bool PressedItem::dragIfMoved(QWidget* source, const QMouseEvent& event, ExplorerListModel& model, int pictureSide) {
    if (!m_index.isValid() || !(event.buttons() & Qt::LeftButton))
        return false;
    // Manhattan length adds both axes: with a drag distance of 10, a move of (6, 3) is still a
    // click and (6, 4) starts the drag.
    if ((event.position().toPoint() - m_origin).manhattanLength() < QApplication::startDragDistance())
        return false;
    const QPersistentModelIndex pressed = m_index;
    // The press ends before the drag starts, since start returns only when the drag is over. A
    // release arriving during or after it then gets an invalid index and is not taken for a click.
    reset();
    const TreeFileNodePtr node = model.nodeAt(pressed.row());
    if (!node)
        return false;
    const QImage image = pressed.data(Qt::DecorationRole).value<QImage>();
    FileDragOut::start(source, dragTrackingSet(model.visiblePaths(), model.explorer().selectedNodeURLs(), node->url()),
                       image.isNull() ? QPixmap()
                                      : QPixmap::fromImage(image.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio)));
    return true;
}

RenameEditors::RenameEditors(QAbstractItemView& view, ExplorerListModel& model, std::function<int()> column)
    : QObject(&view), m_view(view), m_model(model), m_column(std::move(column)) {
    connect(&model, &QAbstractItemModel::modelReset, this, &RenameEditors::sync);
    connect(&model.explorer(), &FinderExplorerViewModel::nodeChanged, this, &RenameEditors::nodeChanged);
    connect(&model.explorer(), &FinderExplorerViewModel::changed, this, &RenameEditors::sync);
}

void RenameEditors::nodeChanged(TreeFileNode* node) {
    // Only a change of rename mode matters here.
    const int row = m_model.rowOf(node);
    const int column = m_column();
    // Comparing with the editor's real state keeps the many other node changes from running a full
    // sync.
    if (row >= 0 && column >= 0 && node->isRenaming() != m_view.isPersistentEditorOpen(m_model.index(row, column)))
        sync();
}

void RenameEditors::sync() {
    auto renaming = [&](const QPersistentModelIndex& open) {
        const TreeFileNodePtr node = open.isValid() ? m_model.nodeAt(open.row()) : nullptr;
        return node && node->isRenaming();
    };
    // Closing and forgetting are separate passes: an index that has become invalid, as after a
    // model reset, has no editor to close by and is just dropped from the list.
    for (const QPersistentModelIndex& open : std::as_const(m_open)) {
        if (open.isValid() && !renaming(open))
            m_view.closePersistentEditor(open);
    }
    m_open.removeIf([&](const QPersistentModelIndex& open) { return !renaming(open); });
    // Asked after the closing above, so finished renames lose their field even when no column can
    // hold one.
    const int column = m_column();
    if (column < 0)
        return;
    for (const TreeFileNodePtr& node : m_model.explorer().visibleNodesList()) {
        if (!node->isRenaming())
            continue;
        const int row = m_model.rowOf(node.get());
        // A renaming node without a row yet is passed over; the sync after the next model reset
        // tries it again.
        if (row < 0)
            continue;
        const QModelIndex index = m_model.index(row, column);
        // A field already open is left alone, so repeated syncs neither disturb it nor scroll the
        // view back to it.
        if (m_view.isPersistentEditorOpen(index))
            continue;
        m_view.openPersistentEditor(index);
        m_open.append(QPersistentModelIndex(index));
        m_view.scrollTo(index);
    }
}

} // namespace kelvane
