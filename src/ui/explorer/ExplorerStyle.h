#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

class QLabel;

namespace kelvane::explorerstyle {

// Sizes in the explorer's layout are logical pixels ("points").
QFont font(double size, QFont::Weight weight = QFont::Normal);

// The palette's text colour at an opacity (the explorer's label colours).
QColor text(const QPalette& palette, double opacity = 1.0);
QColor secondaryText(const QPalette& palette);

// The selection blue of the sidebar and the accent of highlighted rows.
QColor accent(const QPalette& palette);

// A label for outside or fixed text: plain text only, the given font, secondary when asked.
QLabel* plainLabel(const QString& text, double size, QFont::Weight weight = QFont::Normal, bool secondary = false);

// A theme icon by its freedesktop names, the first the theme has.
QIcon themeIcon(std::initializer_list<const char*> names, const QIcon& fallback = QIcon());

} // namespace kelvane::explorerstyle
