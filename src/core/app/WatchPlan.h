#pragma once

#include <QString>
#include <QStringList>

namespace kelvane {

class ScreenshotLocations;
class StandardFolders;

// The folders the launch watches and the folders the screenshot copy service looks at.
struct WatchPlan {
    QStringList watchPaths;         // in watch order, each path text once
    QStringList copyServiceFolders; // the service collapses duplicates itself

    friend bool operator==(const WatchPlan&, const WatchPlan&) = default;
};

// The watch list: Desktop, Pictures, the Desktop's "PindleWatch" folder (created when missing),
// Downloads, the custom folders as stored, then the screenshot locations. Paths are compared by
// exact text, so the same folder written differently is watched twice. A standard folder that
// resolves to the home folder or "/" (unset) is left out, and with the Desktop its watch folder.
WatchPlan buildWatchPlan(const StandardFolders& folders, const QStringList& customFolders,
                         const ScreenshotLocations& screenshots);

// The Desktop's watch folder.
QString desktopWatchFolder(const StandardFolders& folders);

} // namespace kelvane
