/*
 * Draws the two captioned buttons of the bottom row and sizes them to their words. The size hint
 * and the painting share one caption font and the same paddings, so these have to change together.
 * The basket also writes its place in the window to a static frame whenever it is moved, resized
 * or shown, and its hover look is set from outside, not by the pointer.
 */
#include "ui/rackview/RackBottomButtons.h"
#include "ui/controls/FocusRing.h"

#include "core/rack/BasketFlight.h"
#include "core/settings/L10n.h"
#include "ui/controls/Typography.h"
#include "ui/rackview/RackIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

namespace {

QFont captionFont(const QWidget* widget) {
    return uiFont(widget->font(), 8.5, QFont::Bold);
}

// Width is 7 left, the icon, a gap of 3, the text and 7 right; height leaves 3 above and below the
// taller of text and icon. Rounding up keeps the text from being cut: an icon of 10 and a text of
// 30.2 give 57.2, so 58.
QSize labelSize(const QWidget* widget, const QString& text, double icon) {
    const QFontMetricsF metrics(captionFont(widget));
    return QSize(int(std::ceil(14 + icon + 3 + metrics.horizontalAdvance(text))),
                 int(std::ceil(std::max(metrics.height(), icon) + 6)));
}

// Called after the border is stroked, so that the ring lies on top of it.
void paintFocus(QPainter& painter, const QWidget* widget, const QPainterPath& shape) {
    if (showsFocusRing(*widget))
        painter.strokePath(shape, QPen(widget->palette().color(QPalette::Highlight), 1.5));
}

} // namespace

RackUndoButton::RackUndoButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("rackUndo"));
    setText(L10n::t(QStringLiteral("Undo")));
    setToolTip(QStringLiteral("Restore last removed screenshot(s) (Ctrl+Z)"));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the focus away from where it was.
    setFocusPolicy(Qt::TabFocus);
}

QSize RackUndoButton::sizeHint() const {
    return labelSize(this, text(), 10);
}

void RackUndoButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point in on each side, the 1 point border lies wholly inside the widget instead of
    // being half clipped at its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 7, 7);
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, isDown() ? 0.2f : 0.12f));
    painter.strokePath(shape, QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1));
    paintFocus(painter, this, shape);
    QColor content = palette().color(QPalette::WindowText);
    content.setAlphaF(0.85f);
    RackIcons::paint(painter, RackIcons::Glyph::undoArrow, QRectF(7, (height() - 10) / 2.0, 10, 10), content);
    painter.setFont(captionFont(this));
    painter.setPen(content);
    // Text starts at 7 + 10 + 3 = 20 and stops 7 before the right edge, hence 27 off the width,
    // matching the size hint for an icon of 10.
    painter.drawText(QRectF(20, 0, width() - 27, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

RackBasketButton::RackBasketButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("rackBasket"));
    setText(L10n::t(QStringLiteral("Basket")));
    setToolTip(QStringLiteral("Move all screenshots to the basket"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize RackBasketButton::sizeHint() const {
    return labelSize(this, text(), 12);
}

// The box calls this on each state sync, so an unchanged value returns before asking for a
// repaint.
void RackBasketButton::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void RackBasketButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Grows about its centre while a drag hovers it.
    if (m_hovered) {
        // The last transform applies first: the centre goes to the origin, is scaled there and
        // moves back, so the middle of the button stays in place.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(1.15, 1.15);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 7, 7);
    painter.fillPath(shape, m_hovered ? QColor::fromRgbF(1, 0.23f, 0.19f, 0.22f)
                                      : QColor::fromRgbF(1, 1, 1, isDown() ? 0.14f : 0.08f));
    painter.strokePath(shape, QPen(m_hovered ? QColor::fromRgbF(1, 0.23f, 0.19f, 0.6f) : QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    paintFocus(painter, this, shape);
    const QColor content = m_hovered ? QColor(255, 59, 48) : palette().color(QPalette::PlaceholderText);
    RackIcons::paint(painter, m_hovered ? RackIcons::Glyph::basketFill : RackIcons::Glyph::basket,
                     QRectF(7, (height() - 12) / 2.0, 12, 12), content);
    painter.setFont(captionFont(this));
    painter.setPen(content);
    // The icon is 12 wide here, so the text starts at 7 + 12 + 3 = 22 plus 1 more, and ends 7
    // before the edge.
    painter.drawText(QRectF(23, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void RackBasketButton::publishFrame() {
    // A move event comes only when the position in the parent changes. After an ancestor moved,
    // someone has to call this, or the static frame keeps the old place.
    ClothDraggerFrames::basketFrame = QRectF(mapTo(window(), QPoint(0, 0)), QSizeF(size()));
}

void RackBasketButton::moveEvent(QMoveEvent*) {
    publishFrame();
}

void RackBasketButton::resizeEvent(QResizeEvent*) {
    publishFrame();
}

void RackBasketButton::showEvent(QShowEvent*) {
    publishFrame();
}

} // namespace kelvane
