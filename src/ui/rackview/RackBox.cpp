/*
 * Hosts the hanger row and the bottom buttons, paints the box behind them and takes drops from
 * outside. Changes in the rack and in the drop state run through syncState, which brings buttons,
 * drop prompt, layout and painting up to date together. A resize places the children, then renews
 * the mask and the published frames, which depend on that placement. A drag lights the box through
 * the drop state on entering; leaving or dropping puts it out again.
 */
#include "ui/rackview/RackBox.h"

#include "core/rack/PhotoRackManager.h"
#include "core/rack/RackDropState.h"
#include "core/settings/L10n.h"
#include "core/settings/Theme.h"
#include "ui/controls/LiveTexts.h"
#include "ui/controls/Typography.h"
#include "ui/rackview/HangerRow.h"
#include "ui/rackview/RackBottomButtons.h"
#include "ui/rackview/RackDragOut.h"
#include "ui/rackview/RackIcons.h"
#include "ui/shell/DropTarget.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

namespace {
constexpr double kRadius = 18;
constexpr int kRowBottom = 158 - 6; // the bottom row sits in the upper 158 points, 6 above their end
} // namespace

RackBox::RackBox(const RackViewServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_dropState(new RackDropState(this)) {
    setObjectName(QStringLiteral("rackBox"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);

    m_row = new HangerRow(services, this);
    m_undo = new RackUndoButton(this);
    m_basket = new RackBasketButton(this);
    PhotoRackManager& rack = services.rack;
    connect(m_undo, &QAbstractButton::clicked, &rack, &PhotoRackManager::undoLastRemoval);
    connect(m_basket, &QAbstractButton::clicked, &rack, &PhotoRackManager::moveAllToBasket);
    auto* texts = new LiveTexts(services.settings, this);
    texts->add(m_undo, QStringLiteral("Undo"));
    texts->add(m_basket, QStringLiteral("Basket"));
    // Runs along with the caption changes; new words change the size hints, and the geometry here
    // is set by hand, with no layout to do it.
    texts->add([this] {
        layoutBottomRow(); // the buttons take their new words' width
        update();          // the empty rack's line is drawn in words
    });

    // One slot serves them all: it reads the whole state anew, so it does not matter which signal
    // came or in what order.
    for (auto signal : {&PhotoRackManager::itemsChanged, &PhotoRackManager::undoStackChanged,
                        &PhotoRackManager::isBasketHoveredChanged, &PhotoRackManager::isExternalDropTargetedChanged})
        connect(&rack, signal, this, &RackBox::syncState);
    connect(m_dropState, &RackDropState::isTargetedChanged, this, &RackBox::syncState);
    connect(m_row, &HangerRow::overflowChanged, this, &RackBox::updateMask);
    // No signal has come yet, so what the rack already holds, such as an undoable removal, is
    // taken over here.
    syncState();
}

// Either source is enough: a drag over this widget or a drop target flag set on the rack.
bool RackBox::isHighlighted() const {
    return m_dropState->isTargeted() || m_services.rack.isExternalDropTargeted();
}

void RackBox::syncState() {
    PhotoRackManager& rack = m_services.rack;
    m_undo->setVisible(rack.canUndo());
    m_basket->setHovered(rack.isBasketHovered());
    // While a drag-out runs the box may still light up, but the row shows no prompt.
    m_row->setDropPromptShown(isHighlighted() && !m_services.dragOut.isDragging());
    layoutBottomRow();
    update();
}

// Works from right to left, as the undo button's place depends on the basket's. With right at 300,
// a basket 60 wide starts at 240 and an undo button 50 wide at 240 - 6 - 50 = 184. The undo button
// is placed even while hidden, so it is in position when shown.
void RackBox::layoutBottomRow() {
    const QSize basket = m_basket->sizeHint();
    const int right = width() - kSide - 14;
    m_basket->setGeometry(right - basket.width(), kRowBottom - basket.height(), basket.width(), basket.height());
    const QSize undo = m_undo->sizeHint();
    m_undo->setGeometry(m_basket->x() - 6 - undo.width(), kRowBottom - undo.height(), undo.width(), undo.height());
}

void RackBox::resizeEvent(QResizeEvent*) {
    // The row covers the whole widget, margins included, so that an inspected item can paint
    // beyond the box. Its origin shifts the hangers back into the box and has to be set before the
    // mask and the frames are computed from the row.
    m_row->setGeometry(rect());
    m_row->setOrigin(QPointF(kSide + 16, 0));
    layoutBottomRow();
    updateMask();
    publishFrames();
}

// A mask limits both painting and pointer input, so whatever lies outside the region neither shows
// nor receives the mouse. It has to follow each change of the row's overflow, or an inspected
// cloth would be cut off.
void RackBox::updateMask() {
    // The box itself, plus where an inspected cloth hangs out below it.
    QRegion region(boxRect().toRect());
    const QRectF overflow = m_row->overflowBounds();
    if (!overflow.isEmpty())
        region += overflow.toAlignedRect().intersected(rect());
    setMask(region);
}

// The frames are static and in window coordinates. This one starts at the first hanger and ends at
// the box's right edge, kSide before the widget's.
void RackBox::publishFrames() {
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    PhotoRackManager::railFrame =
        QRectF(origin + m_row->origin(), QSizeF(width() - kSide - m_row->origin().x(), kHeight));
    m_basket->publishFrame();
}

void RackBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on x counts from the box's left edge, so positions taken from child widgets need
    // kSide subtracted.
    painter.translate(kSide, 0);
    const double width = boxRect().width();
    const QColor primary = palette().color(QPalette::WindowText);
    const QRectF box(0.5, 0.5, width - 1, kHeight - 1);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    const bool lit = isHighlighted();
    QColor fill = lit ? QColor(128, 0, 128) : primary;
    fill.setAlphaF(lit ? 0.16f : 0.04f);
    painter.fillPath(shape, fill);
    if (lit) {
        painter.strokePath(shape, QPen(QBrush(purpleRedGradient()), 2));
    } else {
        QColor line = primary;
        line.setAlphaF(0.07f);
        painter.strokePath(shape, QPen(line, 1));
    }

    // Posts.
    QLinearGradient post(0, 0, 0, 154);
    post.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.7f));
    post.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.25f));
    // Both posts stand 8 in from their side: the right one starts at width - 12 and is 4 wide.
    for (const double x : {8.0, width - 12.0}) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(x, 0, 4, 154), 2, 2);
        painter.fillPath(capsule, post);
    }
    // Floor line, left of the bottom row's buttons.
    const double floorRight = (m_undo->isVisibleTo(this) ? m_undo->x() : m_basket->x()) - kSide - 6;
    QPainterPath floor;
    floor.addRoundedRect(QRectF(12, kRowBottom - m_basket->height() / 2.0 - 1, std::max(0.0, floorRight - 12), 2), 2, 2);
    painter.fillPath(floor, QColor::fromRgbF(1, 1, 1, 0.14f));

    // Rail.
    const QRectF rail(6, 4, width - 12, 4);
    QPainterPath railShape;
    railShape.addRoundedRect(rail, 2, 2);
    // The rail's shadow, 1 lower; it has to be filled before the rail, which covers all but its
    // lower edge.
    painter.fillPath(railShape.translated(0, 1), QColor::fromRgbF(0, 0, 0, 0.25f));
    QLinearGradient railShade(rail.topLeft(), rail.bottomLeft());
    railShade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.9f));
    railShade.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.5f));
    painter.fillPath(railShape, railShade);

    if (m_services.rack.items().isEmpty()) {
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        // kHeight cancels out: the area runs from 8 + 24 = 32 to 152 - 20 = 132, with its centre
        // at 82. For a text 14 high, icon, gap and text take 36, so the icon starts at 64 and the
        // text at 86.
        const QRectF area(0, rail.bottom() + 24, width, kHeight - rail.bottom() - 24 - (kHeight - kRowBottom) - 20);
        const QFont font = uiFont(this->font(), 10);
        painter.setFont(font);
        const QString text = L10n::t(QStringLiteral("Take a screenshot to hang it on the rack!"));
        const double textHeight = QFontMetricsF(font).height();
        const double top = area.center().y() - (18 + 4 + textHeight) / 2;
        RackIcons::paint(painter, RackIcons::Glyph::cameraViewfinder, QRectF(width / 2.0 - 9, top, 18, 18), secondary);
        painter.setPen(secondary);
        painter.drawText(QRectF(0, top + 22, width, textHeight), Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

// The payload is checked before the action, and the box lights up only if both suit; a refused
// drag leaves it dark.
void RackBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData() || !RackDropState::accepts(m_services.rack, *event->mimeData())) {
        event->ignore();
        return;
    }
    if (acceptAsCopy(event))
        m_dropState->setTargeted(true);
}

// Qt sends moves only after the enter was accepted, so the payload is not checked again, but each
// move event needs its own answer.
void RackBox::dragMoveEvent(QDragMoveEvent* event) {
    acceptAsCopy(event);
}

void RackBox::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropState->setTargeted(false);
}

void RackBox::dropEvent(QDropEvent* event) {
    // No leave event follows a drop, so the highlight is cleared here, whether or not the drop is
    // taken.
    m_dropState->setTargeted(false);
    // The order matters: performDrop runs last, so nothing reaches the rack unless there is data
    // and the source permits copying. Only a drop it reports as taken is accepted; otherwise the
    // source is told that it was ignored.
    const bool taken = event->mimeData() && (event->possibleActions() & Qt::CopyAction) &&
                       RackDropState::performDrop(m_services.rack, *event->mimeData(), m_services.dragOut.isDragging());
    if (taken)
        acceptAsCopy(event);
    else
        event->ignore();
}

} // namespace kelvane
