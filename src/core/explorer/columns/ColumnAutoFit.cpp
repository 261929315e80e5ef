/*
 * Works out how wide a list column must be to show its texts in full, and writes the dates it may
 * have to show. The fit starts from the padded header and grows with each wider row, so an empty
 * list gets the header's width. Fonts and date texts come in through the measure's functions,
 * which keeps the arithmetic free of any widget.
 */
#include "core/explorer/columns/ColumnAutoFit.h"

#include "core/explorer/columns/ListColumns.h"
#include "core/explorer/list/RowCells.h"
#include "core/settings/L10n.h"
#include "platform/DateFormat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kelvane {

QString formatColumnDate(const QDateTime& date, const QDateTime& now, AppLanguage language) {
    const QLocale locale(rawValue(language));
    const bool english = language == AppLanguage::en;
    // Calendar days are compared in local time, not spans of 24 hours: at 00:10 a file changed at
    // 23:50 is already from yesterday.
    const QDate today = now.toLocalTime().date();
    const QDate day = date.toLocalTime().date();
    auto relative = [&](const QString& word) {
        const QString time = DateFormat::format(date, QStringLiteral("HH:mm"), locale);
        if (english)
            return word + QStringLiteral(" at ") + time;
        return L10n::t(word, language) + QStringLiteral(", ") + time;
    };
    if (day == today)
        return relative(QStringLiteral("Today"));
    if (day == today.addDays(-1))
        return relative(QStringLiteral("Yesterday"));
    if (english)
        return DateFormat::format(date, QStringLiteral("d MMM yyyy 'at' HH:mm"), locale);
    return DateFormat::format(date, DateFormat::patternForSkeleton(QStringLiteral("dMMMyyyyHHmm"), locale),
                              locale);
}

double autoFitWidth(const QString& columnId, const TreeFileNodeList& rows, const ColumnMeasure& measure) {
    auto header = [&](const QString& text) { return std::ceil(measure.header(text)); };
    auto row = [&](const QString& text) { return std::ceil(measure.row(text)); };
    double widest = 0;
    switch (ListColumns::cellKind(columnId)) {
    case ListCellKind::name:
        widest = header(QStringLiteral("Name")) + 75;
        // Each level of depth adds 16. At depth 2, with a 15-point icon and a name 80 wide, the
        // row needs 32 + 18 + 15 + 80 + 36 = 181.
        for (const TreeFileNodePtr& node : rows)
            widest = std::max(widest, 16.0 * node->depth() + 18 + measure.iconSize + row(node->name()) + 36);
        break;
    case ListCellKind::size:
        widest = header(QStringLiteral("Size")) + 24;
        for (const TreeFileNodePtr& node : rows) {
            // A folder is measured by its placeholder and its size is not asked for.
            const QString text = node->isDirectory() ? QStringLiteral("--") : fileSizeText(node->size());
            widest = std::max(widest, row(text) + 16);
        }
        break;
    case ListCellKind::kind:
        widest = header(QStringLiteral("Kind")) + 24;
        for (const TreeFileNodePtr& node : rows)
            widest = std::max(widest, row(node->kindDescription()) + 24);
        break;
    default:
        // Every other column measures the modification dates under the "Date Modified" header.
        widest = header(QStringLiteral("Date Modified")) + 24;
        for (const TreeFileNodePtr& node : rows)
            widest = std::max(widest, row(measure.dateText(node->modificationDate())) + 24);
        break;
    }
    return widest;
}

} // namespace kelvane
