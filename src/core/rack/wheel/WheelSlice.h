#pragma once

#include <QList>
#include <QString>

namespace kelvane {

// What one slice of the format wheel shows and gives: a target extension or an action word
// ("copy"), its English label and the name of its symbol.
struct WheelSlice {
    QString ext;
    QString label;
    QString icon;
};

using WheelSlices = QList<WheelSlice>;

} // namespace kelvane
