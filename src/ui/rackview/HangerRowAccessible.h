#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QUuid>

namespace kelvane {

class HangerRow;

// The hanger row as a list for assistive technology: one list item per hanger, named after its
// item, selectable, with press (copy) and menu actions.
class HangerRowAccessible : public QAccessibleWidget {
public:
    explicit HangerRowAccessible(HangerRow* row);
    ~HangerRowAccessible() override;

    // Registers the factory once.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    HangerRow* row() const;

private:
    mutable QHash<QUuid, QAccessible::Id> m_children;
};

} // namespace kelvane
