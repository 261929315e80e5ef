/*
 * Plays the updater behind the popover: the getters return fields the test fills, while install
 * and check requests are just recorded. set() replaces the state and then emits changed(); writing
 * a field directly changes the answers without any signal.
 */
#pragma once

#include "ui/popover/PopoverUpdater.h"

namespace kelvane::test {

// An updater whose state the test sets; records what the popover asked of it.
class FakePopoverUpdater final : public PopoverUpdater {
public:
    bool updateAvailable() const override { return available; }
    std::optional<QString> latestVersion() const override { return latest; }
    std::optional<QString> releaseNotes() const override { return notes; }
    bool isDownloading() const override { return downloading; }
    std::optional<QString> statusMessage() const override { return status; }
    QString currentVersion() const override { return QStringLiteral("1.4.0"); }
    void downloadAndInstallUpdate() override { ++installs; }
    void checkForUpdates(bool silent) override { checks.append(silent); }

    // Sets the state and tells the views.
    void set(bool isAvailable, std::optional<QString> version = {}, std::optional<QString> releaseNotes = {},
             bool isDownloading = false, std::optional<QString> message = {}) {
        // Arguments left out reset their fields: set(true) also clears the version, the notes and
        // the status, and ends a download.
        available = isAvailable;
        latest = std::move(version);
        notes = std::move(releaseNotes);
        downloading = isDownloading;
        status = std::move(message);
        // Emitted last, so a listener that reads the getters from its slot finds all the new
        // values.
        emit changed();
    }

    bool available = false;
    std::optional<QString> latest;
    std::optional<QString> notes;
    bool downloading = false;
    std::optional<QString> status;
    int installs = 0;
    QList<bool> checks;
};

} // namespace kelvane::test
