#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace kelvane {

// The picture for one of the program's symbol names ("gearshape", "doc.on.doc", ...), taken from
// the desktop's symbolic icon theme and tinted in one colour; `size` in layout units. A name
// the table does not know draws a generic document.
QPixmap symbolPixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// The same picture in the accent gradient: its shape as a mask over the gradient.
QPixmap gradientSymbolPixmap(const QString& symbol, int size, qreal devicePixelRatio = 1.0);

// A menu entry's symbol in the text colour of `parent` (the application's without one).
QIcon symbolIcon(const QString& symbol, const QWidget* parent, int size = 16);

// The theme icon a symbol name stands for.
QString themeIconName(const QString& symbol);

} // namespace kelvane
