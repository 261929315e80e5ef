/*
 * Builds the general settings as three cards whose controls write straight into AppSettings. The
 * way back runs through the settings' change signals: `refresh` copies the stored values into the
 * controls, and `rebuildFolders` remakes the list of watched folders. Comparisons before each
 * write and blocked signals during `refresh` keep the two directions from chasing each other. The
 * login switch stands apart, as its state is read from the login service and not from the
 * settings.
 */
#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "platform/LaunchAtLogin.h"
#include "platform/StandardFolders.h"
#include "platform/Workspace.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/ModernToggleRow.h"
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/settings/SettingsPanes.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// The system choice also names the language it currently resolves to, in brackets, so the user
// sees what the setting leads to.
QString languageLine(const LiveTexts& texts, AppLanguage language) {
    if (language == AppLanguage::system)
        return texts.text(QStringLiteral("System Default")) + QStringLiteral(" (") +
               displayName(resolved(language)) + QStringLiteral(")");
    return displayName(language);
}

// Lines up a caption, an optional value and an optional control; a null pointer leaves its place
// out. The caption takes all spare width, which pushes the rest to the right. Adding the widgets
// to the layout makes them children of the row, whatever parent they had before.
QWidget* labelledRow(QWidget* labels, QWidget* value, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(labels, 1);
    if (value)
        layout->addWidget(value);
    if (control)
        layout->addWidget(control);
    return row;
}

// Starts out empty; `refresh` fills in the number.
QLabel* valueLabel(QWidget* parent) {
    QLabel* label = plainLabel(QString(), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

GeneralPane::GeneralPane(const SettingsPaneServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("generalPane"));
    AppSettings& settings = m_services.settings;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(16);
    // Has to exist before the first text is registered below, and `refresh` needs it too.
    m_texts = new LiveTexts(settings, this);
    pane->addWidget(paneHeading(*m_texts, QStringLiteral("General"), this));

    // Binds a switch to one setting through three member pointers: getter, setter and change
    // signal. They must belong to the same setting, as the compiler would accept a mixed set of
    // matching types.
    auto toggle = [&](SettingsCard* card, const char* title, const char* subtitle, BoolSetting setting) {
        card->addRow(new ModernToggleRow(QLatin1String(title), QLatin1String(subtitle), settings, setting, card));
    };

    auto* first = new SettingsCard(this);
    m_language = new SettingsLabelColumn(settings, QStringLiteral("Language"), QString(), first);
    m_languagePicker = new ElidedComboBox(first);
    m_languagePicker->setObjectName(QStringLiteral("languagePicker"));
    m_texts->addAccessibleName(m_languagePicker, QStringLiteral("Language"));
    m_languagePicker->setFixedWidth(170);
    // Each entry carries the raw value as its data. Storing and finding a language go by that
    // data, not by the shown name.
    for (const AppLanguage language : allCases<AppLanguage>())
        m_languagePicker->addItem(displayName(language), rawValue(language));
    // `activated` fires for the user's choice only, not for `setCurrentIndex`, so `refresh` can
    // select an entry without writing the setting again. The captured reference leads to the
    // AppSettings object itself, which has to outlive the controls.
    connect(m_languagePicker, &QComboBox::activated, this, [this, &settings](int index) {
        if (const auto language = fromRawValue<AppLanguage>(m_languagePicker->itemData(index).toString()))
            settings.setAppLanguage(*language);
    });
    first->addRow(labelledRow(m_language, nullptr, m_languagePicker, first));
    first->addDivider();
    toggle(first, "No Translucent Windows", "Use solid backgrounds instead of translucent blur for better legibility",
           {&AppSettings::disableTranslucency, &AppSettings::setDisableTranslucency,
            &AppSettings::disableTranslucencyChanged});
    first->addDivider();
    // The switch shows what is registered, also after a change that failed.
    auto* launch = new ModernToggleRow(QStringLiteral("Launch Pindle at Login"),
                                       QStringLiteral("Starts silently in your menu bar when your Mac turns on"),
                                       settings, first);
    m_launchAtLogin = launch->switchControl();
    connect(m_launchAtLogin, &QAbstractButton::toggled, this, [this](bool on) {
        // `setChecked` below can call this handler again, and the comparison ends that. When
        // switching on fails, the switch is set back to off, the handler runs with false, finds
        // the service already off and does not try again. The calls in `refresh` and `showEvent`
        // rely on the same check.
        if (on != m_services.launchAtLogin.isEnabled())
            m_services.launchAtLogin.setEnabled(on);
        m_launchAtLogin->setChecked(m_services.launchAtLogin.isEnabled());
    });
    first->addRow(launch);
    first->addDivider();

    m_watched = new SettingsLabelColumn(settings, QStringLiteral("Watched Folders"), QString(), first);
    auto* addFolder = new QPushButton(first);
    m_texts->add(addFolder, QStringLiteral("Add Folder..."));
    addFolder->setObjectName(QStringLiteral("addWatchedFolder"));
    auto* openDownloads = new QPushButton(first);
    m_texts->add(openDownloads, QStringLiteral("Open Downloads"));
    openDownloads->setObjectName(QStringLiteral("openDownloads"));
    // Small controls, so that long translations still leave the caption its room.
    for (QPushButton* button : {addFolder, openDownloads}) {
        QFont small = button->font();
        // Scales the platform's own size, so 13 points become about 11.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        button->setFont(small);
    }
    auto* buttons = new QWidget(first);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(addFolder);
    buttonRow->addWidget(openDownloads);
    first->addRow(labelledRow(m_watched, nullptr, buttons, first));
    auto* folders = new QWidget(first);
    // Kept as a member because `rebuildFolders` refills it; its parent widget is the container
    // that gets hidden when the list is empty.
    m_folderList = new QVBoxLayout(folders);
    m_folderList->setContentsMargins(0, 4, 0, 0);
    m_folderList->setSpacing(6);
    first->addRow(folders);
    connect(addFolder, &QPushButton::clicked, this, [this, &settings] {
        // `chooseFolder` may be unset, and calling an empty std::function would throw. An unset
        // chooser and an empty answer end the same way, with nothing added.
        const QString path = m_services.chooseFolder ? m_services.chooseFolder(QStringLiteral("Watch Folder")) : QString();
        // The list is read again after the chooser returns, as it may have changed meanwhile. This
        // check compares exact text, so the same folder written differently passes it.
        if (!path.isEmpty() && !settings.customWatchedFolders().contains(path))
            settings.setCustomWatchedFolders(withWatchedFolder(settings.customWatchedFolders(), path));
    });
    connect(openDownloads, &QPushButton::clicked, this,
            [this] { m_services.workspace.openUrl(QUrl::fromLocalFile(m_services.folders.downloads())); });
    pane->addWidget(first);

    auto* second = new SettingsCard(this);
    toggle(second, "Toolbar Labels", "Shows a caption under each file explorer toolbar control, like Finder",
           {&AppSettings::showToolbarLabels, &AppSettings::setShowToolbarLabels, &AppSettings::showToolbarLabelsChanged});
    pane->addWidget(second);

    auto* third = new SettingsCard(this);
    m_hangersValue = valueLabel(third);
    m_hangers = new QSpinBox(third);
    m_hangers->setObjectName(QStringLiteral("maxHangers"));
    m_texts->addAccessibleName(m_hangers, QStringLiteral("Maximum Hangers on Rack"));
    // The range comes before the connect call for a reason: a new spin box holds 0, which the
    // range lifts to 1, and that change would otherwise overwrite the stored maximum.
    m_hangers->setRange(1, 50);
    connect(m_hangers, &QSpinBox::valueChanged, this, [&settings](int value) {
        // Leaves the setting alone when the box only shows what is already stored.
        if (value != settings.rackMaxHangers())
            settings.setRackMaxHangers(value);
    });
    third->addRow(labelledRow(new SettingsLabelColumn(settings, QStringLiteral("Maximum Hangers on Rack"),
                                                      QStringLiteral("Oldest screenshots are removed from the rack first (files are kept)"),
                                                      third),
                              m_hangersValue, m_hangers, third));
    third->addDivider();
    m_retentionValue = valueLabel(third);
    third->addRow(labelledRow(new SettingsLabelColumn(settings, QStringLiteral("Hanger Retention"),
                                                      QStringLiteral("How long a screenshot stays on the rack before it's removed"),
                                                      third),
                              m_retentionValue, nullptr, third));
    m_retention = new QSlider(Qt::Horizontal, third);
    m_retention->setObjectName(QStringLiteral("retentionSlider"));
    m_texts->addAccessibleName(m_retention, QStringLiteral("Hanger Retention"));
    // The slider moves over positions in the preset list, not over minutes, so steps of equal
    // width can stand for very different times.
    m_retention->setRange(0, int(settings_sliders::retentionPresets().size()) - 1);
    // The default page step of 10 would skip presets on a Page key or a click beside the handle.
    m_retention->setPageStep(1);
    connect(m_retention, &QSlider::valueChanged, this, [&settings](int index) {
        const qint64 minutes = settings_sliders::retentionMinutes(index);
        // Compares positions rather than minutes: a stored time that maps to this position without
        // being the preset itself is not replaced by it.
        if (settings_sliders::retentionIndex(settings.rackRetentionMinutes()) != index)
            settings.setRackRetentionMinutes(minutes);
    });
    third->addRow(m_retention);
    third->addDivider();
    toggle(third, "Auto-Open Popover on New Screenshot",
           "Opens a compact rack-only popover whenever a new screenshot is captured",
           {&AppSettings::autoPopRackOnScreenshot, &AppSettings::setAutoPopRackOnScreenshot,
            &AppSettings::autoPopRackOnScreenshotChanged});
    third->addDivider();
    toggle(third, "Drag-to-Rack Drop Suggestion",
           "Shows a small floating 'Drop to hang' hint below the menu bar when dragging files or images",
           {&AppSettings::showDragDropSuggestion, &AppSettings::setShowDragDropSuggestion,
            &AppSettings::showDragDropSuggestionChanged});
    third->addDivider();
    toggle(third, "Show Rack Counter in Menu Bar", "Displays the number of hung items next to the Pindle menu bar icon",
           {&AppSettings::showMenuBarCountBadge, &AppSettings::setShowMenuBarCountBadge,
            &AppSettings::showMenuBarCountBadgeChanged});
    third->addDivider();
    toggle(third, "Hang Copied Text on Rack",
           "Shows copied clipboard text on the rack as a 1:1 black square with white text",
           {&AppSettings::hangCopiedTextOnRack, &AppSettings::setHangCopiedTextOnRack,
            &AppSettings::hangCopiedTextOnRackChanged});
    third->addDivider();
    m_copiedValue = valueLabel(third);
    m_copied = new QSpinBox(third);
    m_copied->setObjectName(QStringLiteral("copiedTextStepper"));
    m_texts->addAccessibleName(m_copied, QStringLiteral("Copied Text Truncation Limit"));
    // As with the hangers, the range is set before the signal is connected, because it lifts the
    // initial 0 to 10. The slider below needs the same order.
    m_copied->setRange(10, 2000);
    // Affects the arrows only; any whole number in the range can still be typed.
    m_copied->setSingleStep(10);
    third->addRow(labelledRow(new SettingsLabelColumn(settings, QStringLiteral("Copied Text Truncation Limit"),
                                                      QStringLiteral("Maximum letters rendered on copied text squares before truncating (default: 200)"),
                                                      third),
                              m_copiedValue, m_copied, third));
    m_copiedSlider = new QSlider(Qt::Horizontal, third);
    m_copiedSlider->setObjectName(QStringLiteral("copiedTextSlider"));
    m_texts->addAccessibleName(m_copiedSlider, QStringLiteral("Copied Text Truncation Limit"));
    m_copiedSlider->setRange(10, 2000);
    m_copiedSlider->setSingleStep(10);
    m_copiedSlider->setPageStep(100);
    // Shared by the spin box and the slider, so both follow the same rule. The raw number passes
    // through `copiedTextLimit` first, and only a limit that differs from the stored one is
    // written.
    auto writeLimit = [&settings](int value) {
        const qint64 limit = settings_sliders::copiedTextLimit(value);
        if (limit != settings.rackCopiedTextMaxLetters())
            settings.setRackCopiedTextMaxLetters(limit);
    };
    // The two controls are not connected to each other. A move of the slider stores the limit, the
    // change signal runs `refresh`, and that sets the spin box; the same path works the other way
    // round.
    connect(m_copied, &QSpinBox::valueChanged, this, writeLimit);
    connect(m_copiedSlider, &QSlider::valueChanged, this, writeLimit);
    third->addRow(m_copiedSlider);
    pane->addWidget(third);
    pane->addStretch(1);

    connect(&settings, &AppSettings::appLanguageChanged, this, &GeneralPane::refresh);
    connect(&settings, &AppSettings::rackMaxHangersChanged, this, &GeneralPane::refresh);
    connect(&settings, &AppSettings::rackRetentionMinutesChanged, this, &GeneralPane::refresh);
    connect(&settings, &AppSettings::rackCopiedTextMaxLettersChanged, this, &GeneralPane::refresh);
    // Folders have their own slot because it deletes and creates widgets, which a change of the
    // other settings does not call for.
    connect(&settings, &AppSettings::customWatchedFoldersChanged, this, &GeneralPane::rebuildFolders);
    // Both run once by hand, as the signals report later changes only and the labels are still
    // empty.
    refresh();
    rebuildFolders();
}

// Copies every value this pane mirrors itself, whichever of the four signals called it. The
// switches made by `toggle` are not touched here, since they were given their own change signals.
void GeneralPane::refresh() {
    AppSettings& settings = m_services.settings;
    // Signals are not blocked for the switch. Its handler compares with the service and finds
    // nothing to write.
    m_launchAtLogin->setChecked(m_services.launchAtLogin.isEnabled());
    m_language->setSubtitleText(languageLine(*m_texts, settings.appLanguage()));
    showWatchedCaption();
    // Searches by the raw value stored as item data; a value that is not in the list gives -1 and
    // leaves nothing selected.
    m_languagePicker->setCurrentIndex(m_languagePicker->findData(rawValue(settings.appLanguage())));
    // Position 0 is taken to be the system entry, so that case has to stay the first of the
    // languages.
    m_languagePicker->setItemText(0, displayName(AppLanguage::system));
    // The blockers hold until the function returns. Without them each `setValue` would run the
    // handler that writes the setting. That matters most when a control cannot hold the stored
    // number: with 80 hangers stored, the label reads 80 and the box stops at 50, and the 50 is
    // not written back.
    const QSignalBlocker hangers(m_hangers);
    const QSignalBlocker retention(m_retention);
    const QSignalBlocker copied(m_copied);
    const QSignalBlocker copiedSlider(m_copiedSlider);
    m_hangersValue->setText(QString::number(settings.rackMaxHangers()));
    m_hangers->setValue(int(settings.rackMaxHangers()));
    m_retentionValue->setText(L10n::retentionLabel(settings.rackRetentionMinutes()));
    // Turns the stored minutes back into a slider position, the reverse of what the slider's
    // handler does.
    m_retention->setValue(settings_sliders::retentionIndex(settings.rackRetentionMinutes()));
    m_copiedValue->setText(QString::number(settings.rackCopiedTextMaxLetters()) + QLatin1Char(' ') +
                           m_texts->text(QStringLiteral("chars")));
    m_copied->setValue(int(settings.rackCopiedTextMaxLetters()));
    m_copiedSlider->setValue(int(settings.rackCopiedTextMaxLetters()));
}

void GeneralPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The entry may have been added or removed outside the program.
    m_launchAtLogin->setChecked(m_services.launchAtLogin.isEnabled());
}

// With two folders added, the line ends in "+ 2" and the word for custom. `refresh` calls this
// because the word depends on the language, `rebuildFolders` because the number changes.
void GeneralPane::showWatchedCaption() {
    m_watched->setSubtitleText(QStringLiteral("~/Downloads, ~/Desktop/PindleWatch + ") +
                               QString::number(m_services.settings.customWatchedFolders().size()) + QLatin1Char(' ') +
                               m_texts->text(QStringLiteral("custom")));
}

void GeneralPane::rebuildFolders() {
    AppSettings& settings = m_services.settings;
    // Holds its own list, so the loop below does not depend on the setting staying unchanged.
    const QStringList folders = settings.customWatchedFolders();
    showWatchedCaption();
    // `takeAt` hands the layout item over to the caller and returns null once the layout is empty,
    // which ends the loop. Item and widget are separate objects: the widget is deleted first,
    // since it is reached through the item, and without that it would stay on screen.
    while (QLayoutItem* item = m_folderList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Hides the container and not just its rows, so an empty list leaves no gap in the card.
    m_folderList->parentWidget()->setVisible(!folders.isEmpty());
    for (const QString& path : folders) {
        // Created without a parent; `addWidget` at the end of the loop makes it a child of the
        // container.
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        // The symbol is drawn into a pixmap and needs a concrete colour, while the label beside it
        // can follow its palette role.
        const QColor secondary = row->palette().color(QPalette::PlaceholderText);
        auto* symbol = new QLabel(row);
        symbol->setPixmap(symbolPixmap(QStringLiteral("folder.fill"), 11, secondary, devicePixelRatioF()));
        // Cutting in the middle keeps both the start of a long path and the folder's own name
        // readable.
        auto* label = new ElidedLabel(Qt::ElideMiddle, row);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setFont(uiFont(label->font(), 11));
        label->setFullText(path);
        auto* remove = new SymbolButton(QStringLiteral("xmark.circle.fill"), 11, QStringLiteral("Remove ") + path, row);
        remove->setObjectName(QStringLiteral("removeWatchedFolder"));
        // The path is captured by value, because the loop's reference is gone by the time of the
        // click. The list is read again then, so folders added in the meantime are kept.
        connect(remove, &QAbstractButton::clicked, this, [&settings, path] {
            settings.setCustomWatchedFolders(withoutWatchedFolder(settings.customWatchedFolders(), path));
        });
        layout->addWidget(symbol);
        // The label takes the spare width, which lines the remove buttons up at the right edge.
        layout->addWidget(label, 1);
        layout->addWidget(remove);
        m_folderList->addWidget(row);
    }
}

} // namespace kelvane
