#pragma once

#include <QStyledItemDelegate>

namespace kelvane {

// One preview row: icon, old name, arrow, new name; changed rows on a cyan tint, refused ones red.
class PowerRenamePreviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kelvane
