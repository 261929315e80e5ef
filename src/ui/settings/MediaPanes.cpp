/*
 * Builds three settings panes from shared row widgets: one for sorting and renaming media, one
 * that lists keyboard shortcuts, and one for notifications. The constructors take a reference to
 * the shared AppSettings from the services and hand its getters, setters and change signals to the
 * rows, so the panes keep no copy of a setting themselves. In the radio groups a choice goes to
 * the settings, and the change signal brings it back to the check marks, so a change made
 * elsewhere shows too. Parts that come and go with state are set at the end of the constructor by
 * the same code that later answers the signal.
 */
#include "core/settings/AppSettings.h"
#include "core/settings/NamingFormats.h"
#include "ui/controls/FocusRing.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/ModernToggleRow.h"
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/settings/SettingsPanes.h"
#include "ui/settings/SettingsWidgets.h"
#include "ui/shell/AppViewModel.h" // completes the handler's view-model pointer
#include "ui/shell/StatusItemHandler.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace kelvane {

namespace {

// The texts are read as UTF-8 because a title may hold a key symbol such as ⌥. The setting bundles
// a getter, a setter and a change signal, which must all belong to the same option.
ModernToggleRow* toggleRow(AppSettings& settings, const char* title, const char* subtitle, BoolSetting setting,
                           QWidget* parent) {
    return new ModernToggleRow(QString::fromUtf8(title), QString::fromUtf8(subtitle), settings, setting, parent);
}

// One choice: a filled ring in the accent gradient while chosen, an empty ring otherwise, then its
// words. Still a radio button to the keyboard and to assistive tools; it takes clicks over its
// whole width, not only on its mark and words.
class RadioRow : public QRadioButton {
public:
    static constexpr int kMark = 14;
    static constexpr int kGap = 8;
    static constexpr int kInset = 2; // room for the focus ring

    RadioRow(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
        setFont(uiFont(font(), 12));
    }

    // Adds up the same parts that paintEvent lays out, so the two must change together. A text 100
    // wide gives 2 * 2 + 14 + 8 + 100 = 126, and a font 15 high gives 4 + 15 = 19.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {2 * kInset + kMark + kGap + metrics.horizontalAdvance(text()),
                2 * kInset + std::max(kMark, metrics.height())};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal ratio = devicePixelRatioF();
        const QPixmap mark =
            isChecked() ? gradientSymbolPixmap(QStringLiteral("largecircle.fill.circle"), kMark, ratio)
                        : symbolPixmap(QStringLiteral("circle"), kMark, palette().color(QPalette::PlaceholderText), ratio);
        painter.drawPixmap(kInset, (height() - kMark) / 2, mark);
        // Starts at 2 + 14 + 8 = 24 and leaves the right inset free. At the hinted width of 126
        // this is exactly the 100 that the text needs.
        const QRect words(kInset + kMark + kGap, 0, width() - 2 * kInset - kMark - kGap, height());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        // The row may be stretched across the card, but the ring stops at the hinted width so that
        // it hugs the mark and words. The clickable area still covers the full row.
        const QRectF content(0, 0, std::min(width(), sizeHint().width()), height());
        paintFocusRing(painter, *this, content.adjusted(0.75, 0.75, -0.75, -0.75), 6);
    }
};

// A caption over one radio button per case; choosing a button assigns its case.
template <typename E>
QWidget* radioGroup(AppSettings& settings, LiveTexts& texts, const QString& caption, const QString& objectName,
                    QString (*title)(E), E (AppSettings::*get)() const, void (AppSettings::*set)(E),
                    void (AppSettings::*changed)(E), QWidget* parent) {
    auto* group = new QWidget(parent);
    group->setObjectName(objectName);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* heading = plainLabel(QString(), uiFont(11, QFont::DemiBold), QColor(), group);
    texts.add(heading, caption);
    heading->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(heading);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    column->addLayout(rows);
    auto* buttons = new QButtonGroup(group);
    for (const E option : allCases<E>()) {
        auto* radio = new RadioRow(title(option), group);
        // The stored form of the case makes the name unique within the group, with the group's own
        // name as its prefix.
        radio->setObjectName(objectName + QLatin1Char(':') + rawValue(option));
        buttons->addButton(radio);
        // Switching choice fires this twice, off for the old row and on for the new one, and only
        // the second stores. The comparison keeps the update below, which also sets check marks,
        // from writing back a value that the settings already hold.
        QObject::connect(radio, &QRadioButton::toggled, group, [&settings, get, set, option](bool on) {
            if (on && (settings.*get)() != option)
                (settings.*set)(option);
        });
        // A click on the chosen row changes no check mark but stores the choice again, as any
        // click assigns its case.
        auto wasChosen = std::make_shared<bool>(false);
        // Noted on press, before the click can move the check mark; by the time of clicked the
        // setting would already equal this option in either case. Both lambdas share the flag
        // through the pointer. A press released outside the row leaves it set, and the next press
        // overwrites it.
        QObject::connect(radio, &QRadioButton::pressed, group,
                         [wasChosen, &settings, get, option] { *wasChosen = (settings.*get)() == option; });
        // Acts only if the row was chosen before the press. For a newly chosen row toggled has
        // already stored the case, so it is not stored twice.
        QObject::connect(radio, &QRadioButton::clicked, group, [wasChosen, &settings, set, option] {
            if (std::exchange(*wasChosen, false))
                (settings.*set)(option);
        });
        rows->addWidget(radio);
    }
    auto update = [buttons, &settings, get] {
        const E current = (settings.*get)();
        const QList<E> cases = allCases<E>();
        // Buttons are matched to cases by position, which holds because they were added in the
        // order of allCases. The exclusive group refuses to uncheck its checked button directly,
        // so the old mark goes only when the loop checks the current one.
        for (int i = 0; i < cases.size(); ++i)
            buttons->buttons().at(i)->setChecked(cases[i] == current);
    };
    // With the group as context the connection ends when the group is destroyed, so settings that
    // outlive the pane do not call into dead buttons.
    QObject::connect(&settings, changed, group, update);
    update();
    return group;
}

// The stored value doubles as the visible title here, so changing it changes the words on screen
// as well as the row's object name.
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
    auto* texts = new LiveTexts(settings, this);
    pane->addWidget(paneHeading(*texts, QStringLiteral("Photos & Media"), this));
    auto* card = new SettingsCard(this);
    card->addRow(toggleRow(settings, "Organize Photos & Videos", "Files images into Pictures and videos into Movies",
                           {&AppSettings::autoSortMedia, &AppSettings::setAutoSortMedia,
                            &AppSettings::autoSortMediaChanged},
                           card));
    card->addDivider();
    card->addRow(toggleRow(settings, "Auto-Copy Screenshots to Clipboard",
                           "Copies newly taken macOS screenshots from the configured screenshot folder",
                           {&AppSettings::autoCopyLastImageToClipboard, &AppSettings::setAutoCopyLastImageToClipboard,
                            &AppSettings::autoCopyLastImageToClipboardChanged},
                           card));
    card->addDivider();
    card->addDivider();
    card->addRow(toggleRow(settings, "Rename Photos with Extracted Date",
                           "Parses date patterns from the filename or creation timestamp",
                           {&AppSettings::renamePhotos, &AppSettings::setRenamePhotos, &AppSettings::renamePhotosChanged},
                           card));

    // The naming group and the divider above it show only while renaming is on.
    m_naming = new QWidget(card);
    auto* naming = new QVBoxLayout(m_naming);
    naming->setContentsMargins(0, 0, 0, 0);
    // The divider sits inside the hidden widget rather than in the card, so both disappear
    // together and no stray line is left.
    naming->addWidget(SettingsCard::divider(m_naming));
    naming->addWidget(radioGroup<PhotoNamingFormat>(
        settings, *texts, QStringLiteral("Naming Format:"), QStringLiteral("photoNamingFormat"), &photoTitle,
        &AppSettings::photoNamingFormat, &AppSettings::setPhotoNamingFormat, &AppSettings::photoNamingFormatChanged,
        m_naming));
    card->addRow(m_naming);
    card->addDivider();
    card->addRow(radioGroup<PowerRenameDateFormat>(
        settings, *texts, QStringLiteral("Power Rename Date Format:"), QStringLiteral("powerRenameDateFormat"), &dateTitle,
        &AppSettings::powerRenameDateFormat, &AppSettings::setPowerRenameDateFormat,
        &AppSettings::powerRenameDateFormatChanged, card));
    pane->addWidget(card);
    pane->addStretch(1);

    auto showNaming = [this] { m_naming->setVisible(m_services.settings.renamePhotos()); };
    connect(&settings, &AppSettings::renamePhotosChanged, this, showNaming);
    showNaming();
}

namespace {

// The key is decoded as UTF-8, but title and description are read as Latin-1, so those two must
// stay plain ASCII or they come out garbled.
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

// Replaces every occurrence and leaves the rest alone: "⌘I / ⌘F" becomes "Ctrl+I / Ctrl+F", while
// "↑ / ↓" passes through. Converted text holds neither symbol, so a second pass changes nothing.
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
    auto* texts = new LiveTexts(settings, this);
    pane->addWidget(paneHeading(*texts, QStringLiteral("Keyboard Shortcuts & Controls"), this));
    QLabel* intro = plainLabel(QString(), this);
    // Registered as a function instead of a plain label, because the key names must be replaced
    // after the lookup; replacing them first would change the lookup key.
    texts->add([intro, texts] {
        intro->setText(linuxKeyText(texts->text(QStringLiteral(
            "Kelvane Explorer and Studio support standard macOS Finder shortcuts and global rack controls:"))));
    });
    intro->setWordWrap(true);
    intro->setForegroundRole(QPalette::PlaceholderText);
    pane->addWidget(intro);

    auto* hotKeyCard = new SettingsCard(this);
    m_hotKey = toggleRow(settings, "Global Hotkey (⌥Space) to Toggle Rack",
                         "Opens or closes the menu bar clothes rack from anywhere",
                         {&AppSettings::globalHotkeyEnabled, &AppSettings::setGlobalHotkeyEnabled,
                          &AppSettings::globalHotkeyEnabledChanged},
                         hotKeyCard);
    // The title keeps its translation key; the looked-up text shows the Linux key names.
    m_hotKey->onTranslated([this] {
        // Works on the text already in the label. The switch gets the same words as its accessible
        // name, so that a screen reader does not announce the untranslated symbol.
        const QString title = linuxKeyText(m_hotKey->titleLabel()->text());
        m_hotKey->titleLabel()->setText(title);
        m_hotKey->switchControl()->setAccessibleName(title);
    });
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
        // Draws lines only between rows: eight shortcuts give seven dividers.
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

    // The handler may be absent. Then nothing is connected, and refresh still runs once to hide
    // the problem line.
    if (StatusItemHandler* hotKeys = m_services.hotKeys)
        connect(hotKeys, &StatusItemHandler::hotKeyProblemChanged, this, &ShortcutsPane::refresh);
    refresh();
}

// An empty problem, or no handler at all, hides the red line entirely so that the card keeps no
// blank row.
void ShortcutsPane::refresh() {
    const QString problem = m_services.hotKeys ? m_services.hotKeys->hotKeyProblem() : QString();
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

NotificationsPane::NotificationsPane(const SettingsPaneServices& services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationsPane"));
    AppSettings& settings = services.settings;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(16);
    // The text helper is not kept in a variable; the pane is its parent and deletes it. Nothing
    // later in this pane needs the services, so they are not stored.
    pane->addWidget(paneHeading(*new LiveTexts(settings, this), QStringLiteral("Notifications"), this));
    auto* card = new SettingsCard(this);
    card->addRow(toggleRow(settings, "macOS Banner Notifications",
                           "Displays a subtle alert banner whenever a file is filed or sorted",
                           {&AppSettings::enableNotifications, &AppSettings::setEnableNotifications,
                            &AppSettings::enableNotificationsChanged},
                           card));
    pane->addWidget(card);
    pane->addStretch(1);
}

} // namespace kelvane
