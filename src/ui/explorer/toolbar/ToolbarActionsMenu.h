#pragma once

#include <QStringList>

class QMenu;

namespace kelvane {

class FinderExplorerViewModel;
class MainMenuActionHandler;

// The toolbar's actions menu, rebuilt every time it opens: commands on the shown folder and the
// batch tools on the targets (the selection in display order, else the focused item), which the
// entries capture as they were when the menu was built.
namespace ToolbarActionsMenu {

QStringList targets(MainMenuActionHandler& handler);
void fill(QMenu* menu, FinderExplorerViewModel& model, MainMenuActionHandler& handler);

} // namespace ToolbarActionsMenu

} // namespace kelvane
