#include "core/common/ProcessPools.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThreadPool>

namespace kelvane {

namespace {

struct Pools {
    QMutex mutex;
    QList<QThreadPool*> pools;
};

// Never destroyed: pools may register until the very end.
Pools& registered() {
    static Pools* pools = new Pools;
    return *pools;
}

void stopAll() {
    QList<QThreadPool*> pools;
    {
        QMutexLocker lock(&registered().mutex);
        pools = registered().pools;
    }
    for (QThreadPool* pool : pools)
        pool->clear();
    for (QThreadPool* pool : pools)
        pool->waitForDone();
}

} // namespace

void stopWithApplication(QThreadPool& pool) {
    Pools& all = registered();
    QMutexLocker lock(&all.mutex);
    if (all.pools.isEmpty())
        qAddPostRoutine(stopAll);
    if (!all.pools.contains(&pool))
        all.pools.append(&pool);
}

} // namespace kelvane
