#pragma once

#include <QString>

namespace kelvane {

// A text shown as written in a menu entry: an "&" stays an "&" instead of marking a shortcut key.
inline QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace kelvane
