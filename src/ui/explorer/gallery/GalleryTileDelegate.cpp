/*
 * Paints a strip tile from the index's path, picture, directory flag and name, and compares the
 * path with the model's focused one to choose the highlight. The view's own selection plays no
 * part, so whoever changes the focused path must also have the strip repainted. sizeHint and paint
 * share the same constants and font and have to change together.
 */
#include "ui/explorer/gallery/GalleryTileDelegate.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/icons/NodeThumbnail.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvane {

GalleryTileDelegate::GalleryTileDelegate(FinderExplorerViewModel& model, int pathRole, int directoryRole,
                                         QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_pathRole(pathRole), m_directoryRole(directoryRole) {}

QSize GalleryTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The width is 65 + 12 = 77 and the height 48 plus one line of text. The index is not used, so
    // all tiles are the same size, which the strip's uniform item sizes depend on.
    const QFontMetrics metrics(uiFont(10));
    return {kNameWidth + 2 * kInset, kPicture + 4 + metrics.height() + 2 * kInset};
}

void GalleryTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(option.rect).adjusted(1, 1, -1, -1);
    const bool selected = index.data(m_pathRole).toString() == m_model.focusedURL();
    if (selected) {
        QPainterPath shape;
        shape.addRoundedRect(tile, 6, 6);
        painter->fillPath(shape, explorerstyle::accent(option.palette));
    } else if (option.state.testFlag(QStyle::State_HasFocus)) {
        QColor ring = explorerstyle::accent(option.palette);
        ring.setAlphaF(0.6f);
        painter->setPen(QPen(ring, 1.2));
        painter->drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    QRectF square(0, 0, kPicture, kPicture);
    // With the inset of 6 and half the picture, 16, the centre lies 22 below the tile's top, so
    // the picture spans 6 to 38.
    square.moveCenter(QPointF(tile.center().x(), tile.top() + kInset + kPicture / 2.0));
    paintNodeThumbnail(painter, square, index.data(Qt::DecorationRole).value<QImage>(),
                       index.data(m_directoryRole).toBool());
    painter->setFont(uiFont(10));
    painter->setPen(selected ? QColor(Qt::white) : explorerstyle::text(option.palette));
    // The + 2 gives back the two pixels that the tile's 1-pixel margins took from the height. For
    // a text height h the tile is 46 + h high, and 46 + h - 38 - 4 - 6 + 2 leaves exactly h for
    // the name.
    const QRectF nameRect(tile.center().x() - kNameWidth / 2.0, square.bottom() + 4, kNameWidth,
                          tile.bottom() - square.bottom() - 4 - kInset + 2);
    // Measured with the painter's current font, so setFont has to come first. Eliding in the
    // middle keeps the start of the name and its extension readable.
    const QString name =
        painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, kNameWidth);
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, name);
    painter->restore();
}

} // namespace kelvane
