/*
 * Answers the popover's questions about updates by passing each call on to the update service and
 * keeping no copy of its state. Five change signals of the service are joined into the single
 * signal changed, so a listener learns only that something moved and has to read the getters
 * again.
 */
#include "app/ReceiverPopoverUpdater.h"

#include "core/update/UpdateReceiverService.h"

namespace kelvane {

ReceiverPopoverUpdater::ReceiverPopoverUpdater(UpdateReceiverService& service, QObject* parent)
    : PopoverUpdater(parent), m_service(service) {
    // The braced list compiles only while its entries share one pointer type, so a signal with
    // other parameters needs a connect of its own.
    for (auto signal : {&UpdateReceiverService::isDownloadingChanged, &UpdateReceiverService::updateAvailableChanged,
                        &UpdateReceiverService::latestVersionChanged, &UpdateReceiverService::releaseNotesChanged,
                        &UpdateReceiverService::statusMessageChanged})
        connect(&service, signal, this, &PopoverUpdater::changed);
}

ReceiverPopoverUpdater& ReceiverPopoverUpdater::shared() {
    // Created on first use and never deleted, so no destructor runs for it at exit.
    static ReceiverPopoverUpdater* instance = new ReceiverPopoverUpdater(UpdateReceiverService::shared());
    return *instance;
}

bool ReceiverPopoverUpdater::updateAvailable() const { return m_service.updateAvailable(); }
std::optional<QString> ReceiverPopoverUpdater::latestVersion() const { return m_service.latestVersion(); }
std::optional<QString> ReceiverPopoverUpdater::releaseNotes() const { return m_service.releaseNotes(); }
bool ReceiverPopoverUpdater::isDownloading() const { return m_service.isDownloading(); }
std::optional<QString> ReceiverPopoverUpdater::statusMessage() const { return m_service.statusMessage(); }
QString ReceiverPopoverUpdater::currentVersion() const { return m_service.currentVersion(); }
void ReceiverPopoverUpdater::downloadAndInstallUpdate() { m_service.downloadAndInstallUpdate(); }
void ReceiverPopoverUpdater::checkForUpdates(bool silent) { m_service.checkForUpdates(silent); }

} // namespace kelvane
