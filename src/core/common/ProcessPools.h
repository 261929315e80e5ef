#pragma once

#include <functional>

class QThreadPool;

namespace kelvane {

// Runs `task` on `pool`. Qt hands a task to its pool thread under locks that ThreadSanitizer does
// not see in a Qt built without it; the hand-over is told to it here, so what the caller made for
// the task is known to come before the task runs.
void startOnPool(QThreadPool& pool, std::function<void()> task);

// Pools that live as long as the process (in function statics or in shared services that are
// never deleted). Each is cleared and waited for when the application object goes, before the
// statics are torn down: a task still running then would meet a lock or a service already gone.
void stopWithApplication(QThreadPool& pool);

} // namespace kelvane
