/*
 * Builds the watch list and the copy service's list side by side from the standard folders, the
 * custom folders and the screenshot settings. The calls to watch set the order of the first list.
 * Building a plan also touches the disk, because it creates the Desktop's watch folder.
 */
#include "core/app/WatchPlan.h"

#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

QString desktopWatchFolder(const StandardFolders& folders) {
    return folders.desktop() + QStringLiteral("/PindleWatch");
}

WatchPlan buildWatchPlan(const StandardFolders& folders, const QStringList& customFolders,
                         const ScreenshotLocations& screenshots) {
    WatchPlan plan;
    auto watch = [&plan](const QString& path) {
        // Drops a repeat and keeps the earlier place: a screenshot location equal to the Desktop
        // path adds nothing here, yet appears twice in copyServiceFolders.
        if (!plan.watchPaths.contains(path))
            plan.watchPaths.append(path);
    };
    const bool desktopUsable = folders.isUsable(folders.desktop());
    const bool picturesUsable = folders.isUsable(folders.pictures());

    if (desktopUsable)
        watch(folders.desktop());
    if (picturesUsable)
        watch(folders.pictures());
    if (desktopUsable) {
        const QString watchFolder = desktopWatchFolder(folders);
        QDir().mkpath(watchFolder); // a failure leaves the path on the list all the same
        watch(watchFolder);
    }
    if (folders.isUsable(folders.downloads()))
        watch(folders.downloads());
    // Taken as they are, with no check that they exist and no expansion of a tilde.
    for (const QString& custom : customFolders)
        watch(custom);

    if (desktopUsable)
        plan.copyServiceFolders.append(folders.desktop());
    if (picturesUsable)
        plan.copyServiceFolders.append(folders.pictures());

    if (const auto location = screenshots.location(); location && !location->isEmpty()) {
        // Watched even when the folder does not exist (yet).
        const QString path = folders.expandingTilde(*location);
        watch(path);
        plan.copyServiceFolders.append(path);
    }
    if (const auto last = screenshots.locationLast(); last && !last->isEmpty()) {
        const QString path = folders.expandingTilde(*last);
        // Unlike the current location, the previous one counts only while it is a folder on disk.
        if (QFileInfo(path).isDir()) {
            watch(path);
            plan.copyServiceFolders.append(path);
        }
    }
    return plan;
}

} // namespace kelvane
