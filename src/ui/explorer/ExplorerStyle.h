#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

namespace kelvane::explorerstyle {

// The palette's text colour at an opacity (the explorer's label colours).
QColor text(const QPalette& palette, double opacity = 1.0);
QColor secondaryText(const QPalette& palette);
// Of the application's palette.
QColor secondaryText();

// The selection blue of the sidebar and the accent of highlighted rows.
QColor accent(const QPalette& palette);

// A theme icon by its freedesktop names, the first the theme has.
QIcon themeIcon(std::initializer_list<const char*> names, const QIcon& fallback = QIcon());

} // namespace kelvane::explorerstyle
