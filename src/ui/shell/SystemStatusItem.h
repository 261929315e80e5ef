#pragma once

#include "platform/StatusItem.h"

#include <memory>

namespace kelvane {

// The status item this desktop can show: the tray icon where a tray runs, else a small
// always-on-top button at the top right of the screen; nothing under the offscreen platform.
// QSystemTrayIcon is a widgets class, which is why this lives in the widget layer.
std::unique_ptr<StatusItem> createSystemStatusItem();

} // namespace kelvane
