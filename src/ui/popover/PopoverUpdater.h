#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kelvane {

// What the popover shows of the self-updater and asks of it: the banner and the quick tools'
// update row bind to this, so they can be shown with a stand-in updater in tests. `changed` is
// emitted after any of the values changed.
class PopoverUpdater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool updateAvailable() const = 0;
    virtual std::optional<QString> latestVersion() const = 0;
    virtual std::optional<QString> releaseNotes() const = 0;
    virtual bool isDownloading() const = 0;
    virtual std::optional<QString> statusMessage() const = 0;
    virtual QString currentVersion() const = 0;

    virtual void downloadAndInstallUpdate() = 0;
    virtual void checkForUpdates(bool silent) = 0;

signals:
    void changed();
};

} // namespace kelvane
