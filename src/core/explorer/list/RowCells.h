#pragma once

#include "core/explorer/columns/ListColumns.h"
#include "core/explorer/tree/FileGrouping.h"

#include <QDateTime>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace kelvane {

class FinderExplorerViewModel;
class TreeFileNode;

// A byte count as file sizes are written: "Zero bytes", "1 byte", "532 bytes", "12 KB", "3.4 MB",
// "1.25 GB" (decimal units).
QString fileSizeText(qint64 bytes);

// The size cell shows "Calculating..." while a folder's or package's sum is running and nothing
// is known yet; a known sum, even 0, is shown.
bool showsCalculating(bool folderOrPackage, qint64 size, bool calculating);
bool showsCalculating(const TreeFileNode& node);

// Facts of a row that come from outside the listing (tags, pixel size, last opened), read once
// per node and kept until the nodes are replaced by the next load. Main thread.
class RowFactsCache {
public:
    explicit RowFactsCache(const FileGrouping& grouping) : m_grouping(grouping) {}

    const QStringList& tags(const TreeFileNode& node);
    const std::optional<QString>& dimensions(const TreeFileNode& node);
    const std::optional<QDateTime>& lastUsed(const TreeFileNode& node);
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        std::optional<QStringList> tags;
        std::optional<std::optional<QString>> dimensions;
        std::optional<std::optional<QDateTime>> lastUsed;
    };
    Entry& entry(const TreeFileNode& node);

    FileGrouping m_grouping;
    QHash<QUuid, Entry> m_entries;
};

// The texts a cell may show for the node, longest first; the kind and date columns offer shorter
// forms that a narrow column fits, every other column one text.
QStringList cellCandidates(const QString& columnId, const TreeFileNode& node, const FinderExplorerViewModel& model,
                           RowFactsCache& facts);
// Whether the column picks among its candidates by the width (else the one text is elided).
bool cellFitsByWidth(ListCellKind kind);

} // namespace kelvane
