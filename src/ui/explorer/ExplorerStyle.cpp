#include "ui/explorer/ExplorerStyle.h"

#include "platform/FileIcons.h"

#include <QApplication>
#include <QLabel>

namespace kelvane::explorerstyle {

QFont font(double size, QFont::Weight weight) {
    QFont result = QApplication::font();
    result.setPixelSize(std::max(1, qRound(size)));
    result.setWeight(weight);
    return result;
}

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

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QLabel* plainLabel(const QString& text, double size, QFont::Weight weight, bool secondary) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(size, weight));
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondaryText(palette));
        label->setPalette(palette);
    }
    return label;
}

QIcon themeIcon(std::initializer_list<const char*> names, const QIcon& fallback) {
    completeIconTheme();
    // Current themes ship many actions only as "-symbolic" glyphs; either form serves.
    for (const char* name : names) {
        for (const QString& themeName : {QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("-symbolic")}) {
            if (QIcon::hasThemeIcon(themeName))
                return QIcon::fromTheme(themeName);
        }
    }
    return fallback;
}

} // namespace kelvane::explorerstyle
