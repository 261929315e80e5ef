/*
 * Paints one row of a folder column from the index's roles, back to front: highlight fill or focus
 * ring, picture, chevron for browsable folders, and last the name in the width that remains.
 * nameRect() repeats the left-edge arithmetic of paint(), so a field laid over a row starts where
 * the name starts. The 2 and 1 pixel margins and the inset constants therefore have to stay the
 * same in both.
 */
#include "ui/explorer/columns/ColumnRowDelegate.h"

#include "core/settings/AppSettings.h"
#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/columns/FolderColumnModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvane {

namespace {
constexpr int kInset = 8;
constexpr int kIcon = 15;
constexpr int kSpacing = 6;
} // namespace

ColumnRowDelegate::ColumnRowDelegate(AppSettings& settings, QObject* parent)
    : QStyledItemDelegate(parent), m_settings(settings) {}

// A row at 0,0 sized 220 by 26 shrinks to x 2 to 217, so the name starts at 2 + 8 + 15 + 6 = 31
// and is 217 - 8 - 31 = 178 wide. A row too narrow for that gives width 0, not a negative one. The
// chevron's space is not subtracted here.
QRect ColumnRowDelegate::nameRect(const QRect& rowRect) {
    const QRect row = rowRect.adjusted(2, 1, -2, -1);
    const int left = row.left() + kInset + kIcon + kSpacing;
    return QRect(left, row.top(), std::max(0, row.right() - kInset - left), row.height());
}

QSize ColumnRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The extra 2 pixels are the margins that paint() takes off, one above and one below, which
    // leaves kRowHeight for the row's shape.
    return {0, kRowHeight + 2};
}

void ColumnRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF row = QRectF(option.rect).adjusted(2, 1, -2, -1);
    const bool highlighted = index.data(FolderColumnModel::HighlightRole).toBool();
    if (highlighted) {
        QPainterPath shape;
        shape.addRoundedRect(row, 4, 4);
        painter->fillPath(shape, explorerstyle::accent(option.palette));
    } else if (option.state.testFlag(QStyle::State_HasFocus)) {
        QColor ring = explorerstyle::accent(option.palette);
        ring.setAlphaF(0.6f);
        painter->setPen(QPen(ring, 1.2));
        // The stroke is centred on its path, so half a pixel of inset keeps the 1.2-wide ring
        // almost wholly within the row.
        painter->drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

    double x = row.left() + kInset;
    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    QRectF iconRect(x, row.center().y() - kIcon / 2.0, kIcon, kIcon);
    if (!picture.isNull()) {
        // In logical size a 60 by 30 picture at ratio 2 is 30 by 15, which fits the 15-pixel
        // square as 15 by 7.5.
        const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
        QRectF target(QPointF(0, 0), size.scaled(iconRect.size(), Qt::KeepAspectRatio));
        target.moveCenter(iconRect.center());
        QPainterPath clip;
        clip.addRoundedRect(target, 2, 2);
        // The inner save and restore drop the rounded clip again; otherwise the chevron and the
        // name would be clipped to the picture.
        painter->save();
        painter->setClipPath(clip);
        painter->drawImage(target, picture);
        painter->restore();
    }
    x += kIcon + kSpacing;

    const bool browsable = index.data(FolderColumnModel::BrowsableRole).toBool();
    double right = row.right() - kInset;
    const QColor textColour = highlighted ? QColor(Qt::white) : explorerstyle::text(option.palette);
    if (browsable) {
        painter->setFont(uiFont(9));
        QColor chevron = textColour;
        chevron.setAlphaF(0.5f);
        painter->setPen(chevron);
        const QRectF mark(right - 8, row.top(), 8, row.height());
        painter->drawText(mark, Qt::AlignCenter, QStringLiteral("\u276F"));
        // The name gives up 14 pixels: 8 for the chevron and 6 for the gap.
        right -= 8 + kSpacing;
    }
    painter->setFont(uiFont(m_settings.debugFileListFontSize()));
    painter->setPen(textColour);
    const QRectF textRect(x, row.top(), std::max(0.0, right - x), row.height());
    // Measured with the painter's current font, so the list font has to be set before this.
    const QString name = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                                                           int(textRect.width()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();
}

} // namespace kelvane
