/*
 * Hands out accessible interfaces for list items by index: the index becomes an identifier, which
 * finds the interface registered for it earlier or has one made. The destructor deletes what was
 * registered.
 */
#include "ui/controls/ItemListAccessible.h"

namespace kelvane {

ItemListAccessible::ItemListAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

ItemListAccessible::~ItemListAccessible() {
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* ItemListAccessible::child(int index) const {
    const std::optional<QUuid> id = itemAt(index);
    if (!id)
        return nullptr;
    if (const auto found = m_items.constFind(*id); found != m_items.cend()) {
        // A stored id can outlive its interface; the lookup then gives null and a new one takes
        // its place.
        if (QAccessibleInterface* existing = QAccessible::accessibleInterface(*found))
            return existing;
    }
    QAccessibleInterface* made = makeItem(*id);
    m_items.insert(*id, QAccessible::registerAccessibleInterface(made));
    return made;
}

int ItemListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

} // namespace kelvane
