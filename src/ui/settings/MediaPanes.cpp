#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "core/settings/NamingFormats.h"
#include "ui/settings/SettingsPanes.h"
#include "ui/settings/SettingsWidgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvane {

namespace {

SettingsToggleRow* toggleRow(AppSettings& settings, const char* title, const char* subtitle,
                             bool (AppSettings::*get)() const, void (AppSettings::*set)(bool), QWidget* parent) {
    return new SettingsToggleRow(
        settings, QLatin1String(title), QLatin1String(subtitle), [&settings, get] { return (settings.*get)(); },
        [&settings, set](bool on) { (settings.*set)(on); }, parent);
}

// A caption over one radio button per case; a click assigns the case, also when it is already chosen.
template <typename E>
QWidget* radioGroup(AppSettings& settings, const QString& caption, const QString& objectName,
                    QString (*title)(E), E (AppSettings::*get)() const, void (AppSettings::*set)(E),
                    void (AppSettings::*changed)(E), QWidget* parent) {
    auto* group = new QWidget(parent);
    group->setObjectName(objectName);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* heading = plainLabel(L10n::t(caption), group);
    heading->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(heading);
    auto* buttons = new QButtonGroup(group);
    for (const E option : allCases<E>()) {
        auto* radio = new QRadioButton(title(option), group);
        radio->setObjectName(objectName + QLatin1Char(':') + rawValue(option));
        buttons->addButton(radio);
        QObject::connect(radio, &QRadioButton::clicked, group, [&settings, set, option] { (settings.*set)(option); });
        column->addWidget(radio);
    }
    auto update = [buttons, &settings, get] {
        const E current = (settings.*get)();
        const QList<E> cases = allCases<E>();
        for (int i = 0; i < cases.size(); ++i)
            buttons->buttons().at(i)->setChecked(cases[i] == current);
    };
    QObject::connect(&settings, changed, group, update);
    update();
    return group;
}

QString photoTitle(PhotoNamingFormat format) {
    return rawValue(format);
}

QString dateTitle(PowerRenameDateFormat format) {
    return displayTitle(format);
}

} // namespace

MediaPane::MediaPane(const SettingsPaneServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("mediaPane"));
    AppSettings& settings = m_services.settings;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(16);
    pane->addWidget(paneHeading(L10n::t(QStringLiteral("Photos & Media")), this));
    auto* card = new SettingsCard(this);
    m_toggles.append(toggleRow(settings, "Organize Photos & Videos", "Files images into Pictures and videos into Movies",
                               &AppSettings::autoSortMedia, &AppSettings::setAutoSortMedia, card));
    card->addRow(m_toggles.last());
    card->addDivider();
    m_toggles.append(toggleRow(settings, "Auto-Copy Screenshots to Clipboard",
                               "Copies newly taken macOS screenshots from the configured screenshot folder",
                               &AppSettings::autoCopyLastImageToClipboard, &AppSettings::setAutoCopyLastImageToClipboard,
                               card));
    card->addRow(m_toggles.last());
    card->addDivider();
    card->addDivider();
    m_toggles.append(toggleRow(settings, "Rename Photos with Extracted Date",
                               "Parses date patterns from the filename or creation timestamp", &AppSettings::renamePhotos,
                               &AppSettings::setRenamePhotos, card));
    card->addRow(m_toggles.last());

    // The naming group and the divider above it show only while renaming is on.
    m_naming = new QWidget(card);
    auto* naming = new QVBoxLayout(m_naming);
    naming->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(m_naming);
    line->setFrameShape(QFrame::HLine);
    naming->addWidget(line);
    naming->addWidget(radioGroup<PhotoNamingFormat>(
        settings, QStringLiteral("Naming Format:"), QStringLiteral("photoNamingFormat"), &photoTitle,
        &AppSettings::photoNamingFormat, &AppSettings::setPhotoNamingFormat, &AppSettings::photoNamingFormatChanged,
        m_naming));
    card->addRow(m_naming);
    card->addDivider();
    card->addRow(radioGroup<PowerRenameDateFormat>(
        settings, QStringLiteral("Power Rename Date Format:"), QStringLiteral("powerRenameDateFormat"), &dateTitle,
        &AppSettings::powerRenameDateFormat, &AppSettings::setPowerRenameDateFormat,
        &AppSettings::powerRenameDateFormatChanged, card));
    pane->addWidget(card);
    pane->addStretch(1);

    connect(&settings, &AppSettings::autoSortMediaChanged, this, &MediaPane::refresh);
    connect(&settings, &AppSettings::autoCopyLastImageToClipboardChanged, this, &MediaPane::refresh);
    connect(&settings, &AppSettings::renamePhotosChanged, this, &MediaPane::refresh);
    refresh();
}

void MediaPane::refresh() {
    for (SettingsToggleRow* row : m_toggles)
        row->refresh();
    m_naming->setVisible(m_services.settings.renamePhotos());
}

namespace {

struct Shortcut {
    const char* key;
    const char* title;
    const char* description;
};
constexpr Shortcut kShortcuts[] = {
    {"⌥Space", "Toggle Clothes Rack", "Global shortcut to open/close the menu bar popover"},
    {"E", "Quick Markup / Crop", "Annotate, highlight, redact, or crop hovered rack screenshot"},
    {"⌘Z", "Undo Basket Removal", "Restores the last screenshot(s) dropped into the Basket"},
    {"⌘I / ⌘F", "EXIF Inspector / Search", "Toggle Zuve Devovu EXIF & GPS drawer or focus search bar"},
    {"Space", "Quick Look Preview", "Instant high-res full preview of selected image, PDF, or video"},
    {"↑ / ↓", "Navigate Files", "Move selection up and down the file list, updating preview live"},
    {"→ / ←", "Expand / Collapse Folder", "Expands or collapses folders inline in the explorer tree"},
    {"Esc", "Cancel Drag / Close Preview", "Cancels active cloth drag or dismisses preview and popovers"},
};

} // namespace

QString ShortcutsPane::linuxKeyText(const QString& key) {
    QString text = key;
    text.replace(QStringLiteral("⌥"), QStringLiteral("Alt+"));
    text.replace(QStringLiteral("⌘"), QStringLiteral("Ctrl+"));
    return text;
}

ShortcutsPane::ShortcutsPane(const SettingsPaneServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("shortcutsPane"));
    AppSettings& settings = m_services.settings;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(16);
    pane->addWidget(paneHeading(L10n::t(QStringLiteral("Keyboard Shortcuts & Controls")), this));
    QLabel* intro = plainLabel(linuxKeyText(L10n::t(QStringLiteral(
                                   "Kelvane Explorer and Studio support standard macOS Finder shortcuts and global rack controls:"))),
                               this);
    intro->setWordWrap(true);
    intro->setForegroundRole(QPalette::PlaceholderText);
    pane->addWidget(intro);

    auto* hotKeyCard = new SettingsCard(this);
    // The title keeps its translation key; the looked-up text shows the Linux key names.
    m_hotKey = toggleRow(settings, "Global Hotkey (⌥Space) to Toggle Rack",
                         "Opens or closes the menu bar clothes rack from anywhere", &AppSettings::globalHotkeyEnabled,
                         &AppSettings::setGlobalHotkeyEnabled, hotKeyCard);
    hotKeyCard->addRow(m_hotKey);
    m_problem = plainLabel(QString(), hotKeyCard);
    m_problem->setObjectName(QStringLiteral("hotKeyProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c0392b;"));
    hotKeyCard->addRow(m_problem);
    pane->addWidget(hotKeyCard);

    auto* reference = new SettingsCard(this);
    bool first = true;
    for (const Shortcut& s : kShortcuts) {
        if (!first)
            reference->addDivider();
        first = false;
        auto* row = new QWidget(reference);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SettingsLabelColumn(settings, QLatin1String(s.title), QLatin1String(s.description), row), 1);
        QLabel* badge = plainLabel(linuxKeyText(QString::fromUtf8(s.key)), row);
        badge->setObjectName(QStringLiteral("keyBadge"));
        badge->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold; padding: 4px 8px;"
                                            " border: 1px solid rgba(0,0,0,30); border-radius: 6px;"));
        layout->addWidget(badge);
        reference->addRow(row);
    }
    pane->addWidget(reference);
    pane->addStretch(1);

    auto refresh = [this] {
        m_hotKey->refresh();
        m_hotKey->findChild<QLabel*>()->setText(
            linuxKeyText(L10n::t(QStringLiteral("Global Hotkey (⌥Space) to Toggle Rack"))));
        const QString problem = m_services.hotKeyProblem ? m_services.hotKeyProblem() : QString();
        m_problem->setText(problem);
        m_problem->setVisible(!problem.isEmpty());
    };
    connect(&settings, &AppSettings::globalHotkeyEnabledChanged, this, refresh);
    connect(&settings, &AppSettings::appLanguageChanged, this, refresh);
    refresh();
}

void ShortcutsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const QString problem = m_services.hotKeyProblem ? m_services.hotKeyProblem() : QString();
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

NotificationsPane::NotificationsPane(const SettingsPaneServices& services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationsPane"));
    AppSettings& settings = services.settings;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(16);
    pane->addWidget(paneHeading(L10n::t(QStringLiteral("Notifications")), this));
    auto* card = new SettingsCard(this);
    SettingsToggleRow* row = toggleRow(settings, "macOS Banner Notifications",
                                       "Displays a subtle alert banner whenever a file is filed or sorted",
                                       &AppSettings::enableNotifications, &AppSettings::setEnableNotifications, card);
    card->addRow(row);
    connect(&settings, &AppSettings::enableNotificationsChanged, row, &SettingsToggleRow::refresh);
    pane->addWidget(card);
    pane->addStretch(1);
}

} // namespace kelvane
