#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace kelvane {

class ActivityRow;
class AppSettings;
class AppViewModel;
class RecentActionsModel;

// The "Activity & Undo" tab: the newest filings with Undo per row, or an empty state. Its rows are
// built from one item model, rebuilt whenever the view model reloads the history.
class HistoryCardView : public QWidget {
    Q_OBJECT
public:
    HistoryCardView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent = nullptr);

    RecentActionsModel* model() const { return m_model; }
    QList<ActivityRow*> rows() const { return m_rows; }
    QWidget* emptyState() const { return m_empty; }

private:
    void rebuild();

    AppViewModel& m_viewModel;
    AppSettings& m_settings;
    RecentActionsModel* m_model;
    QVBoxLayout* m_stack;
    QWidget* m_empty;
    QList<ActivityRow*> m_rows;
};

} // namespace kelvane
