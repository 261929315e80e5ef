#pragma once

class QWindow;

namespace kelvane {

// Asks the window manager to show a shown top-level window on every workspace. Does nothing
// where there is no such request (Wayland, offscreen).
void showOnAllWorkspaces(QWindow* window);

} // namespace kelvane
