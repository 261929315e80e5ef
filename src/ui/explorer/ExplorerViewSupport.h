#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>

class QAbstractItemView;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QWidget;

namespace kelvane {

class ExplorerListModel;
class FinderExplorerViewModel;
class TreeFileNode;

// What the explorer's list and icon grid share beyond their model.
namespace ExplorerDrops {
// Accepts a drag of files as a copy; anything else is refused.
void acceptFiles(QDragMoveEvent* event);
// Copies the dropped local files into the shown folder. Always reported as a copy, so the source
// never deletes originals that the import skipped.
void dropFiles(ExplorerListModel& model, QDropEvent* event);
} // namespace ExplorerDrops

// Opens an item from a double-click: a folder in the explorer (with history), anything else in
// its default application. The double-click's first click has focused it.
void openItem(FinderExplorerViewModel& model, const TreeFileNode& node);

// A press on an item: a click once the button comes up where it went down, or a drag of the
// item's files once the pointer moves far enough. The click acts only on release, so a press
// that becomes a drag leaves the selection as it was.
class PressedItem {
public:
    void press(const QPoint& origin, const QPersistentModelIndex& index);
    void reset() { m_index = QPersistentModelIndex(); }
    // Starts the drag once the pointer has moved far enough with the button down; true when it did.
    bool dragIfMoved(QWidget* source, const QMouseEvent& event, ExplorerListModel& model, int pictureSide);
    // The item the press clicked, if it did not become a drag; ends the press.
    QPersistentModelIndex release();

private:
    QPoint m_origin;
    QPersistentModelIndex m_index;
};

// Keeps a rename field open on exactly the rows whose node is renaming (the view's delegate
// makes the field).
class RenameEditors : public QObject {
    Q_OBJECT
public:
    // `column` gives the column the field sits in, -1 for none.
    RenameEditors(QAbstractItemView& view, ExplorerListModel& model, std::function<int()> column);

    // Opens and closes fields after the rows were rebuilt.
    void sync();

private:
    void nodeChanged(TreeFileNode* node);

    QAbstractItemView& m_view;
    ExplorerListModel& m_model;
    std::function<int()> m_column;
    QList<QPersistentModelIndex> m_open;
};

} // namespace kelvane
