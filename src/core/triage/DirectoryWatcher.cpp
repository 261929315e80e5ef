#include "core/triage/DirectoryWatcher.h"

#include "core/common/PathNames.h"
#include "core/common/ProcessPools.h"
#include "platform/ExitDeadline.h"

#include <QDeadlineTimer>
#include <QDir>

namespace kelvane {

namespace {
// Dot components resolved, symbolic links kept, no trailing slash.
QString standardized(const QString& path) {
    return QDir::cleanPath(path);
}
} // namespace

DirectoryWatcher::DirectoryWatcher(QStringList paths, Callback callback, std::unique_ptr<FolderEvents> events)
    : m_pathsToWatch(std::move(paths)), m_callback(std::move(callback)), m_events(std::move(events)),
      m_queueContext(std::make_unique<QObject>()) {
    for (const QString& path : m_pathsToWatch)
        m_standardized.append(standardized(path));
    m_queue.setObjectName(QStringLiteral("com.pindle.directorywatcher"));
    m_queueContext->moveToThread(&m_queue);
    // The queue's last work comes before what the destructor does once it has waited for it.
    QObject::connect(
        &m_queue, &QThread::finished, &m_queue, [this] { detail::handOverRelease(&m_queue); },
        Qt::DirectConnection);
    m_queue.start();
}

DirectoryWatcher::~DirectoryWatcher() {
    stop();
    m_queue.quit();
    // A filing stuck on a dead mount holds the queue: the program ends past its quit's deadline.
    if (!m_queue.wait(QDeadlineTimer(ExitDeadline::waitMs())))
        ExitDeadline::endNow();
    detail::handOverAcquire(&m_queue);
    m_queueContext.reset();
}

void DirectoryWatcher::start() {
    if (m_watching)
        return;
    const quint64 generation = m_generation.load();
    QObject* context = m_queueContext.get();
    const bool started =
        m_events->start(m_pathsToWatch, [this, context, generation](QList<FolderEvent> batch) {
            postTo(context, [this, batch = std::move(batch), generation] { deliver(batch, generation); });
        });
    m_watching = started;
}

void DirectoryWatcher::stop() {
    if (!m_watching)
        return;
    m_events->stop();
    ++m_generation;
    m_watching = false;
}

void DirectoryWatcher::deliver(const QList<FolderEvent>& batch, quint64 generation) {
    for (const FolderEvent& event : batch) {
        if (m_generation.load() != generation)
            return;
        // Only items directly inside a watched folder; the folders themselves are not reported.
        if (m_standardized.contains(standardized(parentPath(event.path))) && m_callback)
            m_callback(event.path, event.flags);
    }
}

} // namespace kelvane
