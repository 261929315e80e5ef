#pragma once

#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/HistoryManager.h"
#include "support/FakeAppPresence.h"
#include "support/FakeFileOps.h"
#include "support/FakeNotifier.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"
#include "ui/shell/AppViewModel.h"

#include <QStringList>

namespace kelvane::test {

// The shell's services over fakes in a fresh folder: settings, notifications, history, presence.
// The hooks of the triage engine and the metadata modifier record their calls.
struct ShellRig {
    ShellRig()
        : root(makeTempFolder(QStringLiteral("shell"))), folders(root),
          settings(defaults, folders, screenshots), notifications(settings, notifier),
          history(root + QStringLiteral("/.local/share/Pindle"), fileOps) {}

    AppViewModel::Services services() {
        AppViewModel::Services s{history, notifications, settings, folders, presence, {}, {}, {}, {}, {}, {}};
        s.fileItem = [this](const QString& path, std::optional<ManualTriageMode> mode) {
            filed.append(path);
            modes.append(mode);
            return fileResult(path);
        };
        s.cleanUpDesktopScreenshots = [this] { return screenshotsToClean; };
        return s;
    }

    QString root;
    FakeStandardFolders folders;
    FakeUserDefaults defaults;
    FakeScreenshotLocations screenshots;
    AppSettings settings;
    FakeNotifier notifier;
    NotificationHelper notifications;
    FakeFileOps fileOps;
    HistoryManager history;
    FakeAppPresence presence;

    QStringList filed;
    QList<std::optional<ManualTriageMode>> modes;
    std::function<bool(const QString&)> fileResult = [](const QString&) { return false; };
    int screenshotsToClean = 0;
};

} // namespace kelvane::test
