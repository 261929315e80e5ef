/*
 * Paints one preview row from the model's roles: a tinted card, a document icon, the old name, an
 * arrow and the new name. The layout runs left to right, each rectangle placed from the right edge
 * of the one before. The changed flag and the refusal text together pick the tint, arrow colour,
 * font weight and text colour.
 */
#include "ui/batchtools/PowerRenamePreviewDelegate.h"

#include "ui/batchtools/PowerRenamePreviewModel.h"
#include "ui/batchtools/PowerRenameStyle.h"
#include "ui/controls/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace kelvane {

using namespace powerrename;

// The 8 extra pixels leave air around the text; paint takes 1 off the top and bottom, so
// neighbouring cards stay 2 pixels apart.
QSize PowerRenamePreviewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), QFontMetrics(option.font).height() + 8};
}

void PowerRenamePreviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const bool changed = index.data(PowerRenamePreviewModel::IsChangedRole).toBool();
    const QString refusal = index.data(PowerRenamePreviewModel::RefusalRole).toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(10, 1, -10, -1);
    // The tint needs the changed flag: a refused row that is not changed gets no red card, only
    // the red text below.
    if (changed) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(refusal.isEmpty() ? withAlpha(cyan(), 0.08) : withAlpha(QColor(255, 69, 58), 0.18));
        painter->drawRoundedRect(row, 4, 4);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(withAlpha(cyan(), 0.6), 1));
        // Clears the tint brush, so that the outline doesn't fill the card a second time.
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(row, 4, 4);
    }
    const QRectF inner = row.adjusted(10, 0, -10, 0);
    const QRectF icon(inner.left(), inner.center().y() - 6, 12, 12);
    painter->drawPixmap(icon.topLeft(), symbolPixmap(QStringLiteral("doc"), 12, grey(0.5), painter->device()->devicePixelRatioF()));
    const double arrowWidth = 14;
    // Both names get equal width after the icon, the arrow and 30 pixels for gaps. With a 400
    // pixel row, inner is 360 wide and each name gets (360 - 12 - 14 - 30) / 2 = 152. The gaps
    // used are 10, 5 and 10, so 5 pixels stay free at the right.
    const double nameWidth = (inner.width() - icon.width() - arrowWidth - 30) / 2;
    const QRectF oldRect(icon.right() + 10, inner.top(), nameWidth, inner.height());
    const QRectF arrowRect(oldRect.right() + 5, inner.top(), arrowWidth, inner.height());
    const QRectF newRect(arrowRect.right() + 10, inner.top(), nameWidth, inner.height());
    const QFontMetricsF metrics(option.font);
    painter->setFont(option.font);
    painter->setPen(grey(0.65));
    painter->drawText(oldRect, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(index.data(PowerRenamePreviewModel::OriginalNameRole).toString(),
                                         Qt::ElideMiddle, oldRect.width()));
    // Arrow.
    const double y = arrowRect.center().y();
    painter->setPen(QPen(changed ? cyan() : grey(0.3), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawLine(QPointF(arrowRect.left(), y), QPointF(arrowRect.right(), y));
    painter->drawLine(QPointF(arrowRect.right() - 4, y - 4), QPointF(arrowRect.right(), y));
    painter->drawLine(QPointF(arrowRect.right() - 4, y + 4), QPointF(arrowRect.right(), y));
    QFont newFont = option.font;
    newFont.setWeight(changed ? QFont::DemiBold : QFont::Normal);
    painter->setFont(newFont);
    painter->setPen(!refusal.isEmpty() ? QColor(255, 105, 97) : changed ? QColor(Qt::white) : grey(0.45));
    QString shown = index.data(PowerRenamePreviewModel::NewNameRole).toString();
    if (!refusal.isEmpty())
        shown = refusal + QStringLiteral(": ") + shown;
    // Elided with the metrics of newFont, since the heavier weight of changed rows can run wider
    // than the option's font.
    painter->drawText(newRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetricsF(newFont).elidedText(shown, Qt::ElideMiddle, newRect.width()));
    painter->restore();
}

} // namespace kelvane
