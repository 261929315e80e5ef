#pragma once

#include "ui/explorer/list/ExplorerRowDelegate.h"

#include <QStyledItemDelegate>

namespace kelvane {

class AppSettings;

// Paints one tile of the explorer's icon grid: the 48-point picture above the name (two lines at
// most, on the accent colour when selected), centred in a 96-point square. Opens the rename field
// under the picture while the item is renaming.
class IconTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTile = 96;
    static constexpr int kPicture = 48;
    static constexpr int kSpacing = 6;
    static constexpr int kFieldWidth = 88;

    explicit IconTileDelegate(AppSettings& settings, QObject* parent = nullptr);

    void setRenameEditorFactory(ExplorerRowDelegate::RenameEditorFactory factory) { m_renameEditor = std::move(factory); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The 96-point square of the tile inside its grid cell.
    static QRect tileRect(const QRect& cell);

private:
    AppSettings& m_settings;
    ExplorerRowDelegate::RenameEditorFactory m_renameEditor;
};

} // namespace kelvane
