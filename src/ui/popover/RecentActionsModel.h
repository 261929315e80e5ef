#pragma once

#include "core/triage/TriageAction.h"

#include <QAbstractListModel>

namespace kelvane {

class AppViewModel;

// The activity list's rows: the newest 25 filings of the view model, reset whenever it reloads.
class RecentActionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kShown = 25;

    enum Role {
        SummaryRole = Qt::UserRole + 1,
        SymbolRole,   // the category's symbol name
        CanUndoRole,  // has a destination and is not undone
        IsUndoneRole,
    };

    explicit RecentActionsModel(AppViewModel& viewModel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const TriageAction& action(int row) const { return m_actions.at(row); }

private:
    void reload();

    AppViewModel& m_viewModel;
    QList<TriageAction> m_actions;
};

} // namespace kelvane
