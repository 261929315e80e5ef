#include "core/common/ProcessPools.h"

#include "platform/ExitDeadline.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QRunnable>
#include <QThreadPool>

namespace kelvane {

namespace {

class HandedOverTask final : public QRunnable {
public:
    HandedOverTask(QThreadPool& pool, std::function<void()> task)
        : m_pool(pool), m_serial(pool.maxThreadCount() == 1), m_task(std::move(task)) {}

    void run() override {
        // `this` is known here without reading the runnable: reading any member before the
        // acquire would itself look unordered.
        detail::handOverAcquire(this);
        // A pool of one thread runs its tasks in turn, though not always on the same thread.
        if (m_serial)
            detail::handOverAcquire(&m_pool);
        m_task();
        m_task = nullptr; // what the task holds goes before whoever waits for the pool goes on
        detail::handOverRelease(&m_pool);
    }

private:
    QThreadPool& m_pool;
    const bool m_serial;
    std::function<void()> m_task;
};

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
    // Qt waits for its own pool right after, without a limit: here it is waited for within the
    // quit's deadline first (and left to run what it holds, as Qt would).
    pools.append(QThreadPool::globalInstance());
    for (QThreadPool* pool : pools)
        waitForPool(*pool);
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

void startOnPool(QThreadPool& pool, std::function<void()> task) {
    auto* runnable = new HandedOverTask(pool, std::move(task));
    detail::handOverRelease(runnable); // once the task is in place
    pool.start(runnable);
}

void waitForPool(QThreadPool& pool) {
    // At exit the wait shares the quit's deadline: past it the program ends without this pool.
    if (!pool.waitForDone(ExitDeadline::waitMs()))
        ExitDeadline::endNow();
    detail::handOverAcquire(&pool);
}

} // namespace kelvane
