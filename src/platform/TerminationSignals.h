#pragma once

#include <functional>

namespace kelvane {

// Runs `handler` on the main thread when the process is asked to end (SIGTERM, SIGINT, SIGHUP).
// Call once, from the main thread, after the application object exists.
void onTerminationSignals(std::function<void()> handler);

} // namespace kelvane
