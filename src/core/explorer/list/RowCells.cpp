/*
 * Produces the texts of the list's cells. cellCandidates() maps a column id to its cell kind and
 * takes the text from the node, the view model's formatting or RowFactsCache, which asks
 * FileGrouping for a fact on first use and then answers from memory. cellFitsByWidth() has to
 * agree with it: the kinds it returns true for are those that get their candidates from the view
 * model.
 */
#include "core/explorer/list/RowCells.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/L10n.h"

#include <QLocale>

namespace kelvane {

QString fileSizeText(qint64 bytes) {
    if (bytes <= 0)
        return QStringLiteral("Zero bytes");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    const QLocale c = QLocale::c();
    const double value = static_cast<double>(bytes);
    // Each limit lies where rounding would reach 1000 of the unit: 999,499 bytes give "999 KB",
    // while 999,500 give "1.0 MB".
    if (value < 999.5e3)
        return QStringLiteral("%1 KB").arg(c.toString(value / 1e3, 'f', 0));
    if (value < 999.95e6)
        return QStringLiteral("%1 MB").arg(c.toString(value / 1e6, 'f', 1));
    if (value < 999.995e9)
        return QStringLiteral("%1 GB").arg(c.toString(value / 1e9, 'f', 2));
    return QStringLiteral("%1 TB").arg(c.toString(value / 1e12, 'f', 2));
}

bool showsCalculating(bool folderOrPackage, qint64 size, bool calculating) {
    return folderOrPackage && size == 0 && calculating;
}

bool showsCalculating(const TreeFileNode& node) {
    return showsCalculating(node.isDirectory() || node.isPackage(), node.size(), node.isCalculatingSize());
}

// operator[] inserts an empty entry for a new node. The reference holds only until the next
// insertion or clear(), as QHash may move its entries.
RowFactsCache::Entry& RowFactsCache::entry(const TreeFileNode& node) {
    return m_entries[node.id()];
}

const QStringList& RowFactsCache::tags(const TreeFileNode& node) {
    Entry& e = entry(node);
    if (!e.tags)
        e.tags = m_grouping.tagNames(node.url());
    return *e.tags;
}

const std::optional<QString>& RowFactsCache::dimensions(const TreeFileNode& node) {
    Entry& e = entry(node);
    // The outer optional says whether the fact was read, the inner whether there is one. The
    // conditional has the inner type, so a folder is stored as read with no dimensions and is not
    // looked up again.
    if (!e.dimensions)
        e.dimensions = node.isDirectory() ? std::nullopt : m_grouping.pixelDimensions(node.url());
    return *e.dimensions;
}

const std::optional<QDateTime>& RowFactsCache::lastUsed(const TreeFileNode& node) {
    Entry& e = entry(node);
    if (!e.lastUsed)
        e.lastUsed = m_grouping.lastUsedDate(node.url());
    return *e.lastUsed;
}

bool cellFitsByWidth(ListCellKind kind) {
    switch (kind) {
    case ListCellKind::kind:
    case ListCellKind::dateCreated:
    case ListCellKind::dateModified:
    case ListCellKind::lastOpened:
        return true;
    default:
        return false;
    }
}

QStringList cellCandidates(const QString& columnId, const TreeFileNode& node, const FinderExplorerViewModel& model,
                           RowFactsCache& facts) {
    switch (ListColumns::cellKind(columnId)) {
    case ListCellKind::name:
        return {node.name()};
    case ListCellKind::size:
        if (showsCalculating(node))
            return {QStringLiteral("Calculating...")};
        return {fileSizeText(node.size())};
    case ListCellKind::kind:
        return FinderExplorerViewModel::kindCandidates(L10n::localizeKind(node.kindDescription()), node.ext(),
                                                       node.isDirectory(), node.isApplication());
    case ListCellKind::dateCreated:
        return model.dateCandidates(node.creationDate());
    case ListCellKind::lastOpened:
        if (const auto& used = facts.lastUsed(node))
            return model.dateCandidates(*used);
        return {L10n::t(QStringLiteral("Never"))};
    case ListCellKind::tags:
        return {facts.tags(node).join(QStringLiteral(", "))};
    case ListCellKind::dimensions:
        return {facts.dimensions(node).value_or(QString())};
    case ListCellKind::dateModified:
        break;
    }
    // Reached by the modified date and by a kind the switch does not list.
    return model.dateCandidates(node.modificationDate());
}

} // namespace kelvane
