/*
 * Declares the adapter between the popover's updater interface and the update service; its getters
 * read the service at the moment they are called.
 */
#pragma once

#include "ui/popover/PopoverUpdater.h"

namespace kelvane {

class UpdateReceiverService;

// The popover's view of the self-updater: the service's published state, one change signal.
class ReceiverPopoverUpdater : public PopoverUpdater {
    Q_OBJECT
public:
    explicit ReceiverPopoverUpdater(UpdateReceiverService& service, QObject* parent = nullptr);

    // The one instance bound to the shared service; the constructor takes another service instead.
    static ReceiverPopoverUpdater& shared();

    bool updateAvailable() const override;
    std::optional<QString> latestVersion() const override;
    std::optional<QString> releaseNotes() const override;
    bool isDownloading() const override;
    std::optional<QString> statusMessage() const override;
    QString currentVersion() const override;

    void downloadAndInstallUpdate() override;
    void checkForUpdates(bool silent) override;

private:
    // Not owned: the service has to outlive this object.
    UpdateReceiverService& m_service;
};

} // namespace kelvane
