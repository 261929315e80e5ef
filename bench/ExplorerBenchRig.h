// The explorer model on a throw-away home, and folders of empty files, for the explorer benchmarks.
#pragma once

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/ItemFacts.h"
#include "platform/PreferredLanguages.h"
#include "platform/RecentFiles.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"

#include <QFile>
#include <QHash>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace kelvane::test {

// A folder of `count` empty files named IMG_<n>.jpg, made once per size.
inline QString benchFolderOf(int count) {
    static QHash<int, QString> made;
    if (made.contains(count))
        return made.value(count);
    const QString folder = makeTempFolder(QStringLiteral("bench-%1").arg(count));
    const QByteArray prefix = QFile::encodeName(folder) + "/IMG_";
    for (int i = 0; i < count; ++i) {
        const QByteArray path = prefix + QByteArray::number(i) + ".jpg";
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    made.insert(count, folder);
    return folder;
}

struct ExplorerBenchRig {
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("bench-home"))};
    FakeUserDefaults defaults;
    FakeScreenshotLocations screenshots;
    AppSettings settings{defaults, folders, screenshots};
    std::unique_ptr<FinderExplorerViewModel> model;

    // The views read languages, recent files and tags; the model's load alone needs none of them.
    explicit ExplorerBenchRig(bool forViews = false) {
        ExplorerDependencies deps;
        deps.settings = &settings;
        deps.defaults = &defaults;
        deps.folders = &folders;
        deps.facts = &ItemFacts::system();
        deps.fileOps = &FileOps::system();
        deps.clock = &Clock::system();
        if (forViews) {
            deps.languages = &PreferredLanguages::system();
            deps.recentFiles = &RecentFiles::system();
            deps.tags = &FileTags::system();
        }
        model = std::make_unique<FinderExplorerViewModel>(deps);
    }
};

} // namespace kelvane::test
