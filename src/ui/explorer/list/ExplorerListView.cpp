/*
 * Shows the list model's rows and turns pointer input into changes on the explorer model. Painting
 * runs in layers: drawRow lays a row's background, the base class then has the delegate paint the
 * cells, and paintEvent adds the empty striped rows below the last item. A press either acts at
 * once, on a check box or a disclosure, or arms m_press, which a move can turn into a drag and a
 * release into a selection through clickRow. Painting and hit tests share the same rect helpers,
 * so what is drawn and what reacts stay in step.
 */
#include "ui/explorer/list/ExplorerListView.h"

#include "core/explorer/list/RowClick.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/ExplorerViewSupport.h"
#include "ui/explorer/FileDragOut.h"
#include "ui/explorer/list/ExplorerListHeader.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionButton>

#include <cmath>

namespace kelvane {

namespace {
// The delegate keeps a constant of the same value and measures the name cell's indent with it, so
// the two change together.
constexpr int kRowInset = 6;
constexpr int kSectionPadding = 12;
constexpr int kSectionSpacing = 6;
} // namespace

ExplorerListView::ExplorerListView(FinderExplorerViewModel& model, QWidget* parent)
    : QTreeView(parent), m_model(model), m_settings(*model.dependencies().settings) {
    setObjectName(QStringLiteral("explorerListView"));
    setAccessibleName(QStringLiteral("Files"));
    m_listModel = new ExplorerListModel(model, {true, false}, this);
    m_header = new ExplorerListHeader(model, this);
    m_delegate = new ExplorerRowDelegate(m_settings, this);
    setHeader(m_header);
    setModel(m_listModel);
    setItemDelegate(m_delegate);

    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The tree is shown flat: the delegate draws the depth as an indent inside the name cell, and
    // an indentation here would add to it.
    setIndentation(0);
    // One measured height serves all rows, section headers included, so the delegate must not give
    // any row a height of its own.
    setUniformRowHeights(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragEnabled(false); // drags start here: the selection when the pressed row is in it
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // The explorer's key interceptor keeps the keyboard: a click here must not take it away.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);

    // A reset throws the layout away and the scroll position with it, so the position is noted
    // while the old rows still stand.
    connect(m_listModel, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_savedScroll = verticalScrollBar()->value(); });
    // Connected after setModel, so the view's own reset handling runs first and this works on the
    // new rows.
    connect(m_listModel, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        // The scroll bar clamps a value to its range, and the range is only right once the new
        // rows are laid out. Without this step a list scrolled to 900 could land short of it.
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(m_savedScroll);
    });
    // This takes effect for a reset whose modelAboutToBeReset has already run; one that begins
    // later stores the scroll bar's value again.
    connect(&model, &FinderExplorerViewModel::currentFolderURLChanged, this, [this] { m_savedScroll = 0; });
    // The name column is passed as a function because its index changes with the column order.
    m_renameEditors = new RenameEditors(*this, *m_listModel, [this] { return nameColumn(); });
    // A column with a stored width needs its signal in this list, or a new width waits for the
    // next call of applyWidths. The signals must share one signature, since the loop variable has
    // a single type.
    for (auto signal : {&AppSettings::colWidthNameChanged, &AppSettings::colWidthSizeChanged,
                        &AppSettings::colWidthKindChanged, &AppSettings::colWidthDateChanged,
                        &AppSettings::colWidthDateCreatedChanged, &AppSettings::colWidthLastOpenedChanged,
                        &AppSettings::colWidthTagsChanged, &AppSettings::colWidthDimensionsChanged})
        connect(&m_settings, signal, this, [this] { applyWidths(); });
    // Font size and padding change the row height, so a repaint alone would leave rows at their
    // old positions.
    auto relayout = [this] {
        scheduleDelayedItemsLayout();
        viewport()->update();
    };
    connect(&m_settings, &AppSettings::debugFileListFontSizeChanged, this, relayout);
    connect(&m_settings, &AppSettings::debugRowHeightPaddingChanged, this, relayout);
    connect(&m_settings, &AppSettings::debugRowCornerRadiusChanged, this, relayout);
    connect(&m_settings, &AppSettings::debugFileIconSizeChanged, this, relayout);
    // The signals only report changes, so the stored widths are applied once by hand.
    applyWidths();
}

ExplorerListView::~ExplorerListView() = default;

// The whole viewport is repainted because row backgrounds span the content width, not single
// columns.
void ExplorerListView::applyWidths() {
    m_header->applyWidths();
    viewport()->update();
}

// Computed from the stored widths and the viewport rather than read back from the header's
// sections.
double ExplorerListView::contentWidth() const {
    return ListColumns::contentWidth(ListColumns::totalWidth(m_settings, m_listModel->columnIds()),
                                     viewport()->width());
}

int ExplorerListView::fillerCount() const {
    return m_listModel->display().fillerCount;
}

// Must equal the height in the delegate's sizeHint, or the empty rows drift out of step with the
// real ones. Font size 13 with padding 4 gives 17, raised to 22, plus 2 between rows: 24.
int ExplorerListView::rowPitch() const {
    return ExplorerRowDelegate::rowHeight(m_settings.debugFileListFontSize(), m_settings.debugRowHeightPadding()) + 2;
}

// Gives -1 when the name column is not among the shown ids; callers check for that before using it
// as a column.
int ExplorerListView::nameColumn() const {
    return static_cast<int>(m_listModel->columnIds().indexOf(ListColumns::kName));
}

// Starts from the negative scroll offset so the background moves with the columns. With a content
// width of 800 and no scrolling it runs from 6 and is 788 wide. The point taken off above and
// below leaves 2 between neighbouring rows.
QRect ExplorerListView::rowBackground(const QRect& rowRect) const {
    const int left = -horizontalOffset() + kRowInset;
    const int width = static_cast<int>(std::lround(contentWidth())) - 2 * kRowInset;
    return {left, rowRect.top() + 1, std::max(0, width), rowRect.height() - 2};
}

// Used for painting and for the press alike. The box grows with the font: size 13 gives a side of
// 15.
QRect ExplorerListView::checkBoxRect(const QRect& rowRect) const {
    const int side = static_cast<int>(std::lround(m_settings.debugFileListFontSize())) + 2;
    return {-horizontalOffset() + kSectionPadding, rowRect.center().y() - side / 2 + 1, side, side};
}

void ExplorerListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    // A row's background reaches past its last column, where the view repaints nothing of its own.
    const QRect first = visualRect(topLeft.siblingAtColumn(0));
    const QRect last = visualRect(bottomRight.siblingAtColumn(0));
    // A row that is not laid out has an empty rect. The strip's bounds are then unknown, and
    // everything is repainted.
    if (first.isValid() && last.isValid())
        viewport()->update(0, first.top(), viewport()->width(), last.bottom() - first.top() + 1);
    else
        viewport()->update();
}

void ExplorerListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect background = rowBackground(option.rect);
    if (index.data(ExplorerListModel::RowKindRole).toInt() == static_cast<int>(ListDisplayRow::Kind::sectionHeader)) {
        paintSectionHeader(painter, option.rect, index);
        return;
    }
    // Selection wins over the stripe. A row that is neither selected nor even leaves the colour
    // invalid and gets no background.
    QColor fill;
    if (index.data(ExplorerListModel::SelectedRole).toBool())
        fill = ExplorerRowDelegate::selectionColor();
    else if (index.data(ExplorerListModel::IsEvenRole).toBool())
        fill = ExplorerRowDelegate::stripeColor(palette());
    if (fill.isValid()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Capped at half the height, so a background 22 high is rounded by 11 at most.
        const double radius = std::min(m_settings.debugRowCornerRadius(), background.height() / 2.0);
        QPainterPath path;
        path.addRoundedRect(background, radius, radius);
        painter->fillPath(path, fill);
        painter->restore();
    }
    // The cells come last, since the fill would otherwise cover their text and icons.
    QTreeView::drawRow(painter, option, index);
}

// Paints across the whole row and ignores the columns, reading its data from column 0 whichever
// column the index names.
void ExplorerListView::paintSectionHeader(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const QModelIndex first = index.siblingAtColumn(0);
    QStyleOptionButton box;
    box.rect = checkBoxRect(rect);
    box.palette = palette();
    switch (first.data(Qt::CheckStateRole).value<Qt::CheckState>()) {
    case Qt::Checked:
        box.state = QStyle::State_Enabled | QStyle::State_On;
        break;
    case Qt::PartiallyChecked:
        box.state = QStyle::State_Enabled | QStyle::State_NoChange;
        break;
    default:
        box.state = QStyle::State_Enabled | QStyle::State_Off;
        break;
    }
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);

    const double size = m_settings.debugFileListFontSize();
    QFont title = FinderExplorerViewModel::listFont(size);
    title.setWeight(QFont::DemiBold);
    const QString text = first.data(Qt::DisplayRole).toString();
    const int left = box.rect.right() + 1 + kSectionSpacing;
    painter->save();
    painter->setFont(title);
    painter->setPen(ExplorerRowDelegate::secondaryTextColor(palette()));
    const int titleWidth = QFontMetrics(title).horizontalAdvance(text);
    painter->drawText(QRect(left, rect.top(), titleWidth + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    QFont countFont = FinderExplorerViewModel::listFont(size - 2);
    QColor countColor = ExplorerRowDelegate::secondaryTextColor(palette());
    // The secondary colour already has an alpha of 0.6, so the count ends at 0.48, fainter than
    // the title beside it.
    countColor.setAlphaF(countColor.alphaF() * 0.8f);
    painter->setFont(countFont);
    painter->setPen(countColor);
    painter->drawText(QRect(left + titleWidth + kSectionSpacing, rect.top(), 200, rect.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, first.data(ExplorerListModel::SectionCountRole).toString());
    painter->restore();
}

void ExplorerListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    const int fillers = fillerCount();
    if (fillers <= 0)
        return;
    const int rows = m_listModel->rowCount();
    // With no rows at all the empty ones start at the top edge; otherwise they follow the last
    // row, whose rect already accounts for scrolling.
    int top = 0;
    if (rows > 0) {
        const QRect last = visualRect(m_listModel->index(rows - 1, 0));
        top = last.bottom() + 1;
    }
    const int pitch = rowPitch();
    // The stripes continue the count of the items. With a minimum of 24 positions and 19 fillers
    // there are 5 items, so the first filler is position 5 and stays plain, and the next, position
    // 6, gets a stripe.
    const int visibleItems = ListDisplay::kMinimumPositions - fillers;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor stripe = ExplorerRowDelegate::stripeColor(palette());
    for (int k = 0; k < fillers; ++k) {
        const int position = visibleItems + k;
        const QRect row(0, top + k * pitch, viewport()->width(), pitch);
        if (position % 2 != 0 || !row.intersects(event->rect()))
            continue;
        const QRect background = rowBackground(row);
        const double radius = std::min(m_settings.debugRowCornerRadius(), background.height() / 2.0);
        QPainterPath path;
        path.addRoundedRect(background, radius, radius);
        painter.fillPath(path, stripe);
    }
}

// The base class is not called, so Qt starts no selection or drag of its own. The checks run from
// special targets to the plain row: section header, disclosure, rename field, and only then is the
// row armed. Selecting waits for the release, which lets a press on a selected row become a drag
// first.
void ExplorerListView::mousePressEvent(QMouseEvent* event) {
    m_press.reset();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    const QRect rowRect = visualRect(index);
    if (index.data(ExplorerListModel::RowKindRole).toInt() == static_cast<int>(ListDisplayRow::Kind::sectionHeader)) {
        const int section = m_listModel->display().rows.value(index.row()).section;
        // Three extra points on each side make a box of 15 react over 21 by 21. A press elsewhere
        // on the section header does nothing.
        if (checkBoxRect(rowRect).adjusted(-3, -3, 3, 3).contains(pos) && section >= 0)
            m_model.toggleSelection(m_listModel->display().sections.value(section).nodes);
        return;
    }
    const TreeFileNodePtr node = m_listModel->nodeAt(index.row());
    if (!node)
        return;
    const int name = nameColumn();
    if (node->isDirectory() && name >= 0) {
        const QRect cell = visualRect(index.siblingAtColumn(name));
        if (m_delegate->disclosureRect(cell, node->depth()).contains(pos)) {
            // Acts on the press and returns with nothing armed, so the release that follows does
            // not select the folder.
            node->toggleExpanded();
            return;
        }
    }
    if (node->isRenaming())
        return; // the click belongs to the rename field
    // A persistent index follows its row when rows are inserted or removed before the release, and
    // turns invalid on a reset. Column 0 stands for the whole row.
    m_press.press(pos, QPersistentModelIndex(index.siblingAtColumn(0)));
}

void ExplorerListView::clickRow(const TreeFileNode& node, Qt::KeyboardModifiers modifiers) {
    if (node.isRenaming())
        return;
    const QString url = node.url();
    m_model.commitActiveRename();
    // Read after the rename is committed, so the click builds on the selection, anchor and focus
    // as the commit left them.
    const ClickState state{m_model.selectedNodeURLs(), m_model.lastClickedURL(), m_model.focusedURL()};
    const ClickModifiers keys{modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier)};
    const ClickState next = applyClick(m_listModel->visiblePaths(), state, url, false, keys);
    // The selection is set last, so whatever reacts to its change finds the new focus and anchor
    // in place.
    m_model.setFocusedURL(next.focus);
    m_model.setLastClickedURL(next.anchor);
    m_model.setSelectedNodeURLs(next.selection);
    // The keys act on what was clicked, wherever Tab or the search had taken the keyboard.
    m_model.restoreKeyboardFocus();
}

void ExplorerListView::mouseMoveEvent(QMouseEvent* event) {
    m_press.dragIfMoved(this, *event, *m_listModel, 32);
}

void ExplorerListView::mouseReleaseEvent(QMouseEvent* event) {
    // Taken whichever button went up; a click is only made of a left release with an index that is
    // still valid. A model reset during the press therefore drops the click.
    const QPersistentModelIndex pressed = m_press.release();
    if (event->button() != Qt::LeftButton || !pressed.isValid())
        return;
    if (const TreeFileNodePtr node = m_listModel->nodeAt(pressed.row()))
        clickRow(*node, event->modifiers());
}

// Qt delivers the second press of a quick pair here instead of to mousePressEvent, so targets that
// act on each press must be passed on by hand.
void ExplorerListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const TreeFileNodePtr node = index.isValid() ? m_listModel->nodeAt(index.row()) : nullptr;
    if (!node) {
        mousePressEvent(event); // a section's check box takes every click
        return;
    }
    const int name = nameColumn();
    if (node->isDirectory() && name >= 0 &&
        m_delegate->disclosureRect(visualRect(index.siblingAtColumn(name)), node->depth()).contains(pos)) {
        mousePressEvent(event); // a quick second click on the disclosure toggles again
        return;
    }
    if (event->button() != Qt::LeftButton || node->isRenaming())
        return;
    // Another release follows the double-click. With nothing armed it does not run clickRow again
    // on the opened item.
    m_press.reset();
    if (m_model.focusedURL() != node->url())
        clickRow(*node, event->modifiers()); // the double-click's first click selects and focuses the row
    openItem(m_model, *node);
}

void ExplorerListView::keyPressEvent(QKeyEvent* event) {
    // The window hands navigation keys to the explorer model; the view keeps none of them.
    event->ignore();
}

void ExplorerListView::dragEnterEvent(QDragEnterEvent* event) {
    ExplorerDrops::acceptFiles(event);
}

// acceptFiles gets only the event, so acceptance does not depend on which row is under the
// pointer.
void ExplorerListView::dragMoveEvent(QDragMoveEvent* event) {
    ExplorerDrops::acceptFiles(event);
}

void ExplorerListView::dropEvent(QDropEvent* event) {
    ExplorerDrops::dropFiles(*m_listModel, event);
}

void ExplorerListView::resizeEvent(QResizeEvent* event) {
    // The viewport's width goes into contentWidth, so the background of each visible row can
    // change, not just the newly uncovered strip.
    QTreeView::resizeEvent(event);
    viewport()->update();
}

} // namespace kelvane
