#pragma once

#include <QColor>
#include <QPalette>

namespace kelvane::pdfeditor {

// The text colour at an opacity: the "primary colour at opacity x" of the editor's fills.
inline QColor primary(const QPalette& palette, double opacity) {
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(float(opacity));
    return c;
}

inline QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

inline QColor editorRed() {
    return QColor(255, 59, 48);
}
inline QColor editorGreen() {
    return QColor(52, 199, 89);
}

} // namespace kelvane::pdfeditor
