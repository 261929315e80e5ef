#pragma once

#include "core/triage/TriageEngine.h"

#include <QAbstractListModel>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;

namespace kelvane {

class AppSettings;
class AppViewModel;
class LiveTexts;

// The first 20 matches of the last dry run: the file's name and where it would go.
class DryRunMatchesModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kShown = 20;
    enum Role { DestinationRole = Qt::UserRole + 1 };

    explicit DryRunMatchesModel(AppViewModel& viewModel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    AppViewModel& m_viewModel;
    QList<TriageEngine::DryRunMatch> m_matches;
};

// The dry run's results under "Preview Scan (Dry Run)": the count, "Apply" (files everything in
// the watched folders as they are now, like "Scan Watched Folders Now"), "Dismiss", and the rows.
class DryRunResultsView : public QWidget {
    Q_OBJECT
public:
    DryRunResultsView(AppViewModel& viewModel, AppSettings& settings, QWidget* parent = nullptr);

    QLabel* countLabel() const { return m_count; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* dismissButton() const { return m_dismiss; }
    QListView* list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    AppViewModel& m_viewModel;
    QLabel* m_count;
    QPushButton* m_apply;
    QPushButton* m_dismiss;
    QListView* m_list;
    DryRunMatchesModel* m_model;
    LiveTexts* m_texts = nullptr;
};

} // namespace kelvane
