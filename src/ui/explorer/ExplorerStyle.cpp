/*
 * Computes the explorer's colours from a palette on each call, keeping none of them, and looks
 * icons up in the current theme with a caller's fallback behind them.
 */
#include "ui/explorer/ExplorerStyle.h"

#include "platform/FileIcons.h"

#include <QApplication>

namespace kelvane::explorerstyle {

QColor text(const QPalette& palette, double opacity) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor secondaryText(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.6f);
    return colour;
}

QColor secondaryText() {
    return secondaryText(QApplication::palette());
}

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QIcon themeIcon(std::initializer_list<const char*> names, const QIcon& fallback) {
    completeIconTheme();
    // Current themes ship many actions only as "-symbolic" glyphs; either form serves.
    for (const char* name : names) {
        // The form varies faster than the name: for {"a", "b"} the tries are a, a-symbolic, b,
        // b-symbolic, so a preferred name's symbolic glyph wins over the plain icon of a later
        // name.
        for (const QString& themeName : {QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("-symbolic")}) {
            if (QIcon::hasThemeIcon(themeName))
                return QIcon::fromTheme(themeName);
        }
    }
    return fallback;
}

} // namespace kelvane::explorerstyle
