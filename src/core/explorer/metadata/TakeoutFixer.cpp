#include "core/explorer/metadata/TakeoutFixer.h"

#include "core/common/ProcessPools.h"
#include "core/explorer/tree/PathNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThreadPool>

namespace kelvane {

namespace {

QString mediaNameOfSidecar(QString name) {
    for (const char* suffix : {".supplemental-metadata.json", ".suppl.json", ".json"})
        name.remove(QLatin1String(suffix), Qt::CaseInsensitive);
    return name;
}

struct PendingCheck {
    QString path;
    std::weak_ptr<const void> owner;
    std::function<void(const TakeoutMatchResult&)> onMainThread;
};

// Checks wait in one list that a single task on the serial queue drains, so a listing of many
// thousand files costs the main thread an append per file rather than a task each.
class PendingChecks {
public:
    void add(PendingCheck check) {
        QMutexLocker lock(&m_mutex);
        m_pending.append(std::move(check));
        if (m_draining)
            return;
        m_draining = true;
        lock.unlock();
        startOnPool(takeoutMatchQueue(), [this] { drain(); });
    }

private:
    void drain() {
        for (;;) {
            QList<PendingCheck> batch;
            {
                QMutexLocker lock(&m_mutex);
                if (m_pending.isEmpty()) {
                    m_draining = false;
                    return;
                }
                batch.swap(m_pending);
            }
            for (PendingCheck& check : batch)
                run(check);
            // What the checks hold of their owners (the last hold on a node's bookkeeping, once
            // the UI thread let go of the node) is let go of on the UI thread, which made it.
            if (QCoreApplication* app = QCoreApplication::instance())
                postTo(app, [batch = std::move(batch)] {});
        }
    }

    void run(PendingCheck& check) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || check.owner.expired())
            return;
        TakeoutMatchResult match =
            GooglePhotosTakeoutService::shared().matchForMediaFile(check.path, m_listing);
        if (!match.jsonURL)
            return;
        postTo(app, [onMainThread = std::move(check.onMainThread), match = std::move(match)] { onMainThread(match); });
    }

    QMutex m_mutex;
    QList<PendingCheck> m_pending;
    bool m_draining = false;
    TakeoutFolderListing m_listing; // only the draining task touches it
};

} // namespace

QThreadPool& takeoutMatchQueue() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("com.kelvane.takeout-match"));
        p->setMaxThreadCount(1);
        stopWithApplication(*p);
        return p;
    }();
    return *pool;
}

QList<TakeoutMatchResult> collectTakeoutMatches(const GooglePhotosTakeoutService& service,
                                                const QStringList& paths) {
    QList<TakeoutMatchResult> results;
    QList<QString> folderOrder;
    QHash<QString, QStringList> groups;
    auto join = [&](const QString& file) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!groups.contains(folder))
            folderOrder << folder;
        groups[folder] << file;
    };

    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            results << service.scanDirectoryForPairs(path);
            continue;
        }
        if (GooglePhotosTakeoutService::isMediaFile(path)) {
            join(path);
        } else if (pathExtension(info.fileName()).toLower() == QLatin1String("json")) {
            const QFileInfo media(info.absolutePath() + QLatin1Char('/') +
                                  mediaNameOfSidecar(info.fileName()));
            if (media.isFile())
                join(media.absoluteFilePath());
        }
    }
    // Files of one folder in a row: a folder listed for a cut sidecar name is listed once.
    TakeoutFolderListing listing;
    for (const QString& folder : std::as_const(folderOrder)) {
        for (const QString& file : std::as_const(groups[folder]))
            results << service.matchForMediaFile(file, listing);
    }

    // A file reached twice (selected with its folder or its sidecar) is written once.
    QSet<QString> seen;
    QList<TakeoutMatchResult> unique;
    for (TakeoutMatchResult& match : results) {
        const QString key = absoluteCleanPath(match.imageURL);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique << std::move(match);
    }
    return unique;
}

void checkTakeoutPairInBackground(const QString& path, std::weak_ptr<const void> owner,
                                  std::function<void(const TakeoutMatchResult&)> onMainThread) {
    // Never destroyed: a drain may still run while the program exits.
    static PendingChecks* checks = new PendingChecks;
    checks->add({path, std::move(owner), std::move(onMainThread)});
}

} // namespace kelvane
