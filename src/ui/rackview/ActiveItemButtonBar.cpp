/*
 * Builds and paints a dark capsule holding three round glyph buttons for one rack item. Setting an
 * item stores a copy, restyles the pin button, hides the markup button for text clips and refits
 * the capsule's size. Button clicks go out as signals without arguments, so a receiver that needs
 * the item reads it back from the bar. Moves, resizes, shows and hides all end in one signal,
 * which lets an outside party follow where the capsule is.
 */
#include "ui/rackview/ActiveItemButtonBar.h"

#include "ui/rackview/RackIcons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace kelvane {

namespace {

// A round 22-point button with a glyph on a faint white circle.
class RoundGlyphButton : public QToolButton {
public:
    explicit RoundGlyphButton(QWidget* parent) : QToolButton(parent) {
        setFixedSize(22, 22);
        setIconSize(QSize(11, 11));
        setCursor(Qt::PointingHandCursor);
        // Tab can reach the button, but a mouse click does not move keyboard focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pressed wins over hover and focus: a button held down under the pointer gets 0.24, not
        // 0.2.
        const double alpha = isDown() ? 0.24 : (underMouse() || hasFocus() ? 0.2 : 0.14);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(alpha)));
        painter.setPen(hasFocus() ? QPen(QColor::fromRgbF(1, 1, 1, 0.7f), 1) : Qt::NoPen);
        // The half-point inset keeps the 1-point focus ring inside the widget: its outer edge
        // lands on 0 and 22.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const QSize size = iconSize();
        icon().paint(&painter, QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
};

} // namespace

ActiveItemButtonBar::ActiveItemButtonBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rackItemButtons"));
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 3, 5, 3);
    layout->setSpacing(4);
    m_pin = new RoundGlyphButton(this);
    m_pin->setObjectName(QStringLiteral("rackItemPin"));
    m_markup = new RoundGlyphButton(this);
    m_markup->setObjectName(QStringLiteral("rackItemMarkup"));
    m_markup->setIcon(RackIcons::icon(RackIcons::Glyph::pencil, Qt::white, 11));
    m_markup->setToolTip(QStringLiteral("Quick Markup (E)"));
    m_markup->setAccessibleName(QStringLiteral("Quick Markup"));
    m_basket = new RoundGlyphButton(this);
    m_basket->setObjectName(QStringLiteral("rackItemBasket"));
    m_basket->setIcon(RackIcons::icon(RackIcons::Glyph::basketFill, QColor::fromRgbF(1, 0.23f, 0.19f, 0.95f), 11));
    m_basket->setToolTip(QStringLiteral("Move to Basket"));
    m_basket->setAccessibleName(QStringLiteral("Move to Basket"));
    for (QToolButton* button : {m_pin, m_markup, m_basket})
        layout->addWidget(button);
    connect(m_pin, &QToolButton::clicked, this, &ActiveItemButtonBar::pinRequested);
    connect(m_markup, &QToolButton::clicked, this, &ActiveItemButtonBar::markupRequested);
    connect(m_basket, &QToolButton::clicked, this, &ActiveItemButtonBar::basketRequested);
}

// The pin button shows what a click would do, not the current state: a pinned item gets the
// slashed pin and "Unpin".
void ActiveItemButtonBar::setItem(const RackPhotoItem& item) {
    m_item = item;
    const bool pinned = item.isPinned;
    m_pin->setIcon(RackIcons::icon(pinned ? RackIcons::Glyph::pinSlash : RackIcons::Glyph::pin,
                                   pinned ? QColor(255, 149, 0) : QColor(Qt::white), 11));
    m_pin->setToolTip(pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin to rack"));
    // Copies the tooltip, so it must come after the tooltip is set.
    m_pin->setAccessibleName(m_pin->toolTip());
    // Text clips are never marked up.
    m_markup->setVisible(!item.copiedText);
    // A hidden button leaves the layout, so the width changes: 84 points with three buttons
    // (5+22+4+22+4+22+5), 58 with two.
    adjustSize();
}

void ActiveItemButtonBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 0.8 pen so the outline is not cut off at the widget's edge.
    const QRectF capsule = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.84f));
    painter.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 0.8));
}

// Moving onto one of the child buttons sends the bar no leave event, so hovering stays true across
// the whole capsule.
void ActiveItemButtonBar::enterEvent(QEnterEvent*) {
    emit hoverChanged(true);
}

void ActiveItemButtonBar::leaveEvent(QEvent*) {
    emit hoverChanged(false);
}

// This signal carries no geometry; the receiver reads position, size and visibility itself.
void ActiveItemButtonBar::moveEvent(QMoveEvent*) {
    emit frameChanged();
}

void ActiveItemButtonBar::resizeEvent(QResizeEvent*) {
    emit frameChanged();
}

void ActiveItemButtonBar::showEvent(QShowEvent*) {
    emit frameChanged();
}

void ActiveItemButtonBar::hideEvent(QHideEvent*) {
    emit frameChanged();
}

} // namespace kelvane
