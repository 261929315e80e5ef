#pragma once

#include "core/explorer/tree/TreeFileNode.h"

class QMenu;
class QWidget;

namespace kelvane {

class MainMenuActionHandler;

// The context menu of one item of the explorer's views, built anew each time it opens from the
// item and the explorer model; it keeps no state. File commands act on the item alone; the Quick
// Actions act on the targets (the selection in display order when it holds the item, else the
// item), taken when the menu opens, while Power Rename and Edit PDF Pages take them when chosen.
namespace RowContextMenu {

// Which of the conditional entries an item gets.
struct Visibility {
    bool editPDFPages = false; // a PDF: the top entry and the pair in Quick Actions
    bool restore = false;      // folders, items with a Takeout sidecar, photos and videos
    bool resize = false;       // the pictures the resize and convert entries read
};
Visibility visibility(const TreeFileNode& node);

// The menu for `node`, owned by `parent`, which also asks before GPS data is stripped.
QMenu* build(const TreeFileNodePtr& node, MainMenuActionHandler& handler, QWidget* parent);

} // namespace RowContextMenu

} // namespace kelvane
