/*
 * Turns a tool row into the updater's control, with a button at its right end. Both the button and
 * the row can install a known update; without one the row starts a check instead. The updater
 * holds all the state, and sync copies it into the texts on each changed signal.
 */
#include "ui/popover/UpdateRow.h"

#include "ui/controls/Typography.h"
#include "ui/popover/PopoverUpdater.h"

#include <QPushButton>

namespace kelvane {

UpdateRow::UpdateRow(PopoverUpdater& updater, QWidget* parent)
    : ToolRow(Style{}, parent), m_updater(updater), m_button(new QPushButton) {
    setObjectName(QStringLiteral("tools:update"));
    setSymbol(QStringLiteral("arrow.down.circle"));
    m_button->setObjectName(QStringLiteral("tools:updateButton"));
    m_button->setFont(uiFont(font(), 10, QFont::DemiBold));
    // This gives the parentless button its owner and shows it, so sync has to run later to hide it
    // when there is no update.
    setTrailingWidget(m_button);
    connect(m_button, &QPushButton::clicked, &updater, &PopoverUpdater::downloadAndInstallUpdate);
    connect(this, &QAbstractButton::clicked, &updater, [&updater] {
        if (updater.updateAvailable())
            updater.downloadAndInstallUpdate();
        else
            updater.checkForUpdates(false);
    });
    connect(&updater, &PopoverUpdater::changed, this, &UpdateRow::sync);
    sync();
}

void UpdateRow::sync() {
    // Without a status message and with version 1.2 running, the row reads "Check for Updates
    // (v1.2)".
    setText(m_updater.statusMessage().value_or(QStringLiteral("Check for Updates (v") + m_updater.currentVersion() +
                                               QLatin1Char(')')));
    m_button->setText(m_updater.isDownloading() ? QStringLiteral("Installing...") : QStringLiteral("Update"));
    setTrailingWidget(m_button); // places it again for its new text
    m_button->setVisible(m_updater.updateAvailable());
}

} // namespace kelvane
