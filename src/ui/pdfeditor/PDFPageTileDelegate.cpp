#include "ui/pdfeditor/PDFPageTileDelegate.h"

#include "core/pdfeditor/PDFEditorViewModel.h"
#include "ui/pdfeditor/PDFPageListModel.h"
#include "ui/pdfeditor/PDFPageTilePainter.h"

#include <QPainter>
#include <QWidget>

namespace kelvane {

PDFPageTileDelegate::PDFPageTileDelegate(PDFEditorViewModel& document, QObject* parent)
    : QStyledItemDelegate(parent), m_document(document) {}

QRectF PDFPageTileDelegate::tileRect(const QRect& cell) {
    const QSize g = gutter();
    return QRectF(cell).adjusted(g.width() / 2.0, g.height() / 2.0, -g.width() / 2.0, -g.height() / 2.0);
}

QSize PDFPageTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return m_cellSize;
}

void PDFPageTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QRectF tile = tileRect(option.rect);
    // The window's colours: the grid itself is see-through, so its own window colour is clear,
    // and the hover buttons are filled with the window's background.
    const QPalette palette = option.widget ? option.widget->window()->palette() : option.palette;
    if (index.data(PDFPageListModel::IsAddTileRole).toBool()) {
        AddPageTilePainter::paint(*painter, tile, m_document.isAddTileHovered(), palette);
    } else {
        PDFPageTilePainter::paint(
            *painter, tile, index.data(PDFPageListModel::PageRole).value<PDFEditorPageItem>(),
            index.data(PDFPageListModel::LookRole).value<PDFPageTileLook>(), palette);
    }
    // Keyboard users need to see which tile the keys act on.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(tile.adjusted(-3, -3, 3, 3), 15, 15);
        painter->restore();
    }
}

} // namespace kelvane
