/*
 * Shows the program's name and version, the state of the updater and two buttons. The constructor
 * builds the widgets once and connects the updater's signals to `refresh`, which copies the
 * current state into the status line, the notes and the update button. A click on that button goes
 * the other way, into the updater, whose signals then bring the result back to `refresh`.
 */
#include "core/settings/AppSettings.h"
#include "core/update/UpdateReceiverService.h"
#include "platform/StandardFolders.h"
#include "platform/Workspace.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/settings/SettingsPanes.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWidgets.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvane {

AboutPane::AboutPane(const SettingsPaneServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("aboutPane"));
    UpdateReceiverService& updater = m_services.updater;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 10, 0, 0);
    pane->setSpacing(14);
    pane->setAlignment(Qt::AlignHCenter);

    auto* wand = new QLabel(this);
    wand->setPixmap(gradientSymbolPixmap(QStringLiteral("wand.and.stars"), 52, devicePixelRatioF()));
    wand->setAlignment(Qt::AlignHCenter);
    pane->addWidget(wand);
    QLabel* name = paneHeading(QStringLiteral("Kelvane"), this);
    name->setAlignment(Qt::AlignHCenter);
    pane->addWidget(name);
    // Read once at construction; `refresh` does not touch this label.
    QLabel* version = plainLabel(QStringLiteral("Version ") + updater.currentVersion() + QStringLiteral(" (Sequoia Native)"), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setAlignment(Qt::AlignHCenter);
    version->setForegroundRole(QPalette::PlaceholderText);
    pane->addWidget(version);
    // Remote texts: shown exactly as they came, never as markup.
    m_status = plainLabel(QString(), this);
    m_status->setObjectName(QStringLiteral("aboutStatus"));
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setWordWrap(true);
    pane->addWidget(m_status);
    m_notes = plainLabel(QString(), this);
    m_notes->setObjectName(QStringLiteral("aboutReleaseNotes"));
    m_notes->setAlignment(Qt::AlignHCenter);
    m_notes->setWordWrap(true);
    // The notes wrap at this width, so a long line of remote text cannot widen the pane.
    m_notes->setMaximumWidth(420);
    m_notes->setForegroundRole(QPalette::PlaceholderText);
    pane->addWidget(m_notes, 0, Qt::AlignHCenter);
    auto* texts = new LiveTexts(m_services.settings, this);
    QLabel* tagline = plainLabel(QString(), this);
    texts->add(tagline, QStringLiteral(
                            "Zero-config intelligent file triage for macOS.\n100% on-device, private, and subscription-free."));
    tagline->setAlignment(Qt::AlignHCenter);
    tagline->setWordWrap(true);
    tagline->setForegroundRole(QPalette::PlaceholderText);
    pane->addWidget(tagline);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    // Only a copy of the palette is changed and then given to this one line, so other widgets keep
    // their text colour. The alpha of 0.3 * 0.25 = 0.075 is about 19 of 255.
    QPalette faint = divider->palette();
    QColor line = faint.color(QPalette::WindowText);
    line.setAlphaF(0.3f * 0.25f); // the system separator is faint; 30 % of it
    faint.setColor(QPalette::WindowText, line);
    divider->setPalette(faint);
    pane->addSpacing(8);
    pane->addWidget(divider);

    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(12);
    m_update = new QPushButton(buttons);
    m_update->setObjectName(QStringLiteral("updateButton"));
    // In a dialog this lets the Enter key press the button.
    m_update->setDefault(true);
    // The action is chosen at the click from the updater's state at that moment, through the same
    // function that gives the button its title in `refresh`. Keep both on `updateButtonState`, or
    // the label could promise something other than what the click does.
    connect(m_update, &QPushButton::clicked, this, [this] {
        UpdateReceiverService& service = m_services.updater;
        if (updateButtonState(service.updateAvailable(), service.isChecking(), service.isDownloading(),
                              service.latestVersion())
                .installs)
            service.downloadAndInstallUpdate();
        else
            service.checkForUpdates(false);
    });
    auto* receipts = new QPushButton(buttons);
    texts->add(receipts, QStringLiteral("Open Receipts Folder"));
    receipts->setObjectName(QStringLiteral("openReceipts"));
    connect(receipts, &QPushButton::clicked, this, [this] {
        // `mkpath` also creates missing parent folders and succeeds when the folder is already
        // there, so each click may call it.
        const QString folder = m_services.folders.documents() + QStringLiteral("/Receipts");
        QDir().mkpath(folder); // a failure still opens what is there
        m_services.workspace.openUrl(QUrl::fromLocalFile(folder));
    });
    row->addWidget(m_update);
    row->addWidget(receipts);
    pane->addWidget(buttons, 0, Qt::AlignHCenter);
    pane->addStretch(1);

    // A braced list of member pointers compiles only when all have the same type, so a signal with
    // other parameters needs its own connect call.
    for (auto signal : {&UpdateReceiverService::isCheckingChanged, &UpdateReceiverService::isDownloadingChanged,
                        &UpdateReceiverService::updateAvailableChanged, &UpdateReceiverService::latestVersionChanged,
                        &UpdateReceiverService::releaseNotesChanged, &UpdateReceiverService::statusMessageChanged})
        connect(&updater, signal, this, &AboutPane::refresh);
    // The signals report changes only, so the state that already holds is fetched here.
    refresh();
}

// Reads the whole state instead of one changed value, so it does not matter which signal called it
// or in what order several arrive.
void AboutPane::refresh() {
    const UpdateReceiverService& updater = m_services.updater;
    const std::optional<QString> status = updater.statusMessage();
    m_status->setText(status.value_or(QString()));
    // Only a missing status hides the line; an empty one would leave it visible without text.
    m_status->setVisible(status.has_value());
    // The empty style sheet takes the green away again once no update is available.
    m_status->setStyleSheet(updater.updateAvailable() ? QStringLiteral("color: #2e9d48;") : QString());
    const std::optional<QString> notes = updater.releaseNotes();
    // Notes left from an earlier check stay hidden while no update is available, and their text is
    // cleared as well.
    const bool showNotes = updater.updateAvailable() && notes && !notes->isEmpty();
    m_notes->setText(showNotes ? *notes : QString());
    m_notes->setVisible(showNotes);
    const UpdateButtonState button = updateButtonState(updater.updateAvailable(), updater.isChecking(),
                                                       updater.isDownloading(), updater.latestVersion());
    m_update->setText(button.title);
    m_update->setEnabled(button.enabled);
}

} // namespace kelvane
