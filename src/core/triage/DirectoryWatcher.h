#pragma once

#include "platform/FolderEvents.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace kelvane {

// Reports every change to an item that lies directly inside one of a fixed list of folders. The
// callback runs on the watcher's own serial queue, one event at a time, in event order; while it
// runs, the kernel's queue is still drained on the events' reader thread, so a slow callback
// delays reports but never loses them.
class DirectoryWatcher {
public:
    using Callback = std::function<void(const QString& path, quint32 flags)>;

    DirectoryWatcher(QStringList paths, Callback callback,
                     std::unique_ptr<FolderEvents> events = FolderEvents::create());
    ~DirectoryWatcher();

    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Starts reporting what happens from now on; a failure to start leaves the watcher silent.
    // Main thread.
    void start();
    // Stops reporting; events not yet handed to the callback are dropped. Harmless when idle.
    void stop();
    bool isWatching() const { return m_watching; }

    const QStringList& pathsToWatch() const { return m_pathsToWatch; }

private:
    void deliver(const QList<FolderEvent>& batch, quint64 generation);

    const QStringList m_pathsToWatch;
    QStringList m_standardized; // same order as m_pathsToWatch
    const Callback m_callback;
    std::unique_ptr<FolderEvents> m_events;
    QThread m_queue;
    std::unique_ptr<QObject> m_queueContext;
    // Raised by stop(), so batches still queued from an earlier run are dropped.
    std::atomic<quint64> m_generation{0};
    bool m_watching = false;
};

} // namespace kelvane
