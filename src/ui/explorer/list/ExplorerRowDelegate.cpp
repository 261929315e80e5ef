/*
 * Paints one cell at a time from the list model's roles, on top of the background the view has
 * already filled, so selection only changes the colours of text and chevron here. The column id
 * decides the path: the name cell goes to paintName, the others are drawn as a single line of
 * text. Positions in the name cell build on each other, from disclosureRect to nameTextRect to the
 * rename field, and the view uses the same disclosureRect for its hit tests. A change to one
 * offset therefore moves painting, clicking and editing together.
 */
#include "ui/explorer/list/ExplorerRowDelegate.h"

#include "core/explorer/columns/ListColumns.h"
#include "core/explorer/list/RowCells.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerListModel.h"

#include <QIcon>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kelvane {

namespace {
constexpr int kIndentPerLevel = 16;
constexpr int kRowInset = 6; // the row's rounded background starts 6 points in
constexpr int kDisclosureSide = 18;
constexpr int kIconFrame = 16;
constexpr int kNameSpacing = 5;
constexpr int kTextInset = 8;
constexpr double kFitPadding = 14;

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

void drawChevron(QPainter* painter, const QRectF& box, bool expanded, const QColor& color) {
    painter->save();
    // The path is drawn around the origin, so the quarter turn spins it in place: the tip at
    // (1.75, 0) moves to (0, 1.75) and points down.
    painter->translate(box.center());
    if (expanded)
        painter->rotate(90);
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(-1.75, -3.5);
    path.lineTo(1.75, 0);
    path.lineTo(-1.75, 3.5);
    painter->drawPath(path);
    painter->restore();
}

// Looked up once: a theme lookup on every painted row costs more than the rest of the row.
const QImage& fallbackIcon(bool isDirectory) {
    static const auto load = [](const char* name) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        // A theme without the icon gives a null image; paintName then draws no picture and leaves
        // its space empty.
        return icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage();
    };
    static const QImage folder = load("folder");
    static const QImage document = load("text-x-generic");
    return isDirectory ? folder : document;
}
} // namespace

ExplorerRowDelegate::ExplorerRowDelegate(AppSettings& settings, QObject* parent)
    : QStyledItemDelegate(parent), m_settings(settings) {}

int ExplorerRowDelegate::rowHeight(double fontSize, double padding) {
    // Leaves out the 2 points between rows, which sizeHint and the view's rowPitch each add. 13
    // plus 4 is raised to 22, while 20 plus 5.5 rounds to 26.
    return static_cast<int>(std::lround(std::max(fontSize + padding, 22.0)));
}

QColor ExplorerRowDelegate::selectionColor() {
    return QColor::fromRgbF(0.08f, 0.46f, 0.94f);
}

QColor ExplorerRowDelegate::stripeColor(const QPalette& palette) {
    // A faint tint of the colour that contrasts with the window: white on dark, black on light.
    QColor tint = isDark(palette) ? QColor(Qt::white) : QColor(Qt::black);
    tint.setAlphaF(0.04f);
    return tint;
}

// Transparency instead of a fixed grey keeps the text readable as a tint of the palette's own text
// colour. Callers may lower the alpha further.
QColor ExplorerRowDelegate::secondaryTextColor(const QPalette& palette) {
    QColor color = palette.color(QPalette::Text);
    color.setAlphaF(0.6f);
    return color;
}

// The index has no say, which is what lets the view treat all rows as equally high.
QSize ExplorerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Q_UNUSED(index);
    // 2 points between rows.
    return {option.rect.width(),
            rowHeight(m_settings.debugFileListFontSize(), m_settings.debugRowHeightPadding()) + 2};
}

QRect ExplorerRowDelegate::disclosureRect(const QRect& nameCell, int depth) const {
    // Computed the same way for files, which draw no chevron, so their icons line up with those of
    // folders at the same depth. With a cell at 0, no left padding and depth 2 this is 6 + 32 =
    // 38.
    const int left = nameCell.left() + kRowInset + static_cast<int>(m_settings.debugFilePaddingLeft()) +
                     depth * kIndentPerLevel;
    return {left, nameCell.center().y() - kDisclosureSide / 2 + 1, kDisclosureSide, kDisclosureSide};
}

QRect ExplorerRowDelegate::nameTextRect(const QRect& cell, int depth) const {
    const QRect disclosure = disclosureRect(cell, depth);
    // QRect::right() is the last point inside, hence the 1. A disclosure at 38 ends at 55, so the
    // text starts at 55 + 1 + 5 + 16 + 5 = 82. In a cell 300 wide it is 299 - 82 - 4 = 213 wide; a
    // cell too narrow gives 0 instead of a negative width.
    const int left = disclosure.right() + 1 + kNameSpacing + kIconFrame + kNameSpacing;
    return QRect(left, cell.top(), std::max(0, cell.right() - left - 4), cell.height());
}

// Works from left to right: chevron, picture, name, badge. The caller must have set the list font
// and its metrics in the option and clipped to the cell.
void ExplorerRowDelegate::paintName(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index, bool selected) const {
    const QRect cell = option.rect;
    const int depth = index.data(ExplorerListModel::DepthRole).toInt();
    const bool isDirectory = index.data(ExplorerListModel::IsDirectoryRole).toBool();
    const QPalette& palette = option.palette;

    const QRect disclosure = disclosureRect(cell, depth);
    if (isDirectory)
        drawChevron(painter, disclosure, index.data(ExplorerListModel::ExpandedRole).toBool(),
                    selected ? QColor(Qt::white) : secondaryTextColor(palette));

    // The picture: folders fill the 16-point frame, files their icon size with rounded corners.
    const QRect frame(disclosure.right() + 1 + kNameSpacing, cell.center().y() - kIconFrame / 2 + 1, kIconFrame,
                      kIconFrame);
    QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (image.isNull())
        image = fallbackIcon(isDirectory);
    if (!image.isNull()) {
        const double side = isDirectory ? kIconFrame : std::min<double>(kIconFrame, m_settings.debugFileIconSize());
        // Keeps the proportions: a 640 by 480 picture at side 16 becomes 16 by 12, centred in the
        // frame.
        QSizeF fitted = QSizeF(image.size()).scaled(side, side, Qt::KeepAspectRatio);
        const QRectF target(frame.center().x() + 0.5 - fitted.width() / 2, frame.center().y() + 0.5 - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The rounded clip applies to files only, and the surrounding save and restore keep it
        // from cutting off the name.
        if (!isDirectory) {
            QPainterPath clip;
            clip.addRoundedRect(target, 2, 2);
            painter->setClipPath(clip);
        }
        painter->drawImage(target, image);
        painter->restore();
    }

    if (index.data(ExplorerListModel::RenamingRole).toBool())
        return; // the rename field covers the name

    QRect text = nameTextRect(cell, depth);
    const bool sidecar = index.data(ExplorerListModel::SidecarRole).toBool();
    const QFont badgeFont = uiFont(option.font, 8.5, QFont::Bold);
    const QString badge = QStringLiteral("\u2713 JSON");
    const int badgeWidth = sidecar ? QFontMetrics(badgeFont).horizontalAdvance(badge) + 10 : 0;
    // The badge's room is taken off before the name is elided, so a long name gives way to the
    // badge instead of running beneath it.
    if (sidecar)
        text.setRight(text.right() - badgeWidth - kNameSpacing);

    painter->setFont(option.font);
    painter->setPen(selected ? QColor(Qt::white) : palette.color(QPalette::Text));
    // Eliding in the middle keeps the end of the name, and with it the file extension, in view.
    const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                                                       text.width());
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);

    if (sidecar) {
        // Measured from the elided name, so the badge follows directly after what is drawn rather
        // than sitting at the column's edge.
        const int nameRight = text.left() + option.fontMetrics.horizontalAdvance(name) + kNameSpacing;
        const QRect pill(nameRight, cell.center().y() - 6, badgeWidth, 13);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill(Qt::green);
        fill.setAlphaF(0.15f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        painter->setFont(badgeFont);
        painter->setPen(QColor(0, 160, 0));
        painter->drawText(pill, Qt::AlignCenter, badge);
        painter->restore();
    }
}

void ExplorerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    if (index.data(ExplorerListModel::RowKindRole).toInt() != static_cast<int>(ListDisplayRow::Kind::node))
        return; // section headers are painted by the view across the whole row
    // The option is const, so the list font goes into a copy. The metrics must change along with
    // the font, because paintName elides and places the badge by them.
    QStyleOptionViewItem opt = option;
    const double fontSize = m_settings.debugFileListFontSize();
    opt.font = FinderExplorerViewModel::listFont(fontSize);
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.rect = option.rect.adjusted(0, 1, 0, -1); // the 2 points between rows
    const bool selected = index.data(ExplorerListModel::SelectedRole).toBool();
    const QString columnId = index.data(ExplorerListModel::ColumnIdRole).toString();
    const ListCellKind kind = ListColumns::cellKind(columnId);

    painter->save();
    // Chevron and badge sit at offsets that ignore the cell's width, and in a narrow column they
    // would run into the next one.
    painter->setClipRect(opt.rect);
    if (kind == ListCellKind::name) {
        paintName(painter, opt, index, selected);
        painter->restore();
        return;
    }

    QColor color = selected ? QColor(255, 255, 255, 217) : secondaryTextColor(opt.palette);
    QFont font = opt.font;
    QRect text = opt.rect.adjusted(kTextInset, 0, -4, 0);
    QString shown;
    if (kind == ListCellKind::size) {
        // Sizes start at the cell's left edge, without the inset the other text columns have.
        text = opt.rect.adjusted(0, 0, -4, 0);
        if (index.data(ExplorerListModel::CalculatingRole).toBool()) {
            // While a size is being calculated its text is smaller and fainter: 13 becomes 11.7,
            // and the alpha is 0.65 on a selected row, else 0.6 times 0.8, which is 0.48.
            font = uiFont(font, fontSize * 0.9, font.weight());
            color = selected ? QColor(255, 255, 255, 166) : secondaryTextColor(opt.palette);
            color.setAlphaF(selected ? 0.65f : color.alphaF() * 0.8f);
        }
        shown = index.data(Qt::DisplayRole).toString();
    } else if (cellFitsByWidth(kind)) {
        const QStringList candidates = index.data(ExplorerListModel::CandidatesRole).toStringList();
        // Candidates are measured in the font they are drawn with; other metrics would pick a text
        // that is too long or needlessly short.
        const QFontMetricsF metrics(opt.font);
        shown = FinderExplorerViewModel::fitString(candidates, static_cast<double>(option.rect.width()), kFitPadding,
                                                   [&](const QString& s) { return metrics.horizontalAdvance(s); })
                    .text;
    } else {
        shown = index.data(Qt::DisplayRole).toString();
    }
    painter->setFont(font);
    painter->setPen(color);
    // Measured with the final font, which differs from the option's while a size is calculating.
    // This also catches a fitted text that is still too wide.
    const QString elided = QFontMetrics(font).elidedText(shown, Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elided);
    painter->restore();
}

// Null unless the index belongs directly to an ExplorerListModel, a factory is set, and the row
// has a node that is renaming. An index from a proxy model fails the cast and gets no field.
QWidget* ExplorerRowDelegate::renameFieldFor(const RenameEditorFactory& factory, QWidget* parent,
                                             const QModelIndex& index, double fontSize) {
    auto* model = qobject_cast<const ExplorerListModel*>(index.model());
    if (!model || !factory)
        return nullptr;
    const TreeFileNodePtr node = model->nodeAt(index.row());
    if (!node || !node->isRenaming())
        return nullptr;
    return factory(node, fontSize, parent);
}

// The column is not checked, so the caller must open the editor on the name cell. Null means no
// editor. setEditorData and setModelData are empty, so the text never passes through the delegate.
QWidget* ExplorerRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    return renameFieldFor(m_renameEditor, parent, index, m_settings.debugFileListFontSize());
}

void ExplorerRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    const int depth = index.data(ExplorerListModel::DepthRole).toInt();
    const QRect text = nameTextRect(option.rect, depth);
    // Grows with the font but stays at least 18: size 13 gives 19, size 11 gives 17 and is raised
    // to 18.
    const int height = static_cast<int>(std::max(m_settings.debugFileListFontSize() + 6, 18.0));
    editor->setGeometry(text.left() - 2, option.rect.center().y() - height / 2 + 1, text.width(), height);
}

} // namespace kelvane
