/*
 * Makes fonts sized in whole pixels and labels that show markup as literal text.
 */
#include "ui/controls/Typography.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

namespace kelvane {

QFont uiFont(QFont font, double size, QFont::Weight weight) {
    // Rounds to the nearest pixel, so 12.6 becomes 13; 0.3 would round to 0, a size Qt does not
    // accept, and is raised to 1.
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

QFont uiFont(double size, QFont::Weight weight) {
    return uiFont(QApplication::font(), size, weight);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setFont(font);
    // An invalid colour, the default, keeps the palette's own text colour.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

} // namespace kelvane
