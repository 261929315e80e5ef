/*
 * Builds preconfigured parts for the popover's cards, so that the same control has the same
 * measurements wherever it is used. The factories return new widgets that belong to the given
 * parent; with a null parent the caller owns them.
 */
#include "ui/popover/CardParts.h"

#include <QFrame>

namespace kelvane {

ToolRow* manualActionButton(const QString& symbol, const char* objectName, QWidget* parent) {
    ToolRow::Style style;
    style.height = 24;
    style.fontSize = 10.5;
    style.iconSize = 10;
    style.radius = 8;
    style.padding = 8;
    style.spacing = 4;
    auto* button = new ToolRow(style, parent);
    button->setSymbol(symbol);
    button->setObjectName(QString::fromUtf8(objectName));
    return button;
}

ToolRow* plainToolRow(const QString& symbol, const char* objectName, QWidget* parent) {
    auto* row = new ToolRow(ToolRow::Style{}, parent);
    row->setSymbol(symbol);
    row->setObjectName(QString::fromUtf8(objectName));
    return row;
}

QFrame* cardDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // Works on a copy that is set on this line alone, so the parent's colours stay as they are.
    QPalette palette = line->palette();
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.4f * 0.25f); // the system separator is faint; 40 % of it
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}

// The style is taken by value, so the caller's own is not altered.
ToolRow::Style withLook(ToolRow::Style style, ToolRow::Look look) {
    style.look = look;
    return style;
}

} // namespace kelvane
