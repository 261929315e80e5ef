#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace kelvane {

class PDFEditorViewModel;

// Draws the grid's rows: a page tile per page, the add-page tile last.
class PDFPageTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PDFPageTileDelegate(PDFEditorViewModel& document, QObject* parent = nullptr);

    // The cell each row takes, gutters included; the tile is drawn centred inside it.
    void setCellSize(QSize size) { m_cellSize = size; }
    QSize cellSize() const { return m_cellSize; }
    static QSize gutter() { return {18, 20}; }
    // The tile's rectangle inside a cell.
    static QRectF tileRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PDFEditorViewModel& m_document;
    QSize m_cellSize{196 + 18, 236 + 20};
};

} // namespace kelvane
