#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>

namespace kelvane::pdfeditor {

// The editor's accent: violet to pink-red, from the top-left to the bottom-right of `rect`.
inline QLinearGradient editorGradient(const QRectF& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, QColor::fromRgbF(0.6f, 0.15f, 0.95f));
    gradient.setColorAt(1.0, QColor::fromRgbF(0.95f, 0.2f, 0.4f));
    return gradient;
}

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
