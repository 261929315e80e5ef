#include "core/common/ProcessPools.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QRunnable>
#include <QThreadPool>

namespace kelvane {

namespace {

class HandedOverTask final : public QRunnable {
public:
    explicit HandedOverTask(std::function<void()> task) : m_task(std::move(task)) { setAutoDelete(true); }

    void run() override {
        detail::handOverAcquire(); // before anything of the task is read
        m_task();
        detail::handOverRelease(); // for whoever waits for the pool
    }

private:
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
    auto* runnable = new HandedOverTask(std::move(task));
    detail::handOverRelease();
    pool.start(runnable);
}

void waitForPool(QThreadPool& pool) {
    pool.waitForDone();
    detail::handOverAcquire();
}

} // namespace kelvane
