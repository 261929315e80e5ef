/*
 * Holds the planned renames as flat list rows and hands the delegate its raw values through custom
 * roles. Each new plan replaces the whole list inside a model reset, so attached views drop their
 * selection and current row.
 */
#include "ui/batchtools/PowerRenamePreviewModel.h"

namespace kelvane {

void PowerRenamePreviewModel::setItems(const QList<PowerRenamePlanItem>& items) {
    beginResetModel();
    m_items = items;
    endResetModel();
}

int PowerRenamePreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PowerRenamePreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PowerRenamePlanItem& item = m_items[index.row()];
    switch (role) {
    case OriginalNameRole:
        return item.originalName;
    case NewNameRole:
        return item.newName;
    case IsChangedRole:
        return item.isChanged;
    case RefusalRole:
        // No refusal becomes an empty string, which the delegate reads as not refused.
        return item.refusal.value_or(QString());
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A refusal wins over the changed flag, so its reason is always in the text.
        if (item.refusal)
            return item.originalName + QStringLiteral(" — ") + *item.refusal + QStringLiteral(": ") +
                   item.newName;
        return item.isChanged ? item.originalName + QStringLiteral(" → ") + item.newName
                              : item.originalName + QStringLiteral(" (unchanged)");
    case Qt::ToolTipRole:
        return item.refusal ? *item.refusal : QVariant();
    default:
        return {};
    }
}

} // namespace kelvane
