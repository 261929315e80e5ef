/*
 * Builds the quick tools as one column of rows and wires each click to the view model. The rows
 * keep no state of their own: their texts are handed to a LiveTexts object made from the settings,
 * and the work happens in the view model. The dry-run results sit under the row that starts the
 * preview and appear or vanish with the view model's flag. The order of the addWidget calls is the
 * order on screen.
 */
#include "ui/popover/ToolsCardView.h"

#include "core/settings/AppSettings.h"
#include "ui/controls/LiveTexts.h"
#include "ui/popover/CardParts.h"
#include "ui/popover/CleanupButton.h"
#include "ui/popover/DryRunResultsView.h"
#include "ui/popover/UpdateRow.h"
#include "ui/shell/AppViewModel.h"

#include <QVBoxLayout>

namespace kelvane {

ToolsCardView::ToolsCardView(AppViewModel& viewModel, AppSettings& settings, PopoverUpdater* updater,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("toolsCard"));
    auto* texts = new LiveTexts(settings, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(9);

    // The first row stands out by its height of 36 against the default 34 and its bolder text.
    ToolRow::Style first;
    first.look = ToolRow::Look::prominent;
    first.height = 36;
    first.weight = QFont::DemiBold;
    auto* explorer = new ToolRow(first, this);
    explorer->setObjectName(QStringLiteral("tools:explorer"));
    explorer->setSymbol(QStringLiteral("macwindow.badge.plus"));
    explorer->setTrailingSymbol(QStringLiteral("arrow.up.right.square"));
    texts->add(explorer, QStringLiteral("Open Zuve Devovu & Explorer"));
    connect(explorer, &QAbstractButton::clicked, &viewModel, &AppViewModel::openExplorer);
    stack->addWidget(explorer);

    ToolRow* editor = plainToolRow(QStringLiteral("doc.richtext"), "tools:pdfEditor", this);
    editor->setTrailingSymbol(QStringLiteral("arrow.up.right.square"));
    texts->add(editor, QStringLiteral("Open PDF Page Editor"));
    // The lambda is there to pass an empty argument, as clicked carries only its checked flag.
    // With the view model as context, the connection ends before the captured reference can
    // dangle.
    connect(editor, &QAbstractButton::clicked, &viewModel, [&viewModel] { viewModel.openPDFEditor({}); });
    stack->addWidget(editor);

    auto* scan = new ToolRow(withLook(ToolRow::Style{}, ToolRow::Look::prominent), this);
    scan->setObjectName(QStringLiteral("tools:scanNow"));
    scan->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    texts->add(scan, QStringLiteral("Scan Watched Folders Now"));
    connect(scan, &QAbstractButton::clicked, &viewModel, &AppViewModel::triggerManualScan);
    stack->addWidget(scan);

    ToolRow* preview = plainToolRow(QStringLiteral("eye"), "tools:dryRun", this);
    texts->add(preview, QStringLiteral("Preview Scan (Dry Run)"));
    connect(preview, &QAbstractButton::clicked, &viewModel, &AppViewModel::runDryRunScan);
    stack->addWidget(preview);

    m_results = new DryRunResultsView(viewModel, settings, this);
    // The signal reports only later changes, so the starting visibility has to be read here. While
    // hidden, the results take no room in the layout and the rows below move up.
    m_results->setVisible(viewModel.showDryRunResults());
    connect(&viewModel, &AppViewModel::showDryRunResultsChanged, m_results,
            [this, &viewModel] { m_results->setVisible(viewModel.showDryRunResults()); });
    stack->addWidget(m_results);

    stack->addWidget(new CleanupButton(viewModel, settings, ToolRow::Style{}, QString(), this));

    ToolRow* sync = plainToolRow(QStringLiteral("calendar.badge.clock"), "tools:syncDate", this);
    texts->add(sync, QStringLiteral("Sync Creation Date..."));
    connect(sync, &QAbstractButton::clicked, &viewModel, &AppViewModel::selectFileToSyncCreationDate);
    stack->addWidget(sync);

    // Without an updater m_update stays null, so callers of updateRow() must check it.
    if (updater) {
        m_update = new UpdateRow(*updater, this);
        stack->addWidget(m_update);
    }
}

} // namespace kelvane
