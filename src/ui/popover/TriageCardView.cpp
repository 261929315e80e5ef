/*
 * Builds the triage tab from a table: each rule becomes a switch bound to its setting and a button
 * that runs that rule by hand. The loop turns a table entry into widgets, and a click sends the
 * entry's mode and label to the view model. The switch and the button are independent here, since
 * the click handler doesn't look at the setting. The desktop clean-up button comes last, outside
 * the table.
 */
#include "ui/popover/TriageCardView.h"

#include "core/settings/AppSettings.h"
#include "core/triage/TriageEngine.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/ModernToggleRow.h"
#include "ui/popover/CardParts.h"
#include "ui/popover/CleanupButton.h"
#include "ui/shell/AppViewModel.h"

#include <QVBoxLayout>

namespace kelvane {

namespace {

struct RuleBlock {
    const char* title;
    const char* subtitle;
    // Holds the getter, the setter and the change signal of one AppSettings flag; all three must
    // belong to the same flag, or the switch would show one setting and write another.
    BoolSetting setting;
    const char* button;
    const char* symbol;
    ManualTriageMode mode;
    const char* label; // begins the run's feedback line; never translated
};

// The order here is the order on the tab. A new rule needs only a new entry, as long as its mode
// is one that runManualTriage handles. The texts hold non-ASCII characters such as the arrow, so
// they are read with fromUtf8.
const RuleBlock kRules[] = {
    {"Auto-file Invoices (PDF)", "To Documents/Receipts",
     {&AppSettings::autoSortInvoices, &AppSettings::setAutoSortInvoices, &AppSettings::autoSortInvoicesChanged},
     "File Invoices Now", "doc.text.fill", ManualTriageMode::invoices, "Invoices"},
    {"Auto-file General PDFs", "Certificates, Statements, CVs ➔ Documents/",
     {&AppSettings::autoSortGeneralPDFs, &AppSettings::setAutoSortGeneralPDFs,
      &AppSettings::autoSortGeneralPDFsChanged},
     "File General PDFs Now", "doc.plaintext.fill", ManualTriageMode::generalPDFs, "PDFs"},
    {"Clean Installers & Unmount (.dmg)", "Eject volume and trash .dmg when app is installed",
     {&AppSettings::autoTrashDMGs, &AppSettings::setAutoTrashDMGs, &AppSettings::autoTrashDMGsChanged},
     "Clean Installers Now", "externaldrive.badge.minus", ManualTriageMode::dmgs, "DMGs"},
    {"Trash Duplicate Downloads", "Removes 'file (1).ext' when identical original exists",
     {&AppSettings::autoCleanDuplicates, &AppSettings::setAutoCleanDuplicates,
      &AppSettings::autoCleanDuplicatesChanged},
     "Trash Duplicates Now", "doc.on.doc", ManualTriageMode::duplicates, "Duplicates"},
};

} // namespace

TriageCardView::TriageCardView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("triageCard"));
    auto* texts = new LiveTexts(settings, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    for (const RuleBlock& rule : kRules) {
        auto* block = new QVBoxLayout;
        block->setSpacing(5);
        block->addWidget(new ModernToggleRow(QString::fromUtf8(rule.title), QString::fromUtf8(rule.subtitle),
                                             settings, rule.setting, this));
        // The label also ends the button's object name, for example "runNow:Invoices", so it must
        // be unique in the table. The temporary byte array lives until the call returns.
        ToolRow* run = manualActionButton(QString::fromUtf8(rule.symbol),
                                          (QByteArray("runNow:") + rule.label).constData(), this);
        texts->add(run, QString::fromUtf8(rule.button));
        // The handler runs long after the loop, so it captures copies instead of the loop's
        // reference.
        const ManualTriageMode mode = rule.mode;
        const QString label = QString::fromUtf8(rule.label);
        connect(run, &QAbstractButton::clicked, &viewModel,
                [&viewModel, mode, label] { viewModel.runManualTriage(mode, label); });
        block->addWidget(run);
        stack->addLayout(block);
        // Added after the last rule too, which sets the rules apart from the clean-up button.
        stack->addWidget(cardDivider(this));
    }
    ToolRow::Style idle;
    idle.look = ToolRow::Look::prominent;
    idle.height = 28;
    idle.fontSize = 11.5;
    idle.weight = QFont::DemiBold;
    idle.radius = 10;
    m_cleanup = new CleanupButton(viewModel, settings, idle, QStringLiteral("arrow.right.circle.fill"), this);
    stack->addWidget(m_cleanup);
}

} // namespace kelvane
