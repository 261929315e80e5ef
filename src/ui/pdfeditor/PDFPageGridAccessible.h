#pragma once

#include "ui/controls/ItemListAccessible.h"

namespace kelvane {

class PDFPageGridView;

// The page grid as a list for assistive technology: one item per tile, named as the tile reads,
// whose actions are the tile's buttons; each runs what a click on that button runs.
class PDFPageGridAccessible : public ItemListAccessible {
public:
    explicit PDFPageGridAccessible(PDFPageGridView* grid);

    // Registers the factory once.
    static void install();

    int childCount() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    PDFPageGridView* grid() const;

    // The action names of a page tile beyond toggling it.
    static QString rotateAction();
    static QString duplicateAction();
    // The add tile's second action.
    static QString blankPageAction();

protected:
    // The add tile is known by the null identifier.
    std::optional<QUuid> itemAt(int index) const override;
    QAccessibleInterface* makeItem(const QUuid& id) const override;
};

} // namespace kelvane
