#pragma once

#include <QFont>

namespace kelvane {

// A font whose size is given in layout units (the pixels of a 96-dpi screen), as every size in
// the popover is.
inline QFont uiFont(QFont font, double size, QFont::Weight weight = QFont::Normal) {
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

} // namespace kelvane
