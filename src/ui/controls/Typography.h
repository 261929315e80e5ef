#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace kelvane {

// A font at a size of the layout: every window gives its text sizes in logical pixels. From `font`
// (a widget's own), or from the application's font; whole pixels, at least one.
QFont uiFont(QFont font, double size, QFont::Weight weight = QFont::Normal);
QFont uiFont(double size, QFont::Weight weight = QFont::Normal);

// A label for outside or fixed text: always plain text, never read as markup; in `font` and
// `colour` where given.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour = QColor(),
                   QWidget* parent = nullptr);

} // namespace kelvane
