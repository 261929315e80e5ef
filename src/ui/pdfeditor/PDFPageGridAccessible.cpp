/*
 * Presents the page grid to assistive technology as a list with one item per tile, including the
 * add tile at the end. The list side translates rows, focus and screen points into items; each
 * item keeps a page identifier and looks up its row whenever it is asked something. Actions run
 * through the grid's own press method, the same parts that the tiles offer.
 */
#include "ui/pdfeditor/PDFPageGridAccessible.h"

#include "ui/pdfeditor/PDFPageGridView.h"
#include "ui/pdfeditor/PDFPageListModel.h"
#include "ui/pdfeditor/PDFPageTileLook.h"

#include <QPointer>

namespace kelvane {

namespace {

using TilePart = PDFPageGridView::TilePart;

// One tile, found again by its page (the add tile by the null identifier) however the pages move.
class TileAccessible : public ListItemAccessible, public QAccessibleActionInterface {
public:
    TileAccessible(PDFPageGridView* grid, const QUuid& id) : ListItemAccessible(grid), m_grid(grid), m_id(id) {}

    // Looked up anew on each call, as a stored row would go stale when pages move. The add tile
    // has no page and is taken to be the last row. A destroyed grid gives an invalid index, since
    // clients may hold an item longer than the grid lives.
    QModelIndex index() const {
        if (!m_grid)
            return {};
        const PDFPageListModel* model = m_grid->pageModel();
        return m_id.isNull() ? model->index(model->rowCount() - 1) : model->indexOfPage(m_id);
    }
    bool isAddTile() const { return m_id.isNull(); }

    bool isValid() const override { return index().isValid(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return index().data(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Description)
            return index().data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override {
        const QModelIndex at = index();
        // This check also covers a destroyed grid, so m_grid can be used below it.
        if (!at.isValid())
            return {};
        const QRect local = m_grid->visualRect(at);
        // visualRect is relative to the viewport, not to the grid's frame, so the viewport has to
        // do the mapping to the screen.
        return QRect(m_grid->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const QModelIndex at = index();
        if (!at.isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        // The current tile stands for the selection here, and it counts as focused while the grid
        // has the keyboard focus.
        s.selected = m_grid->currentIndex() == at;
        s.focused = s.selected && m_grid->hasFocus();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters because the result travels as void*: the action interface is the second
        // base, and its address can differ from that of the object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid())
            return {};
        if (isAddTile())
            return {pressAction(), PDFPageGridAccessible::blankPageAction()};
        QStringList names{toggleAction()};
        // The offer depends on the page's present look, so the list of actions can change between
        // two calls.
        if (index().data(PDFPageListModel::LookRole).value<PDFPageTileLook>().offersRotateAndDuplicate)
            names << PDFPageGridAccessible::rotateAction() << PDFPageGridAccessible::duplicateAction();
        return names;
    }
    QString localizedActionDescription(const QString& name) const override {
        if (name == toggleAction())
            return index().data(PDFPageListModel::LookRole).value<PDFPageTileLook>().toggleTooltip;
        if (name == pressAction())
            return QStringLiteral("Add Pages");
        return name;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        // Checks the name against what the tile offers now, so a stale request does nothing. An
        // invalid tile offers no actions, which also keeps the calls below away from a destroyed
        // grid. After this check, toggling is the one action left for the last branch.
        if (!actionNames().contains(name))
            return;
        if (name == PDFPageGridAccessible::rotateAction())
            m_grid->press(index(), TilePart::rotate);
        else if (name == PDFPageGridAccessible::duplicateAction())
            m_grid->press(index(), TilePart::duplicate);
        else if (name == PDFPageGridAccessible::blankPageAction())
            m_grid->press(index(), TilePart::blankPage);
        else if (name == pressAction())
            m_grid->press(index(), TilePart::addBox);
        else
            m_grid->press(index(), TilePart::toggle);
    }

private:
    QPointer<PDFPageGridView> m_grid;
    QUuid m_id;
};

} // namespace

PDFPageGridAccessible::PDFPageGridAccessible(PDFPageGridView* grid) : ItemListAccessible(grid, QAccessible::List) {}

void PDFPageGridAccessible::install() {
    installAccessible<PDFPageGridAccessible, PDFPageGridView>();
}

QString PDFPageGridAccessible::rotateAction() {
    return QStringLiteral("Rotate");
}

QString PDFPageGridAccessible::duplicateAction() {
    return QStringLiteral("Duplicate");
}

QString PDFPageGridAccessible::blankPageAction() {
    return QStringLiteral("Blank Page");
}

PDFPageGridView* PDFPageGridAccessible::grid() const {
    return static_cast<PDFPageGridView*>(widget());
}

int PDFPageGridAccessible::childCount() const {
    return grid()->pageModel()->rowCount();
}

// Two kinds of nothing are kept apart: std::nullopt means there is no such row, while a null
// identifier stands for the add tile. With 3 pages, rows 0 to 2 give page identifiers, row 3 the
// null one and row 4 nullopt.
std::optional<QUuid> PDFPageGridAccessible::itemAt(int index) const {
    const PDFPageListModel* model = grid()->pageModel();
    if (index < 0 || index >= model->rowCount())
        return std::nullopt;
    const QModelIndex at = model->index(index);
    return model->isAddTile(at) ? QUuid() : at.data(PDFPageListModel::PageIdRole).toUuid();
}

QAccessibleInterface* PDFPageGridAccessible::makeItem(const QUuid& id) const {
    return new TileAccessible(grid(), id);
}

QAccessibleInterface* PDFPageGridAccessible::focusChild() const {
    const QModelIndex current = grid()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
}

QAccessibleInterface* PDFPageGridAccessible::childAt(int x, int y) const {
    // The point arrives in screen coordinates, while indexAt expects viewport ones. A point
    // between tiles finds no index and gives no child.
    const QModelIndex at = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? child(at.row()) : nullptr;
}

} // namespace kelvane
