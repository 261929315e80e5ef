/*
 * Lets a shell view model run without the real desktop. The constructor builds settings,
 * notifications and history over fakes under one temporary folder, and services() hands them out
 * together with hooks that point back into the rig. A test sets the answers (fileResult,
 * dryRunMatches, screenshotsToClean) before a run and reads the recorded calls (filed, modes,
 * scannedFolders) after it. When a test needs the rack, it calls rack() before services(), because
 * services() passes on just the pointer that exists at that moment.
 */
#pragma once

#include "core/common/AppEvents.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/HistoryManager.h"
#include "support/FakeAppPresence.h"
#include "support/FakeClock.h"
#include "support/FakeFileOps.h"
#include "support/FakeFrontmostApplication.h"
#include "support/FakeNotifier.h"
#include "support/FakePasteboard.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeTextRecognizer.h"
#include "support/FakeUserDefaults.h"
#include "support/Jobs.h"
#include "support/TempHome.h"
#include "ui/shell/AppViewModel.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace kelvane::test {

// The shell's services over fakes in a fresh folder: settings, notifications, history, presence.
// The hooks of the triage engine (called on the manual runs' worker) and the metadata modifier
// record their calls; the rack, when a test asks for it, is the real one over a fake pasteboard.
struct ShellRig {
    ShellRig()
        : root(makeTempFolder(QStringLiteral("shell"))), folders(root),
          settings(defaults, folders, screenshots), notifications(settings, notifier),
          history(root + QStringLiteral("/.local/share/Pindle"), fileOps) {}

    // The hooks capture this, so the rig has to outlive whatever holds the returned services and
    // must stay at its address.
    AppViewModel::Services services() {
        AppViewModel::Services s{history, notifications, settings, folders, presence, {}, {}, {}, {}, {}, {},
                                 {}};
        s.fileItem = [this](const QString& path, std::optional<ManualTriageMode> mode) {
            return fileOne(path, mode);
        };
        s.fileItems = [this](const QStringList& paths, std::optional<ManualTriageMode> mode,
                             const std::atomic_bool& stop, const std::function<void(int, int)>& committed) {
            // done counts the paths gone through and handled those that fileResult accepted. With
            // three paths, only the first accepted and stop raised during the second, committed
            // gets (2, 1) and the return value is 1.
            int done = 0;
            int handled = 0;
            for (const QString& path : paths) {
                // Checked between files, so a file already begun is still recorded. If stop is set
                // from the start, nothing is filed and committed gets (0, 0).
                if (stop)
                    break;
                handled += fileOne(path, mode) ? 1 : 0;
                ++done;
            }
            // Reported once after the loop, also when it was stopped early, and not once per file.
            if (committed)
                committed(done, handled);
            return handled;
        };
        s.cleanUpDesktopScreenshots = [this](JobControl&) { return screenshotsToClean.load(); };
        s.previewScan = [this](const QStringList& folders) {
            scannedFolders = folders;
            return dryRunMatches;
        };
        // Null unless rack() has run; services returned earlier do not pick up a rack made later.
        s.rack = m_rack.get();
        return s;
    }

    // Appends to both lists, so modes[i] is the mode that filed[i] was asked for with.
    bool fileOne(const QString& path, std::optional<ManualTriageMode> mode) {
        filed.append(path);
        modes.append(mode);
        return fileResult(path);
    }

    // Made before services() is called for a model that copies from it.
    PhotoRackManager& rack() {
        // Built on the first call; later calls return the same rack.
        if (!m_rack)
            m_rack = std::make_unique<PhotoRackManager>(
                RackEnvironment{settings, pasteboard, frontmost, clock, folders, screenshots, notifications,
                                recognizer, AppEvents::shared()});
        return *m_rack;
    }

    // Members are built in this order, and the constructor relies on it: folders needs root,
    // settings needs defaults, folders and screenshots, and notifications and history need what
    // stands above them. Keep the order when adding a member.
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
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeClock clock;
    FakeTextRecognizer recognizer;

    QStringList filed;
    QList<std::optional<ManualTriageMode>> modes;
    // Refuses each file until a test replaces it, so by default paths are recorded but count as
    // not handled.
    std::function<bool(const QString&)> fileResult = [](const QString&) { return false; };
    // Atomic because a hook may read it on a worker while the test's thread sets it.
    std::atomic_int screenshotsToClean = 0;
    QStringList scannedFolders;
    QList<TriageEngine::DryRunMatch> dryRunMatches;

private:
    // Last, so it is destroyed first, while the fakes and services it was built over still exist.
    std::unique_ptr<PhotoRackManager> m_rack;
};

} // namespace kelvane::test
