#include "ui/popover/CardArea.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelvane {

CardArea::CardArea(QWidget* parent) : QWidget(parent), m_scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("cardArea"));
    setFixedHeight(kHeight);
    auto* layout = new QVBoxLayout(this);
    // No inset: the content's 14-point padding plus the 312-point empty state fill the 340 points
    // exactly, so an empty card shows no scroll bar; the outline is painted by this widget.
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
}

void CardArea::setCard(QWidget* card) {
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(10);
    stack->addWidget(card);
    stack->addStretch(1);
    delete m_scroll->takeWidget(); // the previous card goes with its content
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on, which would hide the area's fill
    m_card = card;
}

void CardArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.05f);
    painter.fillPath(shape, fill);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.07f);
    painter.strokePath(shape, QPen(line, 1));
}

} // namespace kelvane
