#pragma once

#include "core/explorer/tree/TreeFileNode.h"
#include "core/settings/AppLanguage.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace kelvane {

// The full date text of a list cell as the automatic fit measures it: "Today at 09:05",
// "Yesterday at 09:05", "3 Mar 2024 at 17:30" in English; other languages say "Today" and
// "Yesterday" in their own words and write other dates with their own pattern. `language` is a
// resolved language (never the system case).
QString formatColumnDate(const QDateTime& date, const QDateTime& now, AppLanguage language);

// The automatic fit of one list column: the widest of its header text and the texts of the
// visible rows, each measured in its font and rounded up to a whole point, before the limits.
struct ColumnMeasure {
    std::function<double(const QString&)> header; // bold header font
    std::function<double(const QString&)> row;    // the rows' font
    double iconSize = 15;
    std::function<QString(const QDateTime&)> dateText; // formatColumnDate in the interface language
};
double autoFitWidth(const QString& columnId, const TreeFileNodeList& rows, const ColumnMeasure& measure);

} // namespace kelvane
