// The status item's context menu and its actions.
#include "core/settings/NotificationHelper.h"
#include "platform/StandardFolders.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/StatusItemHandler.h"

#include <QDir>
#include <QIcon>
#include <QMenu>

namespace kelvane {

// The menu is created without a parent, so it belongs to the caller; its actions belong to the
// menu and go with it. The handler is the receiver of every connection, so destroying the handler
// ends them even if the menu lives on.
QMenu* StatusItemHandler::buildMenu() {
    auto* menu = new QMenu;
    auto add = [this, menu](const QString& title, const char* key, const char* icon,
                            void (StatusItemHandler::*action)()) {
        QAction* item = menu->addAction(QIcon::fromTheme(QLatin1String(icon)), title);
        // A null key leaves the entry without a shortcut; "S" becomes Ctrl+S and "," becomes
        // Ctrl+,.
        if (key)
            item->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + QLatin1String(key)));
        connect(item, &QAction::triggered, this, action);
    };
    // English only: the menu's texts do not follow the interface language.
    add(QStringLiteral("Scan Watched Folders Now"), "S", "view-refresh", &StatusItemHandler::scanNowAction);
    add(QStringLiteral("Clean Up Desktop Screenshots"), nullptr, "image-x-generic",
        &StatusItemHandler::cleanScreenshotsAction);
    add(QStringLiteral("Sync Creation Date from Filename..."), "D", "x-office-calendar",
        &StatusItemHandler::syncDateAction);
    menu->addSeparator();
    add(QStringLiteral("Open Receipts Folder"), "R", "folder-documents",
        &StatusItemHandler::openReceiptsAction);
    add(QStringLiteral("Open Downloads Folder"), nullptr, "folder-download",
        &StatusItemHandler::openDownloadsAction);
    menu->addSeparator();
    add(QStringLiteral("Pause / Resume Auto-Triage"), "P", "media-playback-pause",
        &StatusItemHandler::togglePauseAction);
    add(QStringLiteral("Settings..."), ",", "preferences-system", &StatusItemHandler::settingsAction);
    menu->addSeparator();
    add(QStringLiteral("Quit Kelvane"), "Q", "application-exit", &StatusItemHandler::quitAction);
    return menu;
}

void StatusItemHandler::scanNowAction() {
    // A QPointer reads null before a view model is set and again once that object is destroyed;
    // the action then does nothing.
    if (m_viewModel)
        m_viewModel->triggerManualScan();
}

void StatusItemHandler::cleanScreenshotsAction() {
    if (m_viewModel)
        m_viewModel->cleanUpScreenshots();
}

void StatusItemHandler::syncDateAction() {
    if (m_viewModel)
        m_viewModel->selectFileToSyncCreationDate();
}

void StatusItemHandler::openReceiptsAction() {
    const QString receipts = m_services.folders.documents() + QStringLiteral("/Receipts");
    // Creates missing parent folders too, and succeeds when the folder is already there.
    QDir().mkpath(receipts); // a failure still leaves the request to open it
    // Calling an empty std::function throws std::bad_function_call, hence the check before the
    // call.
    if (m_services.openUrl)
        m_services.openUrl(QUrl::fromLocalFile(receipts));
}

// Unlike the receipts folder, this one is requested as it is, without being created first.
void StatusItemHandler::openDownloadsAction() {
    if (m_services.openUrl)
        m_services.openUrl(QUrl::fromLocalFile(m_services.folders.downloads()));
}

void StatusItemHandler::togglePauseAction() {
    // Load and store are two separate steps, not one atomic flip. That holds because the flag is
    // written on the main thread alone; readers on other threads see either the old or the new
    // value.
    const bool paused = !m_isWatchingPaused.load();
    m_isWatchingPaused.store(paused);
    // The flag is already switched when the message goes out, so the text matches what
    // isWatchingPaused() returns.
    if (paused)
        m_services.notifications.sendNotification(QStringLiteral("Auto-Triage Paused ⏸️"),
                                                  QStringLiteral("Kelvane is temporarily paused."));
    else
        m_services.notifications.sendNotification(QStringLiteral("Auto-Triage Active ▶️"),
                                                  QStringLiteral("Kelvane is actively watching folders."));
}

void StatusItemHandler::settingsAction() {
    if (m_viewModel)
        m_viewModel->openPreferences();
}

void StatusItemHandler::quitAction() {
    if (m_services.quit)
        m_services.quit();
}

} // namespace kelvane
