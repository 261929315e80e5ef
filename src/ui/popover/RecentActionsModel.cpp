/*
 * Serves a capped copy of the view model's recent actions as a flat, read-only list. The copy is
 * taken in the constructor and again on recentActionsChanged, and rows are answered from it, so
 * the row count and the data agree between reloads.
 */
#include "ui/popover/RecentActionsModel.h"

#include "ui/shell/AppViewModel.h"

namespace kelvane {

RecentActionsModel::RecentActionsModel(AppViewModel& viewModel, QObject* parent)
    : QAbstractListModel(parent), m_viewModel(viewModel) {
    connect(&viewModel, &AppViewModel::recentActionsChanged, this, &RecentActionsModel::reload);
    m_actions = viewModel.recentActions().mid(0, kShown);
}

void RecentActionsModel::reload() {
    // The list may change only between these two calls, because a reset makes attached views drop
    // the indexes they hold.
    beginResetModel();
    m_actions = m_viewModel.recentActions().mid(0, kShown);
    endResetModel();
}

int RecentActionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_actions.size());
}

QVariant RecentActionsModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, rows out of range, indexes of other models and child indexes, so
    // the at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TriageAction& action = m_actions.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return action.fileName;
    case Qt::ToolTipRole:
    case SummaryRole:
        return action.summary;
    case SymbolRole:
        return symbolName(action.category);
    case CanUndoRole:
        // An action without a destination can't be undone, nor can one already undone.
        return action.destinationURL.has_value() && !action.isUndone;
    case IsUndoneRole:
        return action.isUndone;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentActionsModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(SummaryRole, "summary");
    names.insert(SymbolRole, "symbol");
    names.insert(CanUndoRole, "canUndo");
    names.insert(IsUndoneRole, "isUndone");
    return names;
}

} // namespace kelvane
