/*
 * Shows the document's pages as a grid of tiles and turns mouse, keyboard, drag and drop into
 * calls on PDFEditorViewModel. The handlers change no rows themselves: the document signals its
 * changes, the list model refreshes or resets, and the view repaints. Clicks and the keys that act
 * on a tile meet in press(). A page being reordered is held by the document between beginDrag and
 * endDrag, and draggingPageID tells it apart from files dragged in from outside. Mouse drags and
 * clicks both rely on the left press, which sets the current tile and m_pressPos.
 */
#include "ui/pdfeditor/PDFPageGridView.h"

#include "core/pdfeditor/PDFEditorViewModel.h"
#include "core/settings/Theme.h"
#include "ui/pdfeditor/PDFEditorStyle.h"
#include "ui/pdfeditor/PDFPageGridAccessible.h"
#include "ui/pdfeditor/PDFPageListModel.h"
#include "ui/pdfeditor/PDFPageTileDelegate.h"
#include "ui/pdfeditor/PDFPageTilePainter.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

namespace kelvane {

namespace {
constexpr int kMinColumn = 158;
constexpr int kMaxColumn = 196;
constexpr int kPadding = 22;
} // namespace

PDFPageGridView::PDFPageGridView(PDFEditorViewModel& document, QWidget* parent)
    : QListView(parent), m_document(document), m_model(new PDFPageListModel(document, this)),
      m_delegate(new PDFPageTileDelegate(document, this)) {
    PDFPageGridAccessible::install();
    setObjectName(QStringLiteral("pdfEditorPageGrid"));
    setAccessibleName(QStringLiteral("Pages"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setItemDelegate(m_delegate);
    // The selection model is created by setModel, so the currentChanged connection below has to
    // follow it. The view's own reset handling is hooked up here as well; slots run in connection
    // order, so restoreCurrent runs after the view has dropped its current index and its choice
    // stands.
    setModel(m_model);
    setViewportMargins(kPadding - PDFPageTileDelegate::gutter().width() / 2,
                       kPadding - PDFPageTileDelegate::gutter().height() / 2, 0, 0);

    // The tile the keys act on follows its page, wherever the page goes.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &PDFPageGridView::rememberCurrent);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_resetting = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &PDFPageGridView::restoreCurrent);
    for (auto signal :
         {&PDFEditorViewModel::isExternalDropTargetedChanged, &PDFEditorViewModel::draggingPageIDChanged})
        connect(&document, signal, viewport(), qOverload<>(&QWidget::update));
    // The pages wait while a save writes them.
    connect(&document, &PDFEditorViewModel::isSavingChanged, this,
            [this] { setEnabled(m_document.canEdit()); });
}

// A row of n columns takes n widths and n - 1 gaps, hence the extra gap in the division. For 800,
// 818 / 176 gives 4 columns and (800 - 54) / 4 gives 186. A width too small for one column still
// gets one, clamped up to 158, and a lone column in 300 is held to 196.
int PDFPageGridView::columnWidth(int width) {
    const int gap = PDFPageTileDelegate::gutter().width();
    const int columns = std::max(1, (width + gap) / (kMinColumn + gap));
    return std::clamp((width - gap * (columns - 1)) / columns, kMinColumn, kMaxColumn);
}

void PDFPageGridView::relayout() {
    // The left margin is taken off once more to leave the same room on the right. Cells are a
    // gutter wider than their tiles, so one gutter goes before the columns are worked out: a
    // viewport of 832 leaves 818, columnWidth(800) is 186, and four cells of 204 take 816.
    const int available = viewport()->width() - (kPadding - PDFPageTileDelegate::gutter().width() / 2) - 1;
    const int column = columnWidth(available - PDFPageTileDelegate::gutter().width());
    const QSize cell(column + PDFPageTileDelegate::gutter().width(),
                     int(PDFPageTilePainter::tileHeight()) + PDFPageTileDelegate::gutter().height());
    if (cell == m_delegate->cellSize())
        return;
    m_delegate->setCellSize(cell);
    setGridSize(cell);
    scheduleDelayedItemsLayout();
}

void PDFPageGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

void PDFPageGridView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!m_document.isExternalDropTargeted() || m_document.draggingPageID())
        return;
    // The drop frame stays put over the scrolling tiles.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 2.5 pen falls outside the rectangle, so the inset of 9.25 keeps the stroke
    // between 8 and 10.5 pixels from the viewport's edge.
    const QRectF frame = QRectF(viewport()->rect()).adjusted(9.25, 9.25, -9.25, -9.25);
    painter.setPen(QPen(QBrush(purpleRedGradient(frame)), 2.5));
    painter.drawRoundedRect(frame, 14, 14);
}

std::optional<QUuid> PDFPageGridView::pageAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || m_model->isAddTile(index))
        return std::nullopt;
    return index.data(PDFPageListModel::PageIdRole).toUuid();
}

bool PDFPageGridView::isAddTileAt(const QPoint& pos) const {
    return m_model->isAddTile(indexAt(pos));
}

void PDFPageGridView::updateHover(const QPoint& pos) {
    const auto page = pageAt(pos);
    if (page)
        m_document.setHoveredPageID(page);
    else if (m_document.hoveredPageID())
        m_document.setHoveredPageID(std::nullopt);
    m_document.setAddTileHovered(isAddTileAt(pos));
}

void PDFPageGridView::leaveEvent(QEvent* event) {
    m_document.setHoveredPageID(std::nullopt);
    m_document.setAddTileHovered(false);
    QListView::leaveEvent(event);
}

void PDFPageGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // startDrag takes its page from currentIndex, so the press has to make the tile current first.
    // The base class is not called for the left button: drags and clicks are worked out here from
    // m_pressPos, and a click acts on release.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    m_pressPos = event->position().toPoint();
    m_dragStarted = false;
}

void PDFPageGridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Without the pageAt test, a press on empty space would carry off whichever page was current.
    // With a start distance of 10, a move of (6, 3) counts as 9 and waits, while (6, 4) counts as
    // 10 and starts the drag.
    if (m_pressPos && (event->buttons() & Qt::LeftButton) && !m_dragStarted &&
        (pos - *m_pressPos).manhattanLength() >= QApplication::startDragDistance() && pageAt(*m_pressPos)) {
        m_dragStarted = true;
        startDrag(Qt::MoveAction);
        m_pressPos.reset();
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        updateHover(pos);
}

void PDFPageGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressPos) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pressed = *m_pressPos;
    m_pressPos.reset();
    // Press and release must be on the same tile, but the release point decides which button is
    // hit. Two points on empty space compare equal too; clickAt drops them.
    if (!m_dragStarted && indexAt(pressed) == indexAt(event->position().toPoint()))
        clickAt(event->position().toPoint());
}

void PDFPageGridView::clickAt(const QPoint& pos) {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    // The cell includes the gutter, so a click there can have a valid index and is dropped only by
    // missing the rectangles below. Buttons are tested before the tile around them, or a click on
    // rotate would toggle the page instead.
    const QRectF tile = PDFPageTileDelegate::tileRect(visualRect(index));
    if (m_model->isAddTile(index)) {
        if (AddPageTilePainter::blankButton(tile).contains(pos))
            press(index, TilePart::blankPage);
        else if (AddPageTilePainter::box(tile).contains(pos))
            press(index, TilePart::addBox);
        return;
    }
    if (const auto button = buttonAt(pos)) {
        switch (button->button) {
        case PDFPageTilePainter::Button::rotate:
            return press(index, TilePart::rotate);
        case PDFPageTilePainter::Button::duplicate:
            return press(index, TilePart::duplicate);
        case PDFPageTilePainter::Button::toggle:
            return press(index, TilePart::toggle);
        }
    }
    if (tile.contains(pos))
        press(index, TilePart::tile);
}

void PDFPageGridView::press(const QModelIndex& index, TilePart part) {
    if (!index.isValid())
        return;
    if (m_model->isAddTile(index)) {
        if (part == TilePart::blankPage)
            m_document.addBlankPage(std::nullopt);
        else
            m_document.addPagesDialog();
        return;
    }
    // Copied out before the document is changed, because a change of pages may reset the rows and
    // leave the index stale.
    const QUuid id = index.data(PDFPageListModel::PageIdRole).toUuid();
    if (part == TilePart::rotate)
        m_document.rotatePage(id);
    else if (part == TilePart::duplicate)
        m_document.duplicatePage(id);
    else // the tile itself and its third button take the page out or put it back
        m_document.togglePageIncluded(id);
}

std::optional<PDFPageTilePainter::ButtonRect> PDFPageGridView::buttonAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || m_model->isAddTile(index))
        return std::nullopt;
    const QRectF tile = PDFPageTileDelegate::tileRect(visualRect(index));
    const auto look = index.data(PDFPageListModel::LookRole).value<PDFPageTileLook>();
    for (const auto& button : PDFPageTilePainter::buttons(tile, look)) {
        if (button.rect.contains(pos))
            return button;
    }
    return std::nullopt;
}

bool PDFPageGridView::viewportEvent(QEvent* event) {
    // Tooltips are answered here for the buttons and go no further, so the view does not show the
    // model's ToolTipRole text. The rectangle given to showText hides the tip once the pointer
    // leaves the button.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto button = buttonAt(help->pos()))
            QToolTip::showText(help->globalPos(), button->helpText, viewport(), button->rect.toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}

void PDFPageGridView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    if (!index.isValid()) {
        QListView::keyPressEvent(event);
        return;
    }
    if (m_model->isAddTile(index)) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            press(index, TilePart::addBox);
        else
            QListView::keyPressEvent(event);
        return;
    }
    const QUuid id = index.data(PDFPageListModel::PageIdRole).toUuid();
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const bool moveKey = (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
                         event->modifiers() == Qt::ControlModifier;
    if (moveKey) {
        // One step to the side, recorded as a drag of one move.
        const int row = index.row() + (event->key() == Qt::Key_Left ? -1 : 1);
        // The bound is the page count, not the row count, so no page moves past the add tile: with
        // 3 pages, Ctrl+Right on row 2 gives 3 and no drag is begun. After a move the reset makes
        // the same page current again, so repeated presses carry it along.
        if (row >= 0 && row < int(m_document.pages().size())) {
            m_document.beginDrag(id);
            m_document.moveDraggedPage(m_document.pages()[row].id);
            m_document.endDrag();
        }
        return;
    }
    if (!plain) {
        QListView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        press(index, TilePart::tile);
        return;
    case Qt::Key_R:
        if (m_document.pages()[index.row()].isIncluded)
            press(index, TilePart::rotate);
        return;
    case Qt::Key_D:
        if (m_document.pages()[index.row()].isIncluded)
            press(index, TilePart::duplicate);
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void PDFPageGridView::rememberCurrent() {
    // The current index can be cleared while the model resets; recording that would lose the very
    // tile restoreCurrent has to find.
    if (m_resetting)
        return;
    const QModelIndex index = currentIndex();
    m_currentWasAddTile = m_model->isAddTile(index);
    m_currentPage = index.isValid() && !m_currentWasAddTile
                        ? std::optional<QUuid>(index.data(PDFPageListModel::PageIdRole).toUuid())
                        : std::nullopt;
}

void PDFPageGridView::restoreCurrent() {
    m_resetting = false;
    QModelIndex index;
    // Looked up by identifier, since the row may have changed. If the page is gone nothing is made
    // current, but m_currentPage is kept, so a later reset that brings the page back selects it
    // again unless another tile became current meanwhile.
    if (m_currentPage)
        index = m_model->indexOfPage(*m_currentPage);
    else if (m_currentWasAddTile)
        index = m_model->index(m_model->rowCount() - 1);
    if (index.isValid())
        setCurrentIndex(index);
}

void PDFPageGridView::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || m_model->isAddTile(index))
        return;
    const QUuid id = index.data(PDFPageListModel::PageIdRole).toUuid();
    // Has to come before the drag runs, because the grid's drag events recognise their own page by
    // draggingPageID. The look is read after it too, so the picture shows the tile as it is drawn
    // while dragged.
    m_document.beginDrag(id);
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(id.toString(QUuid::WithoutBraces));
    drag->setMimeData(data);
    const QRect cell = visualRect(index);
    QPixmap image(cell.size());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        PDFPageTilePainter::paint(painter, PDFPageTileDelegate::tileRect(QRect(QPoint(), cell.size())),
                                  index.data(PDFPageListModel::PageRole).value<PDFEditorPageItem>(),
                                  index.data(PDFPageListModel::LookRole).value<PDFPageTileLook>(),
                                  window()->palette());
    }
    drag->setPixmap(image.scaled(image.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A quarter of the full picture is the middle of the halved one: a cell 204 wide is shown 102
    // wide and held at 51.
    drag->setHotSpot(QPoint(image.width() / 4, image.height() / 4));
    if (runDrag)
        runDrag(drag);
    else
        drag->exec(Qt::MoveAction);
    // However the drag ended (dropped here, elsewhere or cancelled), it is over now.
    m_document.endDrag();
    // A replaced runDrag may hold on to the drag after returning, so it is not freed in that case;
    // as a child of the grid it goes with the grid at the latest.
    if (!runDrag)
        drag->deleteLater();
}

void PDFPageGridView::enterDrag(PDFEditorViewModel& document, QDragEnterEvent* event) {
    // Asked first, because a page drag carries only text and would be refused by the URL test
    // below.
    if (document.draggingPageID()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    document.setExternalDropTargeted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PDFPageGridView::dragEnterEvent(QDragEnterEvent* event) {
    enterDrag(m_document, event);
}

void PDFPageGridView::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint pos = event->position().toPoint();
    const auto target = pageAt(pos);
    // Pages reorder while the pointer moves. Over the add tile or empty space there is no target
    // and the page keeps its last place, but the drag is still accepted so that it can be dropped
    // there.
    if (m_document.draggingPageID()) {
        if (target)
            m_document.moveDraggedPage(*target);
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    m_document.setDropTargetPageID(target);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PDFPageGridView::dragLeaveEvent(QDragLeaveEvent* event) {
    m_document.setDropTargetPageID(std::nullopt);
    m_document.setExternalDropTargeted(false);
    QListView::dragLeaveEvent(event);
}

void PDFPageGridView::dropEvent(QDropEvent* event) {
    m_document.setExternalDropTargeted(false);
    if (m_document.draggingPageID()) {
        // The page stays where the last live move put it.
        m_document.endDrag();
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    const auto target = pageAt(event->position().toPoint());
    m_document.setDropTargetPageID(std::nullopt);
    const QStringList urls = PDFEditorViewModel::extractDroppedURLs(event->mimeData());
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    // Over the third of five pages this is 2, so the files go in before that page; over the add
    // tile or empty space it is 5, the end.
    const int at = target ? m_document.indexOf(*target) : int(m_document.pages().size());
    m_document.insertFiles(urls, at);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace kelvane
