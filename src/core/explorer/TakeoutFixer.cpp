/*
 * Turns an explorer selection into Takeout matches and checks single files in the background. A
 * selection passes through three stages: folders are scanned at once while files are grouped by
 * folder, the groups are then matched file by file, and last the results are reduced to one per
 * media path. The background check uses the same matching call on a one-thread pool and posts a
 * hit back through the application object.
 */
#include "core/explorer/TakeoutFixer.h"

#include "core/explorer/PathNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>

namespace kelvane {

namespace {

// The longer suffixes go first, since removing .json first would leave .supplemental-metadata
// behind. IMG_1.jpg.supplemental-metadata.json gives IMG_1.jpg.
QString mediaNameOfSidecar(QString name) {
    for (const char* suffix : {".supplemental-metadata.json", ".suppl.json", ".json"})
        name.remove(QLatin1String(suffix), Qt::CaseInsensitive);
    return name;
}

QThreadPool& takeoutMatchQueue() {
    // Held by pointer and never deleted, so no pool destructor waits for running checks at exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("com.kelvane.takeout-match"));
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

} // namespace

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
            // A sidecar counts only through its media file; when that file is missing it adds
            // nothing.
            if (media.isFile())
                join(media.absoluteFilePath());
        }
    }
    for (const QString& folder : std::as_const(folderOrder)) {
        for (const QString& file : std::as_const(groups[folder]))
            results << service.matchForMediaFile(file);
    }

    // A file reached twice (selected with its folder or its sidecar) is written once.
    QSet<QString> seen;
    QList<TakeoutMatchResult> unique;
    // The first match for a path wins. Folder scans were appended before the grouped files, so a
    // scan's result is kept over a later match by name.
    for (TakeoutMatchResult& match : results) {
        const QString key = absoluteCleanPath(match.imageURL);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique << std::move(match);
    }
    return unique;
}

void checkTakeoutPairInBackground(const QString& path,
                                  std::function<void(const TakeoutMatchResult&)> onMainThread) {
    takeoutMatchQueue().start([path, onMainThread = std::move(onMainThread)] {
        TakeoutMatchResult match = GooglePhotosTakeoutService::shared().matchForMediaFile(path);
        if (!match.jsonURL)
            return;
        // This still runs on the pool thread. The queued closure owns its copies of the callback
        // and the match, so nothing refers to the finished task.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [onMainThread, match = std::move(match)] { onMainThread(match); },
            Qt::QueuedConnection);
    });
}

} // namespace kelvane
