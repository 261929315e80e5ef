/*
 * Colour helpers for the power rename widgets: a fixed accent, a grey from white level and opacity
 * (0 to 1), and a copy with another opacity.
 */
#pragma once

#include <QColor>

namespace kelvane::powerrename {

// The dialog's dark card colours.
inline QColor cyan() {
    return QColor(50, 173, 230);
}
inline QColor grey(double whiteLevel, double opacity = 1.0) {
    QColor c = QColor::fromRgbF(float(whiteLevel), float(whiteLevel), float(whiteLevel));
    c.setAlphaF(float(opacity));
    return c;
}
inline QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace kelvane::powerrename
