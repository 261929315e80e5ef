/*
 * Defines the list's columns and the operations on their order and widths. Column ids are plain
 * strings, and an id the table does not know is treated as the modification date column
 * throughout: by the table lookup, the cell kind and the width settings. Widths live in
 * AppSettings and are reached by turning the id into a cell kind and that into a getter and setter
 * pair. The order operations return new lists and leave their input unchanged.
 */
#include "core/explorer/columns/ListColumns.h"

#include "core/settings/AppSettings.h"

#include <algorithm>

namespace kelvane::ListColumns {

// Built on first use and kept, so references to it stay valid. The values after the sort column
// are inset, initial, minimum and maximum width. The kDateAdded entry is headed "Date Modified"
// and sorts by dateModified, so its id differs from what it shows.
const QList<ListColumnSpec>& all() {
    static const QList<ListColumnSpec> table{
        {kName, QStringLiteral("Name"), FileListSortColumn::name, 49, 260, 140, 1200},
        {kSize, QStringLiteral("Size"), FileListSortColumn::size, 0, 75, 50, 600},
        {kKind, QStringLiteral("Kind"), FileListSortColumn::kind, 8, 120, 44, 600},
        {kDateCreated, QStringLiteral("Date Created"), FileListSortColumn::dateCreated, 8, 175, 52, 600},
        {kDateAdded, QStringLiteral("Date Modified"), FileListSortColumn::dateModified, 8, 175, 52, 600},
        {kLastOpened, QStringLiteral("Date Last Opened"), std::nullopt, 8, 175, 52, 600},
        {kTags, QStringLiteral("Tags"), std::nullopt, 8, 160, 52, 600},
        {kDimensions, QStringLiteral("Dimensions"), std::nullopt, 8, 110, 52, 600},
    };
    return table;
}

ListColumnSpec spec(const QString& id) {
    for (const ListColumnSpec& column : all()) {
        if (column.id == id)
            return column;
    }
    // Position 4 is the kDateAdded entry. Adding or moving a column before it changes this
    // fallback.
    ListColumnSpec fallback = all().at(4);
    fallback.id = id;
    return fallback;
}

ListCellKind cellKind(const QString& id) {
    if (id == kName)
        return ListCellKind::name;
    if (id == kSize)
        return ListCellKind::size;
    if (id == kKind)
        return ListCellKind::kind;
    if (id == kDateCreated)
        return ListCellKind::dateCreated;
    if (id == kLastOpened)
        return ListCellKind::lastOpened;
    if (id == kTags)
        return ListCellKind::tags;
    if (id == kDimensions)
        return ListCellKind::dimensions;
    // Must name the same column as the fallback in spec(), or an unknown id would get one column's
    // header and another's cells.
    return ListCellKind::dateModified;
}

// The "Date Modified" title toggles kDateAdded, while the entry titled "Date Added" has no column
// and is disabled.
const QList<HeaderMenuEntry>& headerMenu() {
    static const QList<HeaderMenuEntry> entries{
        {QStringLiteral("Date Modified"), kDateAdded},
        {QStringLiteral("Date Created"), kDateCreated},
        {QStringLiteral("Date Last Opened"), kLastOpened},
        {QStringLiteral("Date Added"), QString()},
        {QStringLiteral("Size"), kSize},
        {QStringLiteral("Kind"), kKind},
        {QStringLiteral("Last Modified By"), QString()},
        {QStringLiteral("Shared By"), QString()},
        {QStringLiteral("Version"), QString()},
        {QStringLiteral("Comments"), QString()},
        {QStringLiteral("Tags"), kTags},
        {QStringLiteral("Dimensions"), kDimensions, true},
        {QStringLiteral("Resolution"), QString()},
    };
    return entries;
}

// From Name, Size, toggling Size leaves Name, and toggling Name then changes nothing. A column
// that is switched on again goes to the end, not back to its old place.
QStringList toggled(const QStringList& order, const QString& id) {
    QStringList result = order;
    const qsizetype at = result.indexOf(id);
    if (at < 0)
        result.append(id);
    else if (result.size() > 1)
        result.removeAt(at);
    return result;
}

// In Name, Size, Kind, dragging Name onto Kind gives Size, Kind, Name, and dragging Kind onto Name
// gives Kind, Name, Size.
std::optional<QStringList> moved(const QStringList& order, const QString& dragged, const QString& target) {
    if (dragged.isEmpty() || dragged == target)
        return std::nullopt;
    const qsizetype from = order.indexOf(dragged);
    const qsizetype to = order.indexOf(target);
    if (from < 0 || to < 0)
        return std::nullopt;
    QStringList result = order;
    result.move(from, to); // the dragged id takes the target's place from either side
    return result;
}

double clampWidth(double width, double minWidth, double maxWidth) {
    // The minimum is applied last, which is why it wins over a smaller maximum. std::clamp has
    // undefined behaviour for such limits.
    return std::max(minWidth, std::min(width, maxWidth));
}

namespace {
using Getter = double (AppSettings::*)() const;
using Setter = void (AppSettings::*)(double);
// Keeping getter and setter together means a column cannot be read from one setting and written to
// another.
struct WidthAccess {
    Getter get;
    Setter set;
};

WidthAccess access(const QString& id) {
    switch (cellKind(id)) {
    case ListCellKind::name:
        return {&AppSettings::colWidthName, &AppSettings::setColWidthName};
    case ListCellKind::size:
        return {&AppSettings::colWidthSize, &AppSettings::setColWidthSize};
    case ListCellKind::kind:
        return {&AppSettings::colWidthKind, &AppSettings::setColWidthKind};
    case ListCellKind::dateCreated:
        return {&AppSettings::colWidthDateCreated, &AppSettings::setColWidthDateCreated};
    case ListCellKind::lastOpened:
        return {&AppSettings::colWidthLastOpened, &AppSettings::setColWidthLastOpened};
    case ListCellKind::tags:
        return {&AppSettings::colWidthTags, &AppSettings::setColWidthTags};
    case ListCellKind::dimensions:
        return {&AppSettings::colWidthDimensions, &AppSettings::setColWidthDimensions};
    // Leaves the switch for the shared return below, which also serves unknown ids. With no
    // default label, compilers can warn when a new kind is not handled.
    case ListCellKind::dateModified:
        break;
    }
    return {&AppSettings::colWidthDate, &AppSettings::setColWidthDate};
}
} // namespace

double width(const AppSettings& settings, const QString& id) {
    return (settings.*access(id).get)();
}

// Applies no limits itself; a caller that wants them passes the value through clampWidth() first.
void setWidth(AppSettings& settings, const QString& id, double value) {
    (settings.*access(id).set)(value);
}

// An empty order gives 0, and an unknown id adds the modification date column's width.
double totalWidth(const AppSettings& settings, const QStringList& order) {
    double total = 0;
    for (const QString& id : order)
        total += width(settings, id);
    return total;
}

// With 800 available, columns totalling 500 give 788, and columns totalling 900 give 900.
double contentWidth(double columnTotal, double availableWidth) {
    return std::max(columnTotal, availableWidth - 12);
}

} // namespace kelvane::ListColumns
