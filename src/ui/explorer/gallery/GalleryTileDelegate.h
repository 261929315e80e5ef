#pragma once

#include <QStyledItemDelegate>

namespace kelvane {

class FinderExplorerViewModel;

// One tile of the gallery strip: the item's square picture over its name, filled with the
// accent while it is the focused item.
class GalleryTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kPicture = 32;
    static constexpr int kNameWidth = 65;
    static constexpr int kInset = 6;

    GalleryTileDelegate(FinderExplorerViewModel& model, int pathRole, int directoryRole, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FinderExplorerViewModel& m_model;
    int m_pathRole;
    int m_directoryRole;
};

} // namespace kelvane
