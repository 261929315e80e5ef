#pragma once

#include <QWidget>

namespace kelvane {

class AppSettings;
class AppViewModel;
class CleanupButton;
class DryRunResultsView;
class PopoverUpdater;
class ToolRow;
class UpdateRow;

// The "Quick Tools" tab: open the explorer and the PDF editor, scan the watched folders now,
// preview a scan with its results, clean the Desktop of screenshots, date files from their
// names, and the update row (none without an updater).
class ToolsCardView : public QWidget {
    Q_OBJECT
public:
    ToolsCardView(AppViewModel& viewModel, AppSettings& settings, PopoverUpdater* updater, QWidget* parent = nullptr);

    DryRunResultsView* dryRunResults() const { return m_results; }
    UpdateRow* updateRow() const { return m_update; }

private:
    DryRunResultsView* m_results;
    UpdateRow* m_update = nullptr;
};

} // namespace kelvane
