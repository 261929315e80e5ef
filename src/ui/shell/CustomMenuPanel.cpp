/*
 * Shapes and places a popover: a fixed-width card in wide transparent margins, with a small arrow
 * pointing at the status item. placement() works out the frame, the direction and the arrow from
 * rectangles alone; the caller sets that frame, and applyPlacement() passes the rest on to the
 * container. A resize cuts the window's mask from the container's visibleRegion(). relayout(),
 * fittingHeight() and cardRect() each write out the same margins, so they must change together.
 */
#include "ui/shell/CustomMenuPanel.h"

#include "platform/StatusItem.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvane {

namespace {
constexpr int kArrowInset = 21; // keeps the arrow clear of the card's rounded corners
}

PopoverWindowContainer::PopoverWindowContainer(QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout->setSpacing(0);
    m_arrowCentreX = kSideMargin + kCardWidth / 2;
    relayout();
}

void PopoverWindowContainer::setCard(QWidget* card) {
    // Without this, setting the same card again would delete it and then lay it out. The container
    // owns whatever card it holds, and null only removes the old one.
    if (card == m_card)
        return;
    delete m_card;
    m_card = card;
    if (card) {
        card->setFixedWidth(kCardWidth);
        m_layout->addWidget(card);
    }
    updateGeometry();
}

void PopoverWindowContainer::setOpensUpward(bool upward) {
    if (upward == m_opensUpward)
        return;
    m_opensUpward = upward;
    relayout();
}

void PopoverWindowContainer::setArrowCentreX(int x) {
    if (x == m_arrowCentreX)
        return;
    m_arrowCentreX = x;
    update();
}

void PopoverWindowContainer::relayout() {
    const int nearMargin = kArrowHeight;
    if (m_opensUpward)
        m_layout->setContentsMargins(kSideMargin, kFarMargin, kSideMargin, nearMargin);
    else
        m_layout->setContentsMargins(kSideMargin, nearMargin, kSideMargin, kFarMargin);
    update();
}

int PopoverWindowContainer::fittingHeight() const {
    int card = 0;
    if (m_card)
        card = m_card->hasHeightForWidth() ? m_card->heightForWidth(kCardWidth) : m_card->sizeHint().height();
    // A widget with no preferred height answers -1, which counts as 0. Without a card the result
    // is 7 + 0 + 120 = 127, which placement() raises to 270.
    return kArrowHeight + std::max(card, 0) + kFarMargin;
}

QRect PopoverWindowContainer::cardRect() const {
    const int top = m_opensUpward ? kFarMargin : kArrowHeight;
    const int bottom = m_opensUpward ? height() - kArrowHeight : height() - kFarMargin;
    return QRect(kSideMargin, top, kCardWidth, std::max(0, bottom - top));
}

QRegion PopoverWindowContainer::visibleRegion() const {
    const QRect card = cardRect();
    // Without a compositor whatever the mask lets through and the card does not paint is black:
    // the mask follows the card's rounded corners.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(card), kCardRadius, kCardRadius);
    const QRegion cardShape(rounded.toFillPolygon().toPolygon());
    const int arrowLeft = m_arrowCentreX - kArrowWidth / 2;
    const QRect arrow = m_opensUpward
                            ? QRect(arrowLeft, card.bottom() + 1, kArrowWidth, kArrowHeight)
                            : QRect(arrowLeft, card.top() - kArrowHeight, kArrowWidth, kArrowHeight);
    return cardShape.united(arrow);
}

void PopoverWindowContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect();
    const double half = kArrowWidth / 2.0;
    QPainterPath arrow;
    if (m_opensUpward) {
        // QRect::bottom() is the card's last row; one more gives the edge where the arrow joins
        // without overlapping it.
        const double base = card.bottom() + 1;
        arrow.moveTo(m_arrowCentreX - half, base);
        arrow.lineTo(m_arrowCentreX, base + kArrowHeight);
        arrow.lineTo(m_arrowCentreX + half, base);
    } else {
        const double base = card.top();
        arrow.moveTo(m_arrowCentreX - half, base);
        arrow.lineTo(m_arrowCentreX, base - kArrowHeight);
        arrow.lineTo(m_arrowCentreX + half, base);
    }
    arrow.closeSubpath();
    painter.setOpacity(0.85);
    painter.fillPath(arrow, QColor::fromRgbF(0.16, 0.16, 0.16));
}

CustomMenuPanel::CustomMenuPanel(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      m_container(new PopoverWindowContainer(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Kelvane Popover"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
    resize(kWidth, 520);
}

PanelPlacement CustomMenuPanel::placement(const QRect& anchor, const QRect& screen, int fittingHeight) {
    using C = PopoverWindowContainer;
    PanelPlacement result;
    const int h = std::max(fittingHeight, kMinHeight);
    const int anchorX = anchor.x() + anchor.width() / 2;
    result.opensUpward = anchor.y() + anchor.height() / 2 > screen.y() + screen.height() / 2;

    int x = anchorX - kWidth / 2;
    int y = result.opensUpward ? anchor.y() - kGap - h : anchor.y() + anchor.height() + kGap;

    // The card stays on the screen; the transparent margins may reach past its edges.
    x = std::clamp(x, screen.x() - C::kSideMargin,
                   screen.x() + screen.width() - C::kSideMargin - C::kCardWidth);
    // Only the far margin may leave the screen, so the arrow's side counts as part of the card.
    // Opening downward with h = 527, the part that must fit ends at 527 - 120 = 407.
    const int cardTop = result.opensUpward ? C::kFarMargin : 0;
    const int cardBottom = result.opensUpward ? h : h - C::kFarMargin;
    y = std::min(y, screen.y() + screen.height() - cardBottom);
    // Applied last, so a card taller than the screen keeps its top in view and loses its bottom.
    y = std::max(y, screen.y() - cardTop);

    result.frame = QRect(x, y, kWidth, h);
    // Follows the item after x has been clamped. For an item centred at 1892 on a screen from 0 to
    // 1920, x goes from 1621 to 1474 and the arrow to 1892 - 1474 = 418, inside its limits of 117
    // and 425.
    result.arrowCentreX =
        std::clamp(anchorX - x, C::kSideMargin + kArrowInset, C::kSideMargin + C::kCardWidth - kArrowInset);
    return result;
}

QRect CustomMenuPanel::unknownItemAnchor(const QRect& screen, const QRect& available) {
    const int side = StatusItem::kPanelIconSide;
    // right() is the last column inside the rectangle, hence the + 1. Lying above the available
    // area, this anchor makes placement() open downward when it is given that area.
    const QRect topRight(available.right() + 1 - side, available.top() - side, side, side);
    if (available.top() > screen.top())
        return topRight;
    if (available.bottom() < screen.bottom())
        return QRect(available.right() + 1 - side, available.bottom() + 1, side, side);
    if (available.right() < screen.right())
        return QRect(available.right() + 1, available.top() - side, side, side);
    if (available.left() > screen.left())
        return QRect(available.left() - side, available.top() - side, side, side);
    return topRight;
}

QRect CustomMenuPanel::cardRegion() const {
    // cardRect() is in the container's coordinates. The first shift brings it into the panel's and
    // the second into the screen's, since the panel is a window of its own and its geometry is
    // global.
    return m_container->cardRect()
        .translated(m_container->mapTo(this, QPoint()))
        .translated(geometry().topLeft());
}

void CustomMenuPanel::applyPlacement(const PanelPlacement& placement) {
    m_container->setOpensUpward(placement.opensUpward);
    m_container->setArrowCentreX(placement.arrowCentreX);
}

void CustomMenuPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomMenuPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Clicks on the transparent margins go to whatever lies below, and without a compositor
    // nothing is drawn there.
    m_container->resize(size());
    // visibleRegion() reads the container's height, so the container must have its new size before
    // this.
    setMask(m_container->visibleRegion());
}

} // namespace kelvane
