/*
 * Builds the batch-rename card and keeps it in step with one shared state object. Controls write
 * their changes to the state; its optionsChanged signal then runs syncControls(), which brings the
 * controls in line, and refresh(), which recomputes the preview, the counts and the date sample
 * through the service. Writes in both directions are guarded by comparisons or use signals that
 * report user choices alone, so the round trip ends after one pass. The build functions fill the
 * member pointers that the two update methods use, so they have to run first. Closing goes through
 * the explorer's modal flag, renaming through the service.
 */
#include "ui/batchtools/PowerRenameDialog.h"

#include "core/batchtools/PowerRenameService.h"
#include "core/batchtools/PowerRenameState.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "ui/batchtools/PatternTokenEditor.h"
#include "ui/batchtools/PowerRenameKeyMonitor.h"
#include "ui/batchtools/PowerRenamePreviewDelegate.h"
#include "ui/batchtools/PowerRenamePreviewModel.h"
#include "ui/batchtools/PowerRenameStyle.h"
#include "ui/batchtools/TokenPaletteChip.h"
#include "ui/controls/SettingBinding.h"
#include "ui/controls/Typography.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvane {

using namespace powerrename;

namespace {

// These are the mode values held in the state's options as well, so they must match them letter
// for letter; the visible titles are set separately.
const QString kReplace = QStringLiteral("Replace");
const QString kFormat = QStringLiteral("Format");

QLabel* label(const QString& text, double size, double whiteLevel, QWidget* parent,
              QFont::Weight weight = QFont::Normal) {
    QLabel* l = plainLabel(text, parent);
    l->setFont(uiFont(l->font(), size, weight));
    // A later setStyleSheet() replaces this one whole, which is how the header icon and the date
    // sample turn from grey to cyan.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(grey(whiteLevel).name()));
    return l;
}

QFrame* divider(double opacity, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // The opacity is scaled so that 0.3 stands for 12 percent white: 255 * 0.12 gives alpha 30. A
    // divider of 0.2 comes to 20.4, cut to 20.
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, %1); border: none;")
                            .arg(int(255 * 0.12 * opacity / 0.3)));
    return line;
}

QLineEdit* field(const QString& objectName, const QString& placeholder, const QString& accessible,
                 QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(accessible);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgba(255, 255, 255, 20);"
                                       " border-radius: 6px; padding: 6px; }"
                                       "QLineEdit:focus { border: 1px solid rgba(50, 173, 230, 150); }"));
    return edit;
}

QCheckBox* checkbox(const QString& text, const QString& objectName, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    box->setFont(uiFont(box->font(), 11, box->font().weight()));
    box->setStyleSheet(
        QStringLiteral("QCheckBox { color: rgb(191, 191, 191); } QCheckBox:checked { color: white; }"));
    return box;
}

QComboBox* picker(const QString& objectName, const QString& accessible, int width,
                  const QList<std::pair<QString, QVariant>>& choices, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setAccessibleName(accessible);
    combo->setFixedWidth(width);
    // The value stored with each title is what counts: the handlers send it to the state and
    // syncControls() looks it up with findData(). It should have the type of the option it stands
    // for, as with the qint64 digits.
    for (const auto& [title, value] : choices)
        combo->addItem(title, value);
    return combo;
}

} // namespace

PowerRenameDialog* PowerRenameDialog::create(FinderExplorerViewModel& explorer, QWidget* parent) {
    // The service comes first because the constructor already asks it for the preview. Moving the
    // pointer into the dialog afterwards leaves the object where it is, so the reference the
    // dialog holds stays good. A service passed straight to the constructor remains the caller's
    // to keep alive.
    auto service = std::make_unique<PowerRenameService>(explorer, PowerRenameState::shared());
    auto* dialog = new PowerRenameDialog(explorer, PowerRenameState::shared(), *service, parent);
    dialog->m_ownedService = std::move(service);
    return dialog;
}

PowerRenameDialog::~PowerRenameDialog() {
    // Covers a dialog that is deleted without the modal flag having gone to false first.
    m_state.cancelDrag();
}

void PowerRenameDialog::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Typing starts in the find field, not on the close button that comes first in the chain.
    if (m_find->isVisible())
        m_find->setFocus(Qt::OtherFocusReason);
}

PowerRenameDialog::PowerRenameDialog(FinderExplorerViewModel& explorer, PowerRenameState& state,
                                     PowerRenameService& service, QWidget* parent)
    : QFrame(parent), m_explorer(explorer), m_state(state), m_service(service) {
    setObjectName(QStringLiteral("powerRenameDialog"));
    setAccessibleName(QStringLiteral("Power Rename"));
    // Only the width is fixed; the height follows the visible section through adjustSize() in
    // syncControls().
    setFixedWidth(580);
    // Keeps Qt from filling the whole rectangle, so the corners outside the rounded card drawn by
    // paintEvent() stay clear.
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::PlaceholderText, grey(0.5));
    setPalette(p);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider(0.3, this));
    column->addWidget(buildModePills());
    column->addWidget(divider(0.2, this));
    auto* options = new QWidget(this);
    auto* optionsColumn = new QVBoxLayout(options);
    optionsColumn->setContentsMargins(16, 8, 16, 8);
    optionsColumn->setSpacing(10);
    // Both mode sections are built and kept, and syncControls() shows the one that matches the
    // mode. Text typed in one is still there after switching to the other and back.
    optionsColumn->addWidget(buildReplaceSection());
    optionsColumn->addWidget(buildFormatSection());
    optionsColumn->addWidget(buildOptionRows());
    column->addWidget(options);
    column->addWidget(divider(0.3, this));
    column->addWidget(buildPreview());
    column->addWidget(divider(0.3, this));
    column->addWidget(buildActions());
    new FloatingTokenChip(state, this);

    // Escape, Return and keypad Enter while the dialog is shown; removed with the dialog.
    new PowerRenameKeyMonitor(
        this, [this] { dismiss(); }, [this] { apply(); });

    // With the dialog as context object the connection ends with it, which matters because the
    // shared state goes on sending signals afterwards.
    connect(&state, &PowerRenameState::optionsChanged, this, [this] {
        syncControls();
        refresh();
    });
    connect(&explorer, &FinderExplorerViewModel::powerRenameTargetURLsChanged, this,
            &PowerRenameDialog::refresh);
    // The date texts follow the format chosen in the settings, also while the dialog is open.
    if (AppSettings* settings = explorer.dependencies().settings)
        connect(settings, &AppSettings::powerRenameDateFormatChanged, this, &PowerRenameDialog::refresh);
    // A drag still running when the dialog closes (Escape, the backdrop) ends with it, dropping
    // nothing: the shared state outlives the dialog.
    connect(&explorer, &FinderExplorerViewModel::showPowerRenameModalChanged, this, [this](bool shown) {
        if (!shown)
            m_state.cancelDrag();
    });
    // The signals report later changes alone, so the first fill is done by hand, after the build
    // functions have set the pointers used here.
    syncControls();
    refresh();
}

QWidget* PowerRenameDialog::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("powerRenameHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    auto* icon = label(QStringLiteral("✎"), 15, 1, header, QFont::DemiBold);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(cyan().name()));
    row->addWidget(icon);
    row->addWidget(label(QStringLiteral("Power Rename"), 14, 1, header, QFont::Bold));
    // Empty until refresh() writes the number of targets into it.
    m_count = label(QString(), 11, 0.6, header);
    m_count->setObjectName(QStringLiteral("powerRenameTargetCount"));
    row->addWidget(m_count);
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("✕"), header);
    close->setObjectName(QStringLiteral("powerRenameClose"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    close->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(153, 153, 153); border: none; padding: 2px 6px; }"
                       "QPushButton:focus { border: 1px solid rgb(50, 173, 230); border-radius: 4px; }"));
    connect(close, &QPushButton::clicked, this, &PowerRenameDialog::dismiss);
    row->addWidget(close);
    return header;
}

QWidget* PowerRenameDialog::buildModePills() {
    auto* pills = new QWidget(this);
    auto* row = new QHBoxLayout(pills);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(6);
    // The two inner lambdas take the mode by value because they run after this function has
    // returned, when a reference to it would dangle. The outer one is called here alone and may
    // capture by reference.
    const auto pill = [&](const QString& mode, const QString& title, const QString& objectName) {
        auto* button = new QPushButton(title, pills);
        button->setObjectName(objectName);
        bindChoice(
            button, [this, mode] { return m_state.options().mode == mode; }, [this, mode] { m_state.setMode(mode); });
        row->addWidget(button);
        return button;
    };
    // In a button title a single ampersand marks a shortcut letter, so it is doubled to show as
    // one. Accessible names have no such rule and carry it once.
    m_replacePill =
        pill(kReplace, QStringLiteral("⟲ Find && Replace"), QStringLiteral("powerRenameReplaceMode"));
    m_formatPill = pill(kFormat, QStringLiteral("✦ Smart Pattern"), QStringLiteral("powerRenameFormatMode"));
    m_replacePill->setAccessibleName(QStringLiteral("Find & Replace"));
    m_formatPill->setAccessibleName(QStringLiteral("Smart Pattern"));
    row->addStretch();
    return pills;
}

QWidget* PowerRenameDialog::buildReplaceSection() {
    m_replaceSection = new QWidget(this);
    auto* column = new QVBoxLayout(m_replaceSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Made without a parent; it gets one when it is added to the column below.
    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    const auto labelled = [&](const QString& caption, QLineEdit* edit) {
        auto* c = new QVBoxLayout;
        c->setSpacing(4);
        QLabel* l = label(caption, 11, 0.7, m_replaceSection, QFont::Medium);
        l->setBuddy(edit);
        c->addWidget(l);
        c->addWidget(edit);
        fields->addLayout(c);
    };
    m_find = field(QStringLiteral("powerRenameFind"), QStringLiteral("Text to find..."),
                   QStringLiteral("Find"), m_replaceSection);
    m_replace = field(QStringLiteral("powerRenameReplace"), QStringLiteral("Replacement..."),
                      QStringLiteral("Replace with"), m_replaceSection);
    labelled(QStringLiteral("Find:"), m_find);
    labelled(QStringLiteral("Replace with:"), m_replace);
    column->addLayout(fields);
    // Typed, pasted or set by an assistive tool alike; the state's own writes come back equal.
    connect(m_find, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Typing "a" stores "a" in the state; when syncControls() then runs it finds field and
        // state equal and writes nothing, so the caret stays put. A text written by syncControls()
        // is equal here and stops at this test.
        if (text != m_state.options().findText)
            m_state.setFindText(text);
    });
    connect(m_replace, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_state.options().replaceText)
            m_state.setReplaceText(text);
    });
    m_matchCase = checkbox(QStringLiteral("Match Case (Case Sensitive)"),
                           QStringLiteral("powerRenameMatchCase"), m_replaceSection);
    bindOption(m_matchCase, &PowerRenameOptions::matchCase, &PowerRenameState::setMatchCase);
    column->addWidget(m_matchCase);
    return m_replaceSection;
}

QWidget* PowerRenameDialog::buildFormatSection() {
    m_formatSection = new QWidget(this);
    auto* column = new QVBoxLayout(m_formatSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Made before the palette, whose chips each take a reference to it, although it is placed
    // below them.
    auto* editor = new PatternTokenEditor(m_state, m_formatSection);

    auto* top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("Format Template:"), 11, 0.7, m_formatSection, QFont::Medium));
    top->addStretch();
    top->addWidget(label(QStringLiteral("Click token to add:"), 10, 0.6, m_formatSection));
    auto* palette = new QHBoxLayout;
    palette->setSpacing(4);
    for (const QString& token : knownPatternTokens())
        palette->addWidget(new TokenPaletteChip(m_state, *editor, token, m_formatSection));
    top->addLayout(palette);
    column->addLayout(top);
    column->addWidget(editor);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(4);
    QLabel* startLabel = label(QStringLiteral("Start:"), 11, 0.7, m_formatSection);
    m_start = field(QStringLiteral("powerRenameCounterStart"), QStringLiteral("1"),
                    QStringLiteral("Counter start"), m_formatSection);
    // Replaces the sheet set by field() with a smaller radius and padding, to suit the narrow box.
    m_start->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgba(255, 255, 255, 20);"
                                          " border-radius: 4px; padding: 4px; }"));
    m_start->setFixedWidth(56);
    // Nineteen digits is the length of the largest qint64, 9223372036854775807. The validator
    // limits the shape and not the value: nineteen nines can be typed but fail the conversion in
    // the handler below.
    m_start->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,19}")), m_start));
    startLabel->setBuddy(m_start);
    connect(m_start, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An empty field, a lone minus sign or a number out of range leaves ok false, and the
        // state keeps its last good value while the user goes on typing. "007" converts to 7.
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok && value != m_state.options().counterStart)
            m_state.setCounterStart(value);
    });
    startRow->addWidget(startLabel);
    startRow->addWidget(m_start);
    bottom->addLayout(startRow);
    auto* digitsRow = new QHBoxLayout;
    digitsRow->setSpacing(4);
    QLabel* digitsLabel = label(QStringLiteral("Digits:"), 11, 0.7, m_formatSection);
    // Each title shows the number 1 padded to the width that the item stands for; the item data is
    // the digit count itself.
    m_digits = picker(QStringLiteral("powerRenameDigits"), QStringLiteral("Digits"), 90,
                      {{QStringLiteral("1 (1)"), qint64(1)},
                       {QStringLiteral("2 (01)"), qint64(2)},
                       {QStringLiteral("3 (001)"), qint64(3)},
                       {QStringLiteral("4 (0001)"), qint64(4)}},
                      m_formatSection);
    digitsLabel->setBuddy(m_digits);
    // activated is sent for a choice made by the user and not for setCurrentIndex(), so
    // syncControls() can set the picker without coming back here.
    connect(m_digits, &QComboBox::activated, this,
            [this](int index) { m_state.setCounterDigits(m_digits->itemData(index).toLongLong()); });
    digitsRow->addWidget(digitsLabel);
    digitsRow->addWidget(m_digits);
    bottom->addLayout(digitsRow);
    bottom->addStretch();
    bottom->addWidget(label(QStringLiteral("Date:"), 11, 0.7, m_formatSection));
    // The text comes from refresh(), which formats it anew when the options or the date format
    // change.
    m_dateSample = label(QString(), 11, 1, m_formatSection, QFont::DemiBold);
    m_dateSample->setObjectName(QStringLiteral("powerRenameDateSample"));
    m_dateSample->setStyleSheet(QStringLiteral("color: %1;").arg(cyan().name()));
    bottom->addWidget(m_dateSample);
    column->addLayout(bottom);
    return m_formatSection;
}

// These rows lie outside the two mode sections, so they stay visible in both modes.
QWidget* PowerRenameDialog::buildOptionRows() {
    auto* rows = new QWidget(this);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* checks = new QHBoxLayout;
    checks->setSpacing(14);
    m_removeNumbers =
        checkbox(QStringLiteral("Remove digits/numbers"), QStringLiteral("powerRenameRemoveNumbers"), rows);
    m_removeSymbols =
        checkbox(QStringLiteral("Remove all symbols"), QStringLiteral("powerRenameRemoveSymbols"), rows);
    m_onlyDuplicates = checkbox(QStringLiteral("Only count up when duplicate"),
                                QStringLiteral("powerRenameOnlyDuplicates"), rows);
    bindOption(m_removeNumbers, &PowerRenameOptions::removeNumbers, &PowerRenameState::setRemoveNumbers);
    bindOption(m_removeSymbols, &PowerRenameOptions::removeSymbols, &PowerRenameState::setRemoveSymbols);
    bindOption(m_onlyDuplicates, &PowerRenameOptions::countOnlyDuplicates, &PowerRenameState::setCountOnlyDuplicates);
    checks->addWidget(m_removeNumbers);
    checks->addWidget(m_removeSymbols);
    checks->addWidget(m_onlyDuplicates);
    checks->addStretch();
    column->addLayout(checks);

    auto* caseRow = new QHBoxLayout;
    caseRow->setSpacing(12);
    QLabel* caseLabel = label(QStringLiteral("Letter Case:"), 11, 0.7, rows);
    // The second value of each pair is what setCaseMode() receives, so a title can be reworded
    // freely but a value can't be changed here alone.
    m_case = picker(QStringLiteral("powerRenameCase"), QStringLiteral("Letter Case"), 140,
                    {{QStringLiteral("No Change"), QStringLiteral("none")},
                     {QStringLiteral("lowercase"), QStringLiteral("lower")},
                     {QStringLiteral("UPPERCASE"), QStringLiteral("upper")},
                     {QStringLiteral("Capitalize Each"), QStringLiteral("capitalize")}},
                    rows);
    caseLabel->setBuddy(m_case);
    connect(m_case, &QComboBox::activated, this,
            [this](int index) { m_state.setCaseMode(m_case->itemData(index).toString()); });
    caseRow->addWidget(caseLabel);
    caseRow->addWidget(m_case);
    caseRow->addStretch();
    auto* scopeColumn = new QVBoxLayout;
    scopeColumn->setSpacing(2);
    auto* scopeRow = new QHBoxLayout;
    QLabel* scopeLabel = label(QStringLiteral("Scope"), 11, 0.7, rows);
    m_scope = picker(QStringLiteral("powerRenameScope"), QStringLiteral("Scope"), 170,
                     {{QStringLiteral("Filename only"), QStringLiteral("name")},
                      {QStringLiteral("Filename + Extension"), QStringLiteral("both")}},
                     rows);
    scopeLabel->setBuddy(m_scope);
    connect(m_scope, &QComboBox::activated, this,
            [this](int index) { m_state.setTargetScope(m_scope->itemData(index).toString()); });
    scopeRow->addWidget(scopeLabel);
    scopeRow->addWidget(m_scope);
    scopeColumn->addLayout(scopeRow);
    // syncControls() fills this in to explain the chosen scope.
    m_scopeHint = label(QString(), 9, 0.5, rows);
    m_scopeHint->setObjectName(QStringLiteral("powerRenameScopeHint"));
    scopeColumn->addWidget(m_scopeHint, 0, Qt::AlignRight);
    caseRow->addLayout(scopeColumn);
    column->addLayout(caseRow);
    return rows;
}

QWidget* PowerRenameDialog::buildPreview() {
    auto* preview = new QWidget(this);
    auto* column = new QVBoxLayout(preview);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    head->addWidget(label(QStringLiteral("LIVE PREVIEW"), 9.5, 0.5, preview, QFont::Bold));
    head->addStretch();
    m_changeCount = label(QString(), 10, 0.5, preview);
    m_changeCount->setObjectName(QStringLiteral("powerRenameChangeCount"));
    head->addWidget(m_changeCount);
    column->addLayout(head);
    // A view doesn't take ownership of its model or its delegate, so each gets a parent that
    // deletes it: the dialog for the model, the list for the delegate.
    m_preview = new PowerRenamePreviewModel(this);
    m_previewList = new QListView(preview);
    m_previewList->setObjectName(QStringLiteral("powerRenamePreview"));
    m_previewList->setAccessibleName(QStringLiteral("Live Preview"));
    m_previewList->setModel(m_preview);
    m_previewList->setItemDelegate(new PowerRenamePreviewDelegate(m_previewList));
    // The view measures one row and takes the rest to be alike, which keeps long lists quick. The
    // delegate therefore has to give the same size for each row.
    m_previewList->setUniformItemSizes(true);
    // A fixed height lets a long selection scroll instead of stretching the dialog.
    m_previewList->setFixedHeight(120);
    m_previewList->setFrameShape(QFrame::NoFrame);
    m_previewList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_previewList->setStyleSheet(QStringLiteral("QListView { background: rgba(0, 0, 0, 51); }"));
    m_previewList->setFont(uiFont(m_previewList->font(), 11, m_previewList->font().weight()));
    column->addWidget(m_previewList);
    return preview;
}

QWidget* PowerRenameDialog::buildActions() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("powerRenameActions"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    cancel->setObjectName(QStringLiteral("powerRenameCancel"));
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(204, 204, 204); border: none; padding: 4px 8px; }"
                       "QPushButton:focus { border: 1px solid rgb(50, 173, 230); border-radius: 4px; }"));
    connect(cancel, &QPushButton::clicked, this, &PowerRenameDialog::dismiss);
    row->addWidget(cancel);
    row->addStretch();
    auto* applyButton = new QPushButton(QStringLiteral("↵ Apply Rename"), bar);
    applyButton->setObjectName(QStringLiteral("powerRenameApply"));
    applyButton->setAccessibleName(QStringLiteral("Apply Rename"));
    applyButton->setFont(uiFont(applyButton->font(), 12, QFont::DemiBold));
    applyButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: palette(highlight); border: none;"
                       " border-radius: 6px; padding: 6px 14px; }"
                       "QPushButton:focus { border: 1px solid white; }"));
    // The key monitor set up in the constructor calls the same method, so button and keyboard take
    // one path.
    connect(applyButton, &QPushButton::clicked, this, &PowerRenameDialog::apply);
    row->addWidget(applyButton);
    return bar;
}

// Ties a check box to one boolean option through a pointer to the field, for reading, and a
// pointer to the setter, for writing. The two must belong to the same option, since the compiler
// accepts any pair of matching types.
void PowerRenameDialog::bindOption(QCheckBox* box, bool PowerRenameOptions::*option,
                                   void (PowerRenameState::*set)(bool)) {
    connect(box, &QCheckBox::toggled, this, [this, option, set](bool on) {
        // setChecked() in syncControls() sends toggled when it changes the box. The option already
        // has that value by then, so the setter isn't called again.
        if (on != m_state.options().*option)
            (m_state.*set)(on);
    });
}

void PowerRenameDialog::syncControls() {
    const PowerRenameOptions& o = m_state.options();
    m_replacePill->setChecked(o.mode == kReplace);
    m_formatPill->setChecked(o.mode == kFormat);
    // Font weight and style sheet are picked from the checked state, so this loop has to follow
    // the two setChecked() calls above.
    for (QPushButton* pill : {m_replacePill, m_formatPill}) {
        const bool on = pill->isChecked();
        pill->setFont(uiFont(pill->font(), 11, on ? QFont::Bold : QFont::Medium));
        pill->setStyleSheet(
            on ? QStringLiteral("QPushButton { color: white; background: palette(highlight); border: none;"
                                " border-radius: 6px; padding: 5px 10px; }")
               : QStringLiteral(
                     "QPushButton { color: rgb(191, 191, 191); background: rgba(255, 255, 255, 18);"
                     " border: none; border-radius: 6px; padding: 5px 10px; }"
                     "QPushButton:focus { border: 1px solid rgb(50, 173, 230); }"));
    }
    // A mode that is neither of the two values would hide both sections.
    m_replaceSection->setVisible(o.mode == kReplace);
    m_formatSection->setVisible(o.mode == kFormat);
    // Written only on a difference, because setText() would throw the caret to the end on each key
    // typed.
    if (m_find->text() != o.findText)
        m_find->setText(o.findText);
    if (m_replace->text() != o.replaceText)
        m_replace->setText(o.replaceText);
    m_matchCase->setChecked(o.matchCase);
    // The conversion runs first and sets ok for the test after it. A failed conversion returns 0,
    // so an empty field with a start of 0 looks equal and is caught by !ok alone. While the field
    // has the focus its text is left as it is, or a half-typed "-" would be overwritten.
    bool ok = false;
    if (m_start->text().toLongLong(&ok) != o.counterStart || !ok)
        if (!m_start->hasFocus())
            m_start->setText(QString::number(o.counterStart));
    // findData() gives -1 for a value not on the list, and the picker then shows no choice.
    m_digits->setCurrentIndex(m_digits->findData(o.counterDigits));
    m_removeNumbers->setChecked(o.removeNumbers);
    m_removeSymbols->setChecked(o.removeSymbols);
    m_onlyDuplicates->setChecked(o.countOnlyDuplicates);
    m_case->setCurrentIndex(m_case->findData(o.caseMode));
    m_scope->setCurrentIndex(m_scope->findData(o.targetScope));
    // Any scope other than "name" gets the second text.
    m_scopeHint->setText(o.targetScope == QLatin1String("name")
                             ? QStringLiteral("Preserves file extension untouched")
                             : QStringLiteral("Applies casing to extension as well"));
    // Last, because showing one section and hiding the other changes the height the layout asks
    // for.
    adjustSize();
}

void PowerRenameDialog::refresh() {
    // One result feeds the list, the change count and its colour, so the three agree with each
    // other.
    const QList<PowerRenamePlanItem> items = m_service.previewItems();
    m_preview->setItems(items);
    // Counts the files chosen, while the label beside the preview is made from the plan items.
    m_count->setText(QStringLiteral("(%1 selected)").arg(m_explorer.powerRenameTargetURLs().size()));
    m_changeCount->setText(PowerRenamer::changeCountText(items));
    // False for an empty plan, so the label is grey with no files as well as with no changes.
    const bool any =
        std::any_of(items.cbegin(), items.cend(), [](const auto& item) { return item.isChanged; });
    m_changeCount->setStyleSheet(
        QStringLiteral("color: %1;").arg(any ? QStringLiteral("rgb(52, 199, 89)") : grey(0.5).name()));
    // The sample is the context's own current time put through formattedDate(), so it shows the
    // format now in force.
    const PowerRenameContext context = m_service.context();
    m_dateSample->setText(PowerRenamer::formattedDate(context.now, context));
}

void PowerRenameDialog::dismiss() {
    // Lowers the flag and nothing more: the dialog neither hides nor deletes itself here. The
    // handler in the constructor sees the change and cancels a running drag.
    m_explorer.setShowPowerRenameModal(false);
}

void PowerRenameDialog::apply() {
    // Leaves the renaming to the service and doesn't call dismiss() itself.
    m_service.executeBatchRename();
}

void PowerRenameDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it is drawn sharp and
    // not cut off at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(grey(1, 0.18), 1));
    painter.setBrush(grey(0.16, 0.98));
    painter.drawRoundedRect(card, 12, 12);
}

} // namespace kelvane
