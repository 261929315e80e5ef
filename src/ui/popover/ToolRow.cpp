/*
 * Draws and lays out one clickable row by hand: fill, leading symbol, elided text and whatever
 * stands at the right end. The setters store a value and ask for a repaint, and paintEvent works
 * out the positions anew from the style and the current size. A trailing widget is a real child
 * that paints itself, so it has to be placed again on each resize or change of its size hint, and
 * the text ends where it begins.
 */
#include "ui/popover/ToolRow.h"
#include "ui/controls/FocusRing.h"

#include "core/settings/Theme.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelvane {

ToolRow::ToolRow(const Style& style, QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyle(style);
}

void ToolRow::setStyle(const Style& style) {
    m_style = style;
    setFont(uiFont(QWidget::font(), style.fontSize, style.weight));
    setFixedHeight(style.height);
    updateGeometry();
    update();
}

void ToolRow::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    update();
}

void ToolRow::setTrailingSymbol(const QString& symbol) {
    m_trailingSymbol = symbol;
    update();
}

// Passing the widget already held only places it again, which callers use after changing its text,
// and leaves its visibility alone. A different widget replaces the old one, which is deleted at
// once; null just removes it.
void ToolRow::setTrailingWidget(QWidget* widget) {
    if (widget == m_trailingWidget) {
        placeTrailingWidget();
        update();
        return;
    }
    delete m_trailingWidget;
    m_trailingWidget = widget;
    if (widget) {
        widget->setParent(this);
        // setParent hides a widget, so it has to be shown again. A caller that wants it hidden
        // must hide it after this call.
        widget->setVisible(true);
        placeTrailingWidget();
    }
    update();
}

QSize ToolRow::sizeHint() const {
    // With the default style a text 100 wide gives 100 + 20 + 12 + 8 = 140. The cap of 320 keeps a
    // long text from widening the card.
    const int wanted = fontMetrics().horizontalAdvance(text()) + 2 * m_style.padding +
                       int(m_style.iconSize) + m_style.spacing;
    return {std::min(wanted, 320), m_style.height};
}

// Leaves out the text, so a layout may squeeze the row and paintEvent elides what doesn't fit.
QSize ToolRow::minimumSizeHint() const {
    return {2 * m_style.padding, m_style.height};
}

void ToolRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeTrailingWidget();
}

void ToolRow::placeTrailingWidget() {
    if (!m_trailingWidget)
        return;
    const QSize hint = m_trailingWidget->sizeHint();
    // In a row 300 wide and 34 high with padding 10, a 60 x 20 widget lands at x = 230, y = 7.
    m_trailingWidget->setGeometry(width() - m_style.padding - hint.width(), (height() - hint.height()) / 2,
                                  hint.width(), hint.height());
}

void ToolRow::keyPressEvent(QKeyEvent* event) {
    // QAbstractButton itself handles Space, so only Return and Enter are added here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QColor ToolRow::contentColor() const {
    return m_style.look == Look::plain ? palette().color(QPalette::WindowText) : QColor(Qt::white);
}

void ToolRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_style.radius, m_style.radius);
    switch (m_style.look) {
    case Look::prominent:
        painter.fillPath(shape, QBrush(purpleRedGradient()));
        break;
    case Look::plain: {
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.08f);
        painter.fillPath(shape, fill);
        break;
    }
    case Look::success:
        painter.fillPath(shape, QColor::fromRgbF(0.2f, 0.78f, 0.35f, 0.85f));
        break;
    }

    const QColor color = contentColor();
    const int icon = int(m_style.iconSize);
    int left = m_style.padding;
    if (m_style.centred) {
        // In a row 200 wide, a 12 icon, 8 spacing and 80 of text make a group of 100 that starts
        // at 50. A group too wide for the row starts at the padding instead.
        const int group = (m_symbol.isEmpty() ? 0 : icon + m_style.spacing) + fontMetrics().horizontalAdvance(text());
        left = std::max(m_style.padding, (width() - group) / 2);
    }
    int right = width() - m_style.padding;
    const qreal dpr = devicePixelRatioF();
    if (!m_symbol.isEmpty()) {
        painter.drawPixmap(left, (height() - icon) / 2, symbolPixmap(m_symbol, icon, color, dpr));
        left += icon + m_style.spacing;
    }
    // A hidden trailing widget takes no room: the trailing symbol is drawn in its place if there
    // is one, else the text runs up to the padding.
    if (m_trailingWidget && !m_trailingWidget->isHidden())
        right = m_trailingWidget->geometry().left() - m_style.spacing;
    else if (!m_trailingSymbol.isEmpty()) {
        painter.drawPixmap(right - icon, (height() - icon) / 2, symbolPixmap(m_trailingSymbol, icon, color, dpr));
        right -= icon + m_style.spacing;
    }
    painter.setPen(color);
    // In a very narrow row right can fall below left; the width is then 0 rather than negative.
    const QRect textRect(left, 0, std::max(0, right - left), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));

    paintFocusRing(painter, *this, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), m_style.radius);
}

} // namespace kelvane
