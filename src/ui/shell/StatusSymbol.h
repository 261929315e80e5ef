#pragma once

#include <QIcon>
#include <QString>

namespace kelvane {

// The name of the status symbol in the user's icon theme: a one-colour drawing that a panel
// drawing icons by name recolours to suit itself.
inline const QString kStatusSymbolName = QStringLiteral("kelvane-status-symbolic");

// The status item's symbol: white with a dark outline, so it reads on light and dark panels
// alike. It carries the themed symbol's name, which a StatusNotifier host is sent in place of
// the picture; XEmbed trays and the floating button draw the outlined picture.
QIcon statusSymbolIcon();

// Puts the themed symbol where panels look names up; false when it cannot be written.
bool installThemedStatusSymbol();

// The symbol with the rack's count in a badge at its lower right: a picture without a name, so
// every tray draws it as it is.
QIcon statusIconWithCount(const QIcon& symbol, const QString& count);

} // namespace kelvane
