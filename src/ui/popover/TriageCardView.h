#pragma once

#include <QWidget>

namespace kelvane {

class AppSettings;
class AppViewModel;
class CleanupButton;

// The "Triage Rules" tab: a switch and a run-now button for invoices, other PDFs, installers and
// duplicates, then the desktop clean-up, which shows the feedback line while there is one.
class TriageCardView : public QWidget {
    Q_OBJECT
public:
    TriageCardView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent = nullptr);

    CleanupButton* cleanupButton() const { return m_cleanup; }

private:
    CleanupButton* m_cleanup;
};

} // namespace kelvane
