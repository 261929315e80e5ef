/*
 * Presents the hangers to assistive technology as list items and turns the items' actions into
 * calls on the row. An index is resolved to an item id by itemAt, and makeItem builds an interface
 * around that id, so an interface follows its item and not its position. Each interface keeps the
 * row in a QPointer and looks its hanger up again on each query, so it can outlive both. Focus and
 * hit tests find a hanger in the row and then ask for the child at its index.
 */
#include "ui/rackview/HangerRowAccessible.h"

#include "core/rack/PhotoRackManager.h"
#include "ui/controls/TransientMenu.h"
#include "ui/rackview/DenseHangingClothesItem.h"
#include "ui/rackview/HangerRow.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

namespace kelvane {

namespace {

// One hanger as a list item.
class HangerAccessible : public ListItemAccessible, public QAccessibleActionInterface {
public:
    HangerAccessible(HangerRow* row, const QUuid& id) : ListItemAccessible(row), m_row(row), m_id(id) {}

    // Turns false once the row is destroyed or no longer holds a hanger for the id.
    bool isValid() const override { return m_row && m_row->hanger(m_id); }

    QString text(QAccessible::Text t) const override {
        const DenseHangingClothesItem* hanger = m_row ? m_row->hanger(m_id) : nullptr;
        if (!hanger)
            return {};
        const RackPhotoItem& item = hanger->item();
        if (t == QAccessible::Name)
            return item.name;
        if (t == QAccessible::Description && item.copiedText)
            return *item.copiedText;
        return {};
    }

    QRect rect() const override {
        const DenseHangingClothesItem* hanger = m_row ? m_row->hanger(m_id) : nullptr;
        if (!hanger)
            return {};
        // The frame is in the row's coordinates and may be fractional. Rounding outward keeps the
        // whole hanger inside: x from 16.5 to 56.5 becomes 16 to 57.
        const QRect local = hanger->frame().toAlignedRect();
        return QRect(m_row->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const DenseHangingClothesItem* hanger = m_row ? m_row->hanger(m_id) : nullptr;
        if (!hanger) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = hanger->state().selected;
        // Keyboard focus belongs to the row, so an inspected hanger counts as focused only while
        // the row has it; hovering alone is not enough.
        s.focused = m_row->hasFocus() && hanger->state().inspected;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The action interface is the second base, so its address differs from the object's. The
        // cast has to happen before the pointer becomes void*, which carries no type to adjust by.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction(), toggleAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (!m_row)
            return;
        if (name == pressAction()) {
            m_row->tap(m_id, Qt::NoModifier);
        } else if (name == toggleAction()) {
            m_row->tap(m_id, Qt::ControlModifier);
        } else if (name == showMenuAction()) {
            if (QMenu* menu = m_row->buildContextMenu(m_id))
                popupTransient(menu, rect().center());
        }
    }

private:
    QPointer<HangerRow> m_row;
    QUuid m_id;
};

} // namespace

HangerRowAccessible::HangerRowAccessible(HangerRow* row) : ItemListAccessible(row, QAccessible::List) {}

void HangerRowAccessible::install() {
    installAccessible<HangerRowAccessible, HangerRow>();
}

HangerRow* HangerRowAccessible::row() const {
    return static_cast<HangerRow*>(widget());
}

int HangerRowAccessible::childCount() const {
    return static_cast<int>(row()->hangers().size());
}

std::optional<QUuid> HangerRowAccessible::itemAt(int index) const {
    const QList<DenseHangingClothesItem*> hangers = row()->hangers();
    if (index < 0 || index >= hangers.size())
        return std::nullopt;
    return hangers[index]->item().id;
}

QAccessibleInterface* HangerRowAccessible::makeItem(const QUuid& id) const {
    return new HangerAccessible(row(), id);
}

QAccessibleInterface* HangerRowAccessible::focusChild() const {
    const QList<DenseHangingClothesItem*> hangers = row()->hangers();
    for (int i = 0; i < hangers.size(); ++i) {
        // The inspected hanger stands for the focused one, whether or not the row has the focus;
        // state() makes that distinction.
        if (hangers[i]->state().inspected)
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface* HangerRowAccessible::childAt(int x, int y) const {
    const DenseHangingClothesItem* hanger = row()->itemAt(row()->mapFromGlobal(QPoint(x, y)));
    if (!hanger)
        return nullptr;
    return child(static_cast<int>(row()->hangers().indexOf(const_cast<DenseHangingClothesItem*>(hanger))));
}

} // namespace kelvane
