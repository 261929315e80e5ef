/*
 * Works out the selection after a click, and the files a drag carries, as pure functions: the
 * state comes in by const reference and a changed copy goes back, so the caller has to store the
 * result.
 */
#include "core/explorer/list/RowClick.h"

#include <algorithm>

namespace kelvane {

ClickState applyClick(const QStringList& visible, const ClickState& state, const QString& row,
                      bool rowIsRenaming, ClickModifiers modifiers) {
    if (rowIsRenaming)
        return state;
    ClickState next = state;
    next.focus = row;
    // With an anchor set, Shift wins over Command; with an empty anchor it is ignored and the
    // click goes on as a plain or Command click.
    if (modifiers.shift && !state.anchor.isEmpty()) {
        const qsizetype from = visible.indexOf(state.anchor);
        const qsizetype to = visible.indexOf(row);
        if (from >= 0 && to >= 0) {
            // The range replaces the old selection. With rows a, b, c, d, anchor d and a click on
            // b, it selects b, c, d.
            next.selection.clear();
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                next.selection.insert(visible[i]);
            return next;
        }
        next.anchor = row;
        next.selection = {row};
        return next;
    }
    next.anchor = row;
    if (modifiers.command) {
        if (next.selection.contains(row))
            next.selection.remove(row);
        else
            next.selection.insert(row);
    } else {
        next.selection = {row};
    }
    return next;
}

ClickState applyIconClick(const ClickState& state, const QString& tile, bool tileIsRenaming) {
    if (tileIsRenaming)
        return state;
    ClickState next = state;
    next.focus = tile;
    next.selection = {tile};
    return next;
}

QStringList dragTrackingSet(const QStringList& visible, const QSet<QString>& selection, const QString& item) {
    if (!selection.contains(item))
        return {item};
    // One pass with a set lookup per row: a drag after select-all in a large folder starts at once.
    QSet<QString> left = selection;
    QStringList urls;
    for (const QString& row : visible) {
        // Removing as it goes lists a path once even if `visible` repeats it.
        if (left.remove(row))
            urls.append(row);
    }
    return urls;
}

} // namespace kelvane
