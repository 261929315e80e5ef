#pragma once

#include "core/batchtools/PowerRenamePlan.h"

#include <QAbstractListModel>

namespace kelvane {

// The preview's rows: each target's current name and the name it would get.
class PowerRenamePreviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { OriginalNameRole = Qt::UserRole + 1, NewNameRole, IsChangedRole, RefusalRole };

    using QAbstractListModel::QAbstractListModel;

    void setItems(const QList<PowerRenamePlanItem>& items);
    const QList<PowerRenamePlanItem>& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<PowerRenamePlanItem> m_items;
};

} // namespace kelvane
