/*
 * Draws one grid tile, the picture with the name below it as a vertically centred stack, and
 * places the rename field. Painting and the field's geometry both start from `tileRect`, which the
 * grid also uses for hit testing, so a change there moves what is seen and what can be clicked
 * together. Selection, folder and renaming state come from the index's roles, and the font size is
 * read from the settings on each call, so the delegate holds no per-item state.
 */
#include "ui/explorer/icons/IconTileDelegate.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/icons/NodeThumbnail.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kelvane {

namespace {
// The name in at most two lines, the second elided.
QStringList twoLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    const QFontMetrics metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how many characters the line takes, so it has to be set before the
        // line's length is read.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line gets the whole rest of the name, not just what the layout would fit,
            // and is shortened in the middle so that the end, such as a file extension, stays
            // readable.
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideMiddle, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}
} // namespace

IconTileDelegate::IconTileDelegate(AppSettings& settings, QObject* parent)
    : QStyledItemDelegate(parent), m_settings(settings) {}

QRect IconTileDelegate::tileRect(const QRect& cell) {
    // `center()` rounds down for an even width, and the added 1 makes up for it: a cell from 0 to
    // 109 has its centre at 54, so the tile starts at 7 and leaves 7 points on both sides.
    return {cell.center().x() - kTile / 2 + 1, cell.top() + (cell.height() - kTile) / 2, kTile, kTile};
}

QSize IconTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kTile, kTile};
}

void IconTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect tile = tileRect(option.rect);
    const bool selected = index.data(ExplorerListModel::SelectedRole).toBool();
    const bool isDirectory = index.data(ExplorerListModel::IsDirectoryRole).toBool();
    const QFont font = FinderExplorerViewModel::listFont(m_settings.debugFileListFontSize());
    const QFontMetrics metrics(font);

    const QString name = index.data(Qt::DisplayRole).toString();
    // The 12 points are the 6 on either side of the text in `nameRect`, leaving 84 for the text.
    const int textWidth = tile.width() - 12;
    const QStringList lines = twoLines(name, font, textWidth);
    const int nameHeight = static_cast<int>(lines.size()) * metrics.height() + 4;
    const int stack = kPicture + kSpacing + nameHeight;
    // With a line height of 16, two lines make a stack of 48 + 6 + 36 = 90 and start 3 points
    // down; one line makes 74 and starts 11 down. A stack taller than the tile starts at its top
    // edge and runs over at the bottom.
    const int top = tile.top() + std::max(0, (tile.height() - stack) / 2);

    paintNodeThumbnail(painter, QRectF(tile.center().x() - kPicture / 2.0 + 0.5, top, kPicture, kPicture),
                       index.data(Qt::DecorationRole).value<QImage>(), isDirectory);
    if (index.data(ExplorerListModel::RenamingRole).toBool())
        return; // the rename field sits under the picture

    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The highlight hugs the wider line instead of filling the tile: a widest line of 50 gives a
    // box 62 wide, 17 points in from either side.
    const QRect nameRect(tile.center().x() - widest / 2 - 6 + 1, top + kPicture + kSpacing, widest + 12, nameHeight);
    painter->save();
    if (selected) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ExplorerRowDelegate::selectionColor());
        painter->drawRoundedRect(nameRect, 4, 4);
    }
    painter->setFont(font);
    painter->setPen(selected ? QColor(Qt::white) : option.palette.color(QPalette::Text));
    // Half of the 4 extra points in `nameHeight`; the other half stays below the last line.
    int y = nameRect.top() + 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(nameRect.left(), y, nameRect.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                          line);
        y += metrics.height();
    }
    painter->restore();
}

QWidget* IconTileDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    return ExplorerRowDelegate::renameFieldFor(m_renameEditor, parent, index, m_settings.debugFileListFontSize());
}

void IconTileDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    const QRect tile = tileRect(option.rect);
    // A font size of 13 gives a field 19 high; sizes below 12 stay at 18.
    const int height = static_cast<int>(std::max(m_settings.debugFileListFontSize() + 6, 18.0));
    const int top = tile.top() + std::max(0, (tile.height() - (kPicture + kSpacing + height)) / 2);
    // At 88 wide the field sits 4 points in from both tile edges.
    editor->setGeometry(tile.center().x() - kFieldWidth / 2 + 1, top + kPicture + kSpacing, kFieldWidth, height);
}

} // namespace kelvane
