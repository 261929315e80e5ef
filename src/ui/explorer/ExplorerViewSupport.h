#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>

#include <functional>

class QAbstractItemView;
class QDragMoveEvent;
class QDropEvent;

namespace kelvane {

class ExplorerListModel;
class TreeFileNode;

// What the explorer's list and icon grid share beyond their model.
namespace ExplorerDrops {
// Accepts a drag of files as a copy; anything else is refused.
void acceptFiles(QDragMoveEvent* event);
// Copies the dropped local files into the shown folder. Always reported as a copy, so the source
// never deletes originals that the import skipped.
void dropFiles(ExplorerListModel& model, QDropEvent* event);
} // namespace ExplorerDrops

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
