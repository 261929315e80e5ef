#pragma once

#include "ui/popover/ToolRow.h"

class QFrame;

namespace kelvane {

// The small full-width button under a rule's switch: symbol and title on a faint fill, 24 high.
ToolRow* manualActionButton(const QString& symbol, const char* objectName, QWidget* parent);

// A plain tool row of the quick tools card, 34 high.
ToolRow* plainToolRow(const QString& symbol, const char* objectName, QWidget* parent);

// The thin line between blocks of a card, at 40 % opacity.
QFrame* cardDivider(QWidget* parent);

// Returns `style` with another look.
ToolRow::Style withLook(ToolRow::Style style, ToolRow::Look look);

} // namespace kelvane
