#pragma once

class QThreadPool;

namespace kelvane {

// Pools that live as long as the process (in function statics or in shared services that are
// never deleted). Each is cleared and waited for when the application object goes, before the
// statics are torn down: a task still running then would meet a lock or a service already gone.
void stopWithApplication(QThreadPool& pool);

} // namespace kelvane
