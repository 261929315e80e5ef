#pragma once

class QMenu;
class QPoint;

namespace kelvane {

// Shows a menu built for one opening at `globalPos` and deletes it once it has closed and the
// entry chosen from it, if any, has returned. An entry may open a modal dialog or run a nested
// event loop from inside the menu's own key or mouse handler; a menu deleted when it hides would
// be gone under that handler, since nested loops delete what was left for later.
void popupTransient(QMenu* menu, const QPoint& globalPos);

} // namespace kelvane
