#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QUuid>

namespace kelvane {

class PDFPageGridView;

// The page grid as a list for assistive technology: one item per tile, named as the tile reads,
// whose actions are the tile's buttons; each runs what a click on that button runs.
class PDFPageGridAccessible : public QAccessibleWidget {
public:
    explicit PDFPageGridAccessible(PDFPageGridView* grid);
    ~PDFPageGridAccessible() override;

    // Registers the factory once.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    PDFPageGridView* grid() const;

    // The action names of a page tile beyond toggling it.
    static QString rotateAction();
    static QString duplicateAction();
    // The add tile's second action.
    static QString blankPageAction();

private:
    // The add tile is kept under the null identifier.
    mutable QHash<QUuid, QAccessible::Id> m_children;
};

} // namespace kelvane
