#pragma once

namespace kelvane {

// Every Quit the user chose on purpose (menus, the popover's footer, the date-from-name run, the
// updater before a relaunch) goes through here; any other request to end the program only hides
// its windows. Nothing resets the flag.
bool isExplicitQuit();
void requestExplicitQuit();

} // namespace kelvane
