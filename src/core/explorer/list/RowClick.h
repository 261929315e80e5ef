#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace kelvane {

// The selection state a click reads and writes: the selected items, the range anchor and the
// focused item (paths; empty for none).
struct ClickState {
    QSet<QString> selection;
    QString anchor;
    QString focus;

    friend bool operator==(const ClickState&, const ClickState&) = default;
};

struct ClickModifiers {
    bool shift = false;
    bool command = false; // Ctrl on Linux keyboards
};

// A click on a list row. `visible` is the rows' paths in display order. A row that is renaming
// takes no click (the state comes back unchanged). Shift extends from the anchor over the
// inclusive range in display order, keeping the anchor; when the anchor is not visible the click
// selects the row alone and makes it the anchor. Otherwise the row becomes the anchor and is
// toggled with Command, or selected alone.
ClickState applyClick(const QStringList& visible, const ClickState& state, const QString& row,
                      bool rowIsRenaming, ClickModifiers modifiers);

// A click on an icon tile: the tile alone is selected and focused, whatever the modifiers; a
// tile that is renaming takes no click.
ClickState applyIconClick(const ClickState& state, const QString& tile, bool tileIsRenaming);

// The files a drag of `item` hands to the format wheel's tracking: when the item is selected,
// the selected items among the shown rows (`visible`, in display order), in that order; else the
// item alone. The drag carries the same files: rows the search or a collapsed folder hides stay.
QStringList dragTrackingSet(const QStringList& visible, const QSet<QString>& selection, const QString& item);

} // namespace kelvane
