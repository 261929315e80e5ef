/*
 * Paints one tinted symbol as a button and clicks on Return and Enter as well as on the base
 * class's keys. The colour is worked out at each paint from the given colour or the palette, and
 * from the pressed and enabled states.
 */
#include "ui/controls/SymbolButton.h"

#include "ui/controls/FocusRing.h"
#include "ui/controls/SymbolIcon.h"

#include <QKeyEvent>
#include <QPainter>

namespace kelvane {

namespace {
constexpr int kPadding = 2; // room for the focus ring around the symbol
} // namespace

SymbolButton::SymbolButton(const QString& symbol, int size, const QString& accessibleName, QWidget* parent,
                           const QColor& color)
    : QAbstractButton(parent), m_symbol(symbol), m_size(size), m_color(color) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setFixedSize(sizeHint());
}

QSize SymbolButton::sizeHint() const {
    // A symbol of 16 makes a button of 20 by 20.
    return {m_size + 2 * kPadding, m_size + 2 * kPadding};
}

void SymbolButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = m_color.isValid() ? m_color : palette().color(QPalette::PlaceholderText);
    if (isDown())
        color = color.darker(140);
    // Scales the colour's own alpha instead of replacing it, so a colour at 0.5 fades further, to
    // 0.225.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45f);
    painter.drawPixmap(kPadding, kPadding, symbolPixmap(m_symbol, m_size, color, devicePixelRatioF()));
    // 0.75 is half the ring's line width of 1.5, which keeps the stroke inside the widget.
    paintFocusRing(painter, *this, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), height() / 2.0);
}

} // namespace kelvane
