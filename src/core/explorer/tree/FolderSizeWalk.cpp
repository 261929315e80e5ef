/*
 * Adds up file sizes below a folder and keeps results in one cache shared by all threads. The
 * parts are independent: sum() neither reads nor fills the cache, and does not move itself to the
 * queue, so its caller does both.
 */
#include "core/explorer/tree/FolderSizeWalk.h"

#include "core/common/ProcessPools.h"
#include "core/explorer/tree/TreeFileNode.h"
#include "platform/ItemFacts.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

namespace kelvane {

namespace {

struct SizeCache {
    QMutex mutex;
    QHash<QString, qint64> sizes;
};

SizeCache& sizeCache() {
    static SizeCache cache;
    return cache;
}

} // namespace

std::optional<qint64> FolderSizeWalk::sum(const ItemFacts& facts, const QString& folder) {
    int handled = 0;
    qint64 total = 0;
    const bool opened = facts.walk(folder, [&](const QString& path, const ItemInfo& info) {
        // Counts before looking at the entry, so entry 5001 stops the walk and adds nothing.
        if (++handled > maxEntries)
            return WalkStep::Stop;
        if (!info.readable)
            return WalkStep::SkipChildren;
        if (info.isDirectory) {
            const QString ext = QFileInfo(path).suffix().toLower();
            // Directories add no size of their own, and a package's contents are not entered, so a
            // nested package counts as nothing.
            return TreeFileNode::isPackageExtension(ext) ? WalkStep::SkipChildren : WalkStep::Continue;
        }
        total += info.size;
        return WalkStep::Continue;
    });
    if (!opened)
        return std::nullopt;
    return total;
}

std::optional<qint64> FolderSizeWalk::cached(const QString& folder) {
    SizeCache& cache = sizeCache();
    QMutexLocker lock(&cache.mutex);
    const auto it = cache.sizes.constFind(folder);
    if (it == cache.sizes.constEnd())
        return std::nullopt;
    // Copied out while the lock is still held, since another thread's insert may move the entry.
    return *it;
}

void FolderSizeWalk::store(const QString& folder, qint64 size) {
    SizeCache& cache = sizeCache();
    QMutexLocker lock(&cache.mutex);
    // Replaces an earlier size for the same path; entries are never removed.
    cache.sizes.insert(folder, size);
}

QThreadPool& FolderSizeWalk::queue() {
    static QThreadPool pool;
    // A static initialiser runs once even when threads race, so the pool is set up before any
    // caller receives it.
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        pool.setThreadPriority(QThread::LowPriority);
        pool.setObjectName(QStringLiteral("com.kelvane.folder-size"));
        stopWithApplication(pool);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace kelvane
