#pragma once

#include "core/explorer/tree/FileListSortColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane {

class AppSettings;

// One column of the explorer's list: its id in the column order, its header text (English, the
// lookup key of the translation), what a header click sorts by (none: a plain header), the
// header text's leading inset, and the width limits of resizing and fitting.
struct ListColumnSpec {
    QString id;
    QString headerText;
    std::optional<FileListSortColumn> sortColumn;
    double inset = 8;
    double initialWidth = 175;
    double minWidth = 52;
    double maxWidth = 600;
};

// What a cell of a column shows.
enum class ListCellKind { name, size, kind, dateCreated, lastOpened, tags, dimensions, dateModified };

// One entry of the list header's context menu: a toggle of a column, or a disabled name.
struct HeaderMenuEntry {
    QString title;
    QString column; // the toggled column id; empty for a disabled entry
    bool dividerBefore = false;
};

// The list's columns: the table every header, row and menu reads, and the pure operations on the
// column order and widths. Any id that is not a known column stands for the modification date
// ("Date Added").
namespace ListColumns {

inline const QString kName = QStringLiteral("Name");
inline const QString kSize = QStringLiteral("Size");
inline const QString kKind = QStringLiteral("Kind");
inline const QString kDateCreated = QStringLiteral("Date Created");
inline const QString kDateAdded = QStringLiteral("Date Added");
inline const QString kLastOpened = QStringLiteral("Date Last Opened");
inline const QString kTags = QStringLiteral("Tags");
inline const QString kDimensions = QStringLiteral("Dimensions");

// The eight known columns in the table's order.
const QList<ListColumnSpec>& all();
// The column's entry; an unknown id gives the "Date Added" entry (with the id kept).
ListColumnSpec spec(const QString& id);
ListCellKind cellKind(const QString& id);

// The thirteen entries of the header's menu, in menu order.
const QList<HeaderMenuEntry>& headerMenu();

// The order after toggling `id`: appended when absent, removed when present, kept when it is the
// only column.
QStringList toggled(const QStringList& order, const QString& id);
// The order after dragging `dragged` onto `target`'s header: it takes the target's place. Nothing
// when either id is missing from the order or they are the same.
std::optional<QStringList> moved(const QStringList& order, const QString& dragged, const QString& target);

// A width within the limits; when min exceeds max the result is min.
double clampWidth(double width, double minWidth, double maxWidth);

// The column's width setting, read and written by id.
double width(const AppSettings& settings, const QString& id);
void setWidth(AppSettings& settings, const QString& id, double value);
// The sum of the order's widths.
double totalWidth(const AppSettings& settings, const QStringList& order);
// The width rows and header span: the column total, or the available width less 12 when wider.
double contentWidth(double columnTotal, double availableWidth);

} // namespace ListColumns

// A drag on a header's resize grip: the width follows the pointer from where the drag began.
class ColumnResizeDrag {
public:
    ColumnResizeDrag(double startWidth, double minWidth, double maxWidth)
        : m_start(startWidth), m_min(minWidth), m_max(maxWidth) {}
    // The width for the pointer `translation` points right of where the drag began.
    double widthAt(double translation) const {
        return ListColumns::clampWidth(m_start + translation, m_min, m_max);
    }

private:
    double m_start;
    double m_min;
    double m_max;
};

} // namespace kelvane
