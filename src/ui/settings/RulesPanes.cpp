/*
 * Builds two panes over the shared settings and a view-model: one switches the built-in sorting,
 * clean-up and schedule options, the other adds and removes the user's own rules. The constructors
 * create the fixed widgets, and refresh, refreshForm and rebuildRules fill in whatever depends on
 * state, first at the end of construction and then on change signals. Clicks call the model or the
 * settings, whose signals lead back to those methods. A half-entered rule lives in the view-model,
 * while the list of rules is read from the settings.
 */
#include "core/settings/AppSettings.h"
#include "core/settings/CustomTriageRule.h"
#include "core/settings/Theme.h"
#include "platform/StandardFolders.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/ModernToggleRow.h"
#include "ui/controls/SettingBinding.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/settings/SettingsPanes.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/settings/SettingsWidgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <iterator>

namespace kelvane {

namespace {

// The title is the English text to look up, and the value is what the setting stores. The order
// counts: segment widths and check marks are worked out from the position in this array.
struct Schedule {
    const char* title;
    const char* value;
};
constexpr Schedule kSchedules[] = {{"Off", "off"}, {"Daily", "daily"}, {"Weekly", "weekly"}};

// The confirmation's green, of its line and of the clean-up button while it shows.
const QColor kConfirmed(0x2e, 0x9d, 0x48);

// White on `tint` while enabled, as a prominent button is; disabled it looks like any other.
void makeProminent(QPushButton* button, const QColor& tint) {
    QPalette palette = button->palette();
    // The Disabled group is left as it was, which is what makes a disabled button look ordinary.
    // Inactive is set too, so the colour stays when the window loses focus. Calling this again
    // with another tint simply overwrites the same roles.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, tint);
        palette.setColor(group, QPalette::ButtonText, Qt::white);
    }
    button->setPalette(palette);
}

QLabel* subtitle(LiveTexts& texts, const QString& english, QWidget* parent) {
    QLabel* label = plainLabel(QString(), parent);
    texts.add(label, english);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

RulesPane::RulesPane(const SettingsPaneServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("rulesPane"));
    AppSettings& settings = m_services.settings;
    SettingsViewModel& model = m_services.model;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(16);
    m_texts = new LiveTexts(settings, this);
    pane->addWidget(paneHeading(*m_texts, QStringLiteral("Intelligent Triage Rules"), this));
    pane->addWidget(subtitle(
        *m_texts,
        QStringLiteral("Pindle inspects incoming documents, extracts metadata, and routes them to dedicated folders."),
        this));

    auto* card = new SettingsCard(this);
    struct Toggle {
        const char* title;
        const char* subtitle;
        BoolSetting setting;
    };
    // These texts are read as Latin-1 below, so they must stay ASCII. In each row the getter,
    // setter and signal must name the same option, or the switch would show one setting and change
    // another.
    const Toggle toggles[] = {
        {"Auto-file Invoices & Receipts (PDF)", "Extracts vendor, date, and moves to Documents/Receipts/",
         {&AppSettings::autoSortInvoices, &AppSettings::setAutoSortInvoices, &AppSettings::autoSortInvoicesChanged}},
        {"Auto-file General PDFs (Documents, Attests)",
         "Categorizes Certificates, Bank Statements, CVs & General PDFs to Documents/",
         {&AppSettings::autoSortGeneralPDFs, &AppSettings::setAutoSortGeneralPDFs,
          &AppSettings::autoSortGeneralPDFsChanged}},
        {"Auto-clean Installers & Unmount (.dmg, .pkg)",
         "Ejects the mounted volume and trashes installer once app is in /Applications",
         {&AppSettings::autoTrashDMGs, &AppSettings::setAutoTrashDMGs, &AppSettings::autoTrashDMGsChanged}},
        {"Trash Duplicate Downloads",
         "Detects 'file (1).ext' or 'copy' and removes it if an identical original file exists",
         {&AppSettings::autoCleanDuplicates, &AppSettings::setAutoCleanDuplicates,
          &AppSettings::autoCleanDuplicatesChanged}},
    };
    for (const Toggle& t : toggles) {
        card->addRow(new ModernToggleRow(QLatin1String(t.title), QLatin1String(t.subtitle), settings, t.setting, card));
        // The last toggle gets a divider as well, because the clean-up row follows it.
        card->addDivider();
    }

    auto* cleanup = new QWidget(card);
    auto* cleanupRow = new QHBoxLayout(cleanup);
    cleanupRow->setContentsMargins(0, 0, 0, 0);
    auto* cleanupText = new SettingsLabelColumn(settings, QStringLiteral("Clean Up Desktop Screenshots"),
                                                QStringLiteral("Moves screenshots from Desktop to Pictures/Screenshots/ on demand"),
                                                cleanup);
    // The confirmation: a check symbol beside the words.
    m_feedbackLine = new QWidget(cleanupText);
    auto* feedbackRow = new QHBoxLayout(m_feedbackLine);
    feedbackRow->setContentsMargins(0, 0, 0, 0);
    feedbackRow->setSpacing(4);
    auto* check = new QLabel(m_feedbackLine);
    check->setObjectName(QStringLiteral("cleanupFeedbackSymbol"));
    check->setPixmap(symbolPixmap(QStringLiteral("checkmark.circle.fill"), 11, kConfirmed, devicePixelRatioF()));
    m_feedback = plainLabel(QString(), uiFont(11, QFont::Medium), kConfirmed, m_feedbackLine);
    m_feedback->setObjectName(QStringLiteral("cleanupFeedback"));
    m_feedback->setWordWrap(true); // a long line takes a second one, not the pane's width
    // Aligned to the top so that the symbol stays beside the first line when the words wrap.
    feedbackRow->addWidget(check, 0, Qt::AlignTop);
    feedbackRow->addWidget(m_feedback, 1);
    // Puts the confirmation under the title and subtitle of the same column. The cast is unchecked
    // and relies on SettingsLabelColumn using a QVBoxLayout; another layout type there would make
    // it undefined behaviour.
    static_cast<QVBoxLayout*>(cleanupText->layout())->addWidget(m_feedbackLine);
    m_cleanUp = new QPushButton(cleanup);
    m_cleanUp->setObjectName(QStringLiteral("cleanUpNow"));
    // Nothing is drawn here. The button and the confirmation change only when the model reports
    // new feedback through cleanupFeedbackChanged, which runs refresh.
    connect(m_cleanUp, &QPushButton::clicked, &model, &SettingsViewModel::cleanUpScreenshots);
    cleanupRow->addWidget(cleanupText, 1);
    cleanupRow->addWidget(m_cleanUp);
    card->addRow(cleanup);
    card->addDivider();

    auto* schedule = new QWidget(card);
    auto* scheduleRow = new QHBoxLayout(schedule);
    scheduleRow->setContentsMargins(0, 0, 0, 0);
    scheduleRow->addWidget(new SettingsLabelColumn(settings, QStringLiteral("Scheduled Desktop Clean-Up"),
                                                   QStringLiteral("Automatically moves Desktop screenshots on a schedule"),
                                                   schedule),
                           1);
    // A segmented picker 170 wide: the segments share it instead of taking a push button's width,
    // the first (and shortest word) taking the odd pixel less.
    constexpr int pickerWidth = 170;
    constexpr int segmentCount = int(std::size(kSchedules));
    auto* segments = new QWidget(schedule);
    segments->setFixedWidth(pickerWidth);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    for (int i = 0; i < segmentCount; ++i) {
        const Schedule& s = kSchedules[i];
        auto* segment = new ElidedButton(segments);
        // Takes the difference of two rounded edges, so the widths add up to exactly 170: the
        // edges 0, 56, 113 and 170 give 56, 57 and 57. Dividing 170 by 3 for each segment would
        // give 56 three times and leave 2 pixels over.
        segment->setFixedWidth(pickerWidth * (i + 1) / segmentCount - pickerWidth * i / segmentCount);
        // The full text is set again on each lookup, since the segment may have to shorten a
        // longer translation to its fixed width.
        m_texts->add([this, segment, title = QLatin1String(s.title)] { segment->setFullText(m_texts->text(title)); });
        segment->setObjectName(QStringLiteral("schedule:") + QLatin1String(s.value));
        const QString value = QString::fromLatin1(s.value);
        // Both functions hold their own copy of the value, because the loop variables are gone by
        // the time a segment is used.
        bindChoice(
            segment, [&settings, value] { return settings.scheduledCleanFrequency() == value; },
            [&settings, value] { settings.setScheduledCleanFrequency(value); });
        m_schedule.append(segment);
        segmentRow->addWidget(segment);
    }
    scheduleRow->addWidget(segments);
    card->addRow(schedule);
    pane->addWidget(card);
    pane->addStretch(1);

    connect(&settings, &AppSettings::scheduledCleanFrequencyChanged, this, &RulesPane::refresh);
    // The clean-up button has two possible captions, so its text is not registered with the live
    // texts and has to be looked up again when the language changes.
    connect(&settings, &AppSettings::appLanguageChanged, this, &RulesPane::refresh);
    connect(&model, &SettingsViewModel::cleanupFeedbackChanged, this, &RulesPane::refresh);
    refresh();
}

// Redraws everything that depends on state, whichever signal arrived, so it may run at any time
// once the widgets exist. What counts is whether feedback is present, not its wording: an empty
// but present text still shows the line and turns the button green.
void RulesPane::refresh() {
    const std::optional<QString> feedback = m_services.model.cleanupFeedback();
    m_feedback->setText(feedback.value_or(QString()));
    m_feedbackLine->setVisible(feedback.has_value());
    m_cleanUp->setText(m_texts->text(feedback ? QStringLiteral("Cleaned") : QStringLiteral("Clean Up Now")));
    m_cleanUp->setIcon(feedback ? QIcon(symbolPixmap(QStringLiteral("checkmark"), 12, Qt::white, devicePixelRatioF()))
                                : QIcon());
    m_cleanUp->setAccessibleName(m_cleanUp->text());
    // On the accent colour, on green while the confirmation shows.
    makeProminent(m_cleanUp, feedback ? kConfirmed : palette().color(QPalette::Highlight));
    const QString frequency = m_services.settings.scheduledCleanFrequency();
    // Relies on m_schedule being filled in the order of kSchedules. A stored value that matches no
    // entry leaves all segments unchecked.
    for (int i = 0; i < m_schedule.size(); ++i)
        m_schedule[i]->setChecked(frequency == QLatin1String(kSchedules[i].value));
}

namespace {

// The extension has no dot, and the folder starts with a slash because it is appended straight to
// the documents path.
struct Preset {
    const char* caption;
    const char* name;
    const char* extension;
    const char* folder;
};
constexpr Preset kPresets[] = {{"Design Assets (.svg)", "Design Assets", "svg", "/Design"},
                               {"3D Prints (.stl)", "3D Prints", "stl", "/3D Prints"},
                               {"Archives (.zip)", "Archives", "zip", "/Archives"},
                               {"Spreadsheets (.xlsx)", "Spreadsheets", "xlsx", "/Data"}};

} // namespace

CustomRulesPane::CustomRulesPane(const SettingsPaneServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("customRulesPane"));
    AppSettings& settings = m_services.settings;
    SettingsViewModel& model = m_services.model;
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(16);
    m_texts = new LiveTexts(settings, this);
    pane->addWidget(paneHeading(*m_texts, QStringLiteral("Custom Triage Rules"), this));
    pane->addWidget(subtitle(*m_texts,
                             QStringLiteral("Create custom routing rules: Check for specific file formats and "
                                            "move them to any folder of your choice."),
                             this));

    auto* presets = new QWidget(this);
    auto* presetRow = new QHBoxLayout(presets);
    presetRow->setContentsMargins(0, 0, 0, 0);
    presetRow->setSpacing(8);
    const QString documents = m_services.folders.documents();
    for (const Preset& p : kPresets) {
        auto* button = new QPushButton(presets);
        m_texts->add(button, QLatin1String(p.caption));
        button->setObjectName(QStringLiteral("preset:") + QLatin1String(p.extension));
        // Adds a complete rule directly to the settings, bypassing the form and what is typed in
        // it. With documents at /home/me/Documents, the first preset targets
        // /home/me/Documents/Design. The preset is captured by value, and its pointers refer to
        // string literals, so they stay valid. A second click passes another rule with a fresh id.
        connect(button, &QPushButton::clicked, this, [&settings, p, documents] {
            settings.addCustomRule(CustomTriageRule::make(QUuid::createUuid(), QLatin1String(p.name),
                                                          QLatin1String(p.extension),
                                                          documents + QLatin1String(p.folder), true));
        });
        presetRow->addWidget(button);
    }
    presetRow->addStretch(1);
    // A strip that scrolls sideways as the keyboard walks it, without scroll bars.
    auto* strip = new QScrollArea(this);
    strip->setObjectName(QStringLiteral("presetStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setWidgetResizable(true);
    strip->setWidget(presets);
    // Measured after the buttons are in the row, since the hint comes from its contents. With
    // vertical scroll bars off, a lower strip would cut the buttons.
    strip->setFixedHeight(presets->sizeHint().height());
    pane->addWidget(strip);

    auto* form = new SettingsCard(this);
    QLabel* formHeading = plainLabel(QString(), form);
    m_texts->add(formHeading, QStringLiteral("Add New Custom Rule"));
    QFont bold = formHeading->font();
    bold.setBold(true);
    formHeading->setFont(bold);
    form->addRow(formHeading);
    auto* first = new QWidget(form);
    auto* firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLineEdit(first);
    name->setObjectName(QStringLiteral("newRuleName"));
    m_texts->addPlaceholder(name, QStringLiteral("Rule Name (e.g. E-Books)"));
    // Set before the connections are made, so a name already held by the model appears in a new
    // pane without being written back.
    name->setText(model.newRuleName());
    // Typed, pasted or set by an assistive tool alike; the model's own writes come back equal.
    connect(name, &QLineEdit::textChanged, &model, [&model](const QString& text) {
        // This test and the one in the next connection end the loop between field and model: each
        // side writes only when the other differs.
        if (text != model.newRuleName())
            model.setNewRuleName(text);
    });
    connect(&model, &SettingsViewModel::newRuleChanged, name, [name, &model] {
        // While the user types, the model already holds the same text, so setText is skipped.
        // Calling it anyway would move the cursor to the end after a keystroke in the middle of
        // the name.
        if (name->text() != model.newRuleName())
            name->setText(model.newRuleName());
    });
    m_format = new QPushButton(first);
    m_format->setObjectName(QStringLiteral("newRuleFormat"));
    auto* menu = new QMenu(m_format);
    // The dot is only for display. The entry for svg reads ".svg", but the model receives "svg",
    // and refreshForm puts the dot back on the button.
    for (const QString& extension : SettingsViewModel::commonExtensions()) {
        menu->addAction(QLatin1Char('.') + extension, this,
                        [&model, extension] { model.setNewRuleExtension(extension); });
    }
    m_format->setMenu(menu);
    firstRow->addWidget(name, 1);
    firstRow->addWidget(m_format);
    form->addRow(first);

    auto* second = new QWidget(form);
    auto* secondRow = new QHBoxLayout(second);
    secondRow->setContentsMargins(0, 0, 0, 0);
    m_destination = new ElidedLabel(Qt::ElideRight, second);
    m_destination->setObjectName(QStringLiteral("newRuleDestination"));
    auto* choose = new QPushButton(second);
    m_texts->add(choose, QStringLiteral("Choose Folder..."));
    choose->setObjectName(QStringLiteral("chooseRuleFolder"));
    // The folder chooser is supplied by the services and may be unset. A missing chooser and an
    // empty result are treated alike: the folder picked earlier stays.
    connect(choose, &QPushButton::clicked, this, [this, &model] {
        const QString path =
            m_services.chooseFolder ? m_services.chooseFolder(QStringLiteral("Select Destination")) : QString();
        if (!path.isEmpty())
            model.setNewRulePath(path);
    });
    m_add = new QPushButton(second);
    m_texts->add(m_add, QStringLiteral("Add Rule"));
    m_add->setObjectName(QStringLiteral("addRule"));
    makeProminent(m_add, palette().color(QPalette::Highlight));
    // The handler checks nothing itself; refreshForm keeps the button disabled while canAddRule is
    // false, so no click arrives then.
    connect(m_add, &QPushButton::clicked, this, [&model, &settings] { model.addRule(settings); });
    secondRow->addWidget(m_destination, 1);
    secondRow->addWidget(choose);
    secondRow->addWidget(m_add);
    form->addRow(second);
    pane->addWidget(form);

    QLabel* active = plainLabel(QString(), uiFont(13, QFont::DemiBold), QColor(), this);
    active->setObjectName(QStringLiteral("activeRulesHeading"));
    m_texts->add(active, QStringLiteral("Active Custom Rules"));
    active->setContentsMargins(0, 6, 0, 0);
    pane->addWidget(active);
    auto* rules = new QWidget(this);
    m_rules = new QVBoxLayout(rules);
    m_rules->setContentsMargins(0, 0, 0, 0);
    m_rules->setSpacing(16);
    pane->addWidget(rules);
    pane->addStretch(1);

    // The form and the list refresh separately, so typing a name does not rebuild the rule cards.
    // A language change needs both, because both contain text that is looked up at the time of
    // drawing.
    connect(&model, &SettingsViewModel::newRuleChanged, this, &CustomRulesPane::refreshForm);
    connect(&settings, &AppSettings::customRulesChanged, this, &CustomRulesPane::rebuildRules);
    connect(&settings, &AppSettings::appLanguageChanged, this, &CustomRulesPane::refreshForm);
    connect(&settings, &AppSettings::appLanguageChanged, this, &CustomRulesPane::rebuildRules);
    refreshForm();
    rebuildRules();
}

// Writes the parts of the form that mix translated words with model values. The name field is left
// out, as it has its own connection to the model.
void CustomRulesPane::refreshForm() {
    const SettingsViewModel& model = m_services.model;
    m_format->setText(m_texts->text(QStringLiteral("Format:")) + QStringLiteral(" .") + model.newRuleExtension());
    m_format->setAccessibleName(m_format->text());
    // Shows only the last part of the path: /home/me/Books reads "Folder: Books". Without a path
    // the whole text is the translated hint.
    m_destination->setFullText(model.newRulePath().isEmpty()
                               ? m_texts->text(QStringLiteral("Destination: Not selected"))
                               : m_texts->text(QStringLiteral("Folder:")) + QLatin1Char(' ') +
                                     QFileInfo(model.newRulePath()).fileName());
    m_add->setEnabled(model.canAddRule());
}

// Throws away all cards and builds them again from the settings, in the order of the stored list.
// Nothing is carried over from an old card, so no lasting state may be kept in one.
void CustomRulesPane::rebuildRules() {
    // A layout item does not own its widget, so both are deleted; deleting only the item would
    // leave the old card on screen. Taking index 0 each time empties the layout, and a null item
    // ends the loop.
    while (QLayoutItem* item = m_rules->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    AppSettings& settings = m_services.settings;
    const QList<CustomTriageRule> rules = settings.customRules();
    if (rules.isEmpty()) {
        // Rebuilt on a language change, so the text is looked up here, not kept live.
        QLabel* empty = plainLabel(m_texts->text(QStringLiteral("No custom rules configured yet.")), nullptr);
        empty->setWordWrap(true);
        empty->setForegroundRole(QPalette::PlaceholderText);
        empty->setObjectName(QStringLiteral("noCustomRules"));
        m_rules->addWidget(empty);
        return;
    }
    for (const CustomTriageRule& rule : rules) {
        // Created without a parent; m_rules->addWidget below hands the card to the widget that
        // holds the layout.
        auto* card = new SettingsCard;
        card->setObjectName(QStringLiteral("ruleCard"));
        auto* row = new QWidget(card);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QWidget(row);
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        // A long name is cut short, so the delete button always stays in the window.
        auto* title = new QWidget(texts);
        auto* titleRow = new QHBoxLayout(title);
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->setSpacing(6);
        auto* name = new ElidedLabel(Qt::ElideRight, title);
        name->setObjectName(QStringLiteral("ruleName"));
        name->setFont(uiFont(name->font(), 13, QFont::Medium));
        name->setFullText(rule.name);
        QLabel* badge = plainLabel(QLatin1Char('.') + rule.fileExtension, uiFont(10, QFont::Bold), Qt::white, title);
        badge->setStyleSheet(QStringLiteral("background: ") + purpleRedGradientStyle() +
                             QStringLiteral("; border-radius: 7px; padding: 2px 6px;"));
        titleRow->addWidget(name);
        titleRow->addWidget(badge);
        // Takes up the spare width, so the badge stays next to a short name instead of drifting to
        // the right edge.
        titleRow->addStretch(1);
        column->addWidget(title);
        // One line, cut in the middle: a deep destination must not widen the pane.
        auto* target = new ElidedLabel(Qt::ElideMiddle, texts);
        target->setForegroundRole(QPalette::PlaceholderText);
        target->setFullText(m_texts->text(QStringLiteral("Moves to:")) + QLatin1Char(' ') + rule.destinationPath);
        column->addWidget(target);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("deleteRule"));
        QColor red(Qt::red);
        red.setAlphaF(0.8f);
        remove->setIcon(QIcon(symbolPixmap(QStringLiteral("trash"), 12, red, devicePixelRatioF())));
        remove->setAutoRaise(true); // plain: no bezel until hovered
        // The button shows only an icon, so the spoken name includes the rule, as in "Delete
        // E-Books". Otherwise the delete buttons would all sound the same.
        remove->setAccessibleName(m_texts->text(QStringLiteral("Delete")) + QLatin1Char(' ') + rule.name);
        // The id is copied because rule refers to an element of the local list, which is gone when
        // this method returns. Removing by id rather than by position also hits the right rule if
        // the list has changed meanwhile.
        connect(remove, &QToolButton::clicked, this, [&settings, id = rule.id] { settings.removeCustomRule(id); });
        layout->addWidget(texts, 1);
        layout->addWidget(remove);
        card->addRow(row);
        m_rules->addWidget(card);
    }
}

} // namespace kelvane
