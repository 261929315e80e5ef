#include "platform/FolderEvents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

using SteadyClock = std::chrono::steady_clock;
namespace Flag = FolderEventFlag;

// IN_MODIFY is left out on purpose: a large write raises one per chunk and would flood the
// kernel queue; the close after writing is what tells that a file is complete. IN_MOVE_SELF tells
// that a watched folder no longer stands at its path.
constexpr uint32_t kWatchMask = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE |
                                IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// How recent a file in a folder that has just appeared must be to count as come with it.
constexpr qint64 kArrivedWithSeconds = 10;

QString parentFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return slash == 0 && path.size() > 1 ? QStringLiteral("/") : QString();
    return path.left(slash);
}

class InotifyFolderEvents final : public FolderEvents {
public:
    explicit InotifyFolderEvents(int mergeMilliseconds) : m_merge(mergeMilliseconds) {}
    ~InotifyFolderEvents() override { stop(); }

    bool start(const QStringList& folders, Sink sink) override {
        if (m_reader.joinable())
            return true;
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            std::printf("Unable to watch folders: inotify errno %d\n", errno);
            return false;
        }
        m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wake < 0) {
            std::printf("Unable to watch folders: eventfd errno %d\n", errno);
            closeDescriptors();
            return false;
        }
        // The mount table signals a change with POLLPRI: a disk mounted again over a folder.
        m_mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        for (const QString& folder : folders) {
            const QString clean = QDir::cleanPath(folder);
            if (!clean.isEmpty() && !m_wanted.contains(clean))
                m_wanted.append(clean);
        }
        rearm();
        m_sink = std::move(sink);
        m_reader = std::thread([this] { run(); });
        return true;
    }

    void stop() override {
        if (m_reader.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
            m_reader.join();
        }
        closeDescriptors();
        m_wanted.clear();
        m_folders.clear();
        m_watches.clear();
        m_missingFolders.clear();
        m_pending.clear();
        m_ready.clear();
        m_readyIndex.clear();
        m_sink = nullptr;
    }

private:
    struct Ready {
        QString path;
        quint32 flags = 0;
        SteadyClock::time_point due;
    };

    void closeDescriptors() {
        for (int fd : {m_fd, m_wake, m_mounts})
            if (fd >= 0)
                ::close(fd);
        m_fd = m_wake = m_mounts = -1;
    }

    // Puts a watch on every wanted folder that exists now, and on the nearest existing parent of
    // every one that does not, so its appearance is seen. A path that now names another folder (a
    // folder made again, a disk mounted over it) gets a watch of its own; watches no longer
    // needed are removed.
    void rearm() {
        QHash<int, QString> folders;
        QSet<int> needed;
        QSet<QString> missing;
        auto watch = [this](const QString& path) {
            return inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kWatchMask);
        };
        // The nearest existing parent is watched, and the folder below it on the way is named.
        auto watchNearestParent = [&watch](const QString& folder) {
            QString child = folder;
            for (QString parent = parentFolder(folder); !parent.isEmpty(); child = parent, parent = parentFolder(parent))
                if (const int wd = watch(parent); wd >= 0)
                    return std::pair(wd, child);
            return std::pair(-1, child);
        };
        for (const QString& folder : std::as_const(m_wanted)) {
            int wd = watch(folder);
            // A folder made below the parent before the parent's watch was on sends no event:
            // once the parent is watched, a child that exists now is looked into again.
            for (qsizetype tries = folder.count(QLatin1Char('/')); wd < 0 && tries > 0; --tries) {
                const auto [parentWd, child] = watchNearestParent(folder);
                if (parentWd < 0)
                    break;
                needed.insert(parentWd);
                if (!QFileInfo(child).isDir())
                    break;
                wd = watch(folder);
            }
            if (wd >= 0) {
                // Two entries that are the same folder share one watch; the first names its events.
                if (!folders.contains(wd))
                    folders.insert(wd, folder);
                needed.insert(wd);
                if (m_missingFolders.contains(folder))
                    reportArrivedWith(folder);
                continue;
            }
            missing.insert(folder);
        }
        for (const int wd : std::as_const(m_watches))
            if (!needed.contains(wd))
                inotify_rm_watch(m_fd, wd);
        m_watches = needed;
        m_folders = folders;
        m_missingFolders = missing;
    }

    // A folder that appears often holds its first file already: a screenshot tool makes its
    // folder and saves the capture at once, before the watch is on. Files changed within the last
    // seconds came with it; older ones (a disk mounted, a folder moved in) did not arrive now.
    void reportArrivedWith(const QString& folder) {
        const QDir dir(folder);
        const qint64 since = QDateTime::currentSecsSinceEpoch() - kArrivedWithSeconds;
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
            const QString path = dir.filePath(name);
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_ctim.tv_sec >= since)
                markReady(path, Flag::ItemCreated | Flag::ItemIsFile);
        }
    }

    void run() {
        pthread_setname_np(pthread_self(), "folder-events");
        std::vector<char> storage(256 * 1024); // new[] alignment suits inotify_event
        char* const buffer = storage.data();
        for (;;) {
            int timeout = -1;
            if (!m_ready.empty()) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(m_ready.front().due - SteadyClock::now());
                timeout = static_cast<int>(std::max<qint64>(0, left.count()));
            }
            pollfd fds[3] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}, {m_mounts, POLLPRI, 0}};
            const int n = ::poll(fds, m_mounts >= 0 ? 3 : 2, timeout);
            if (n < 0 && errno != EINTR)
                break;
            if (fds[1].revents)
                break;
            if (m_mounts >= 0 && (fds[2].revents & (POLLPRI | POLLERR)))
                rearm();
            if (fds[0].revents & POLLIN) {
                // Drain the kernel queue completely, handing on what is due between reads, so a
                // long burst never waits for the queue to fall quiet.
                for (;;) {
                    const ssize_t got = ::read(m_fd, buffer, storage.size());
                    if (got <= 0)
                        break;
                    for (ssize_t at = 0; at < got;) {
                        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                        handle(*event);
                        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    }
                    flushDue();
                }
            }
            flushDue();
        }
    }

    void handle(const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            std::printf("Folder events overflowed: some changes were not seen\n");
            rearm(); // a folder's removal may have been among them
            return;
        }
        // A watched folder (or a parent waited on) was removed, unmounted or moved away: watch its
        // path again, or its nearest parent until it comes back.
        if (event.mask & (IN_IGNORED | IN_MOVE_SELF)) {
            if (m_watches.remove(event.wd)) {
                if (event.mask & IN_MOVE_SELF)
                    inotify_rm_watch(m_fd, event.wd);
                m_folders.remove(event.wd);
                rearm();
            }
            return;
        }
        if (!m_missingFolders.isEmpty() && (event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)))
            rearm(); // perhaps a missing folder, or one of its parents, has appeared
        const auto folder = m_folders.constFind(event.wd);
        if (folder == m_folders.cend() || event.len == 0)
            return;
        const QString path = *folder + QLatin1Char('/') + QFile::decodeName(event.name);
        const quint32 kind = (event.mask & IN_ISDIR) ? Flag::ItemIsDir : Flag::ItemIsFile;

        if (event.mask & IN_CREATE) {
            if (kind == Flag::ItemIsFile && awaitsClose(path))
                m_pending.insert(path, Flag::ItemCreated);
            else
                markReady(path, Flag::ItemCreated | kind);
        } else if (event.mask & IN_CLOSE_WRITE) {
            // A file that was not new has been rewritten.
            const quint32 flags = m_pending.take(path);
            markReady(path, (flags ? flags : Flag::ItemModified) | Flag::ItemIsFile);
        } else if (event.mask & (IN_MOVED_FROM | IN_MOVED_TO)) {
            markReady(path, m_pending.take(path) | Flag::ItemRenamed | kind);
        } else if (event.mask & IN_DELETE) {
            markReady(path, m_pending.take(path) | Flag::ItemRemoved | kind);
        }
    }

    // A regular file with one name was made by an open for writing: it is complete when that
    // writer closes it. Links and special files have no writer to wait for.
    static bool awaitsClose(const QString& path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return true; // already gone: its removal follows
        return S_ISREG(st.st_mode) && st.st_nlink == 1;
    }

    void markReady(const QString& path, quint32 flags) {
        if (Ready* held = m_readyIndex.value(path)) {
            held->flags |= flags;
            return;
        }
        m_ready.push_back({path, flags, SteadyClock::now() + m_merge});
        m_readyIndex.insert(path, &m_ready.back());
    }

    void flushDue() {
        const auto now = SteadyClock::now();
        QList<FolderEvent> batch;
        while (!m_ready.empty() && m_ready.front().due <= now) {
            Ready& front = m_ready.front();
            m_readyIndex.remove(front.path);
            batch.append({std::move(front.path), front.flags});
            m_ready.pop_front();
        }
        if (!batch.isEmpty() && m_sink)
            m_sink(std::move(batch));
    }

    const std::chrono::milliseconds m_merge;
    int m_fd = -1;
    int m_wake = -1;
    int m_mounts = -1;
    std::thread m_reader;
    Sink m_sink;
    // Reader-thread state; touched elsewhere only while the reader is not running.
    QStringList m_wanted;              // the folders asked for, cleaned, each once
    QSet<int> m_watches;               // every watch held: the folders and parents waited on
    QHash<int, QString> m_folders;     // the watches whose events are reported, by folder
    QSet<QString> m_missingFolders;    // the wanted folders with no watch of their own
    QHash<QString, quint32> m_pending; // created files still open for writing
    std::deque<Ready> m_ready;         // in the order they became ready; all share one delay
    QHash<QString, Ready*> m_readyIndex;
};

} // namespace

std::unique_ptr<FolderEvents> FolderEvents::create(int mergeMilliseconds) {
    return std::make_unique<InotifyFolderEvents>(mergeMilliseconds);
}

} // namespace kelvane
