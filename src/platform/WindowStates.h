#pragma once

#include <QList>

class QWindow;

namespace kelvane {

// Asks the window manager to show a shown top-level window on every workspace. Does nothing
// where there is no such request (Wayland, offscreen).
void showOnAllWorkspaces(QWindow* window);

// The shown windows as they lie on screen, bottom first. Where the order cannot be read, or for a
// window it cannot place, the order given is kept (those go below the ones it can place).
QList<QWindow*> inStackingOrder(const QList<QWindow*>& windows);

} // namespace kelvane
