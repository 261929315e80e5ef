#pragma once

#include "ui/controls/ItemListAccessible.h"

namespace kelvane {

class HangerRow;

// The hanger row as a list for assistive technology: one list item per hanger, named after its
// item, selectable, with press (copy) and menu actions.
class HangerRowAccessible : public ItemListAccessible {
public:
    explicit HangerRowAccessible(HangerRow* row);

    // Registers the factory once.
    static void install();

    int childCount() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    HangerRow* row() const;

protected:
    std::optional<QUuid> itemAt(int index) const override;
    QAccessibleInterface* makeItem(const QUuid& id) const override;
};

} // namespace kelvane
