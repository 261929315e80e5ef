/*
 * Holds a snapshot of one folder's items and serves it to the column's list view by role.
 * setFolder() and reload() list the folder, sort the entries and swap them in under a model reset.
 * Names, paths and browsability come from that snapshot, while highlights are worked out from the
 * explorer model at each request and pictures come from the thumbnail callback. For those two the
 * owner has to call highlightsChanged() or thumbnailsChanged() when their source changes.
 */
#include "ui/explorer/columns/FolderColumnModel.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/tree/NodeOrdering.h"
#include "core/explorer/tree/TreeFileNode.h"
#include "platform/ItemFacts.h"

#include <QFileInfo>

#include <algorithm>

namespace kelvane {

FolderColumnModel::FolderColumnModel(FinderExplorerViewModel& model, bool isCurrent, Thumbnail thumbnail,
                                     QObject* parent)
    : QAbstractListModel(parent), m_model(model), m_isCurrent(isCurrent), m_thumbnail(std::move(thumbnail)) {}

// The decision rests on the text after the last dot, in lower case: "Photos" has none and is
// browsable, "Tool.APP" becomes "app" and is not. A folder such as "v1.2" has the suffix "2" and
// stays browsable unless that counts as a package extension.
bool FolderColumnModel::isBrowsable(bool isDirectory, const QString& name) {
    if (!isDirectory)
        return false;
    const QString ext = QFileInfo(name).suffix().toLower();
    return ext.isEmpty() || (ext != QLatin1String("app") && !TreeFileNode::isPackageExtension(ext));
}

bool FolderColumnModel::isBelow(const QString& path, const QString& folder) {
    // The root already ends in a slash, so the separator test below would look one character too
    // far.
    if (folder == QLatin1String("/"))
        return path.size() > 1 && path.startsWith(folder);
    // The separator test keeps "/a/bc" from counting as inside "/a/b". The size test comes first
    // so that at() stays in range, and it also makes a folder not below itself.
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

void FolderColumnModel::sortEntries(QList<Entry>& entries) {
    // The sort is stable, so entries that compare equal keep the order in which they were listed.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.browsable != b.browsable)
            return a.browsable;
        return NodeOrdering::compareNames(a.name, b.name) < 0;
    });
}

void FolderColumnModel::setFolder(const QString& folder) {
    m_folder = folder;
    reload();
}

void FolderColumnModel::reload() {
    QList<Entry> entries;
    if (!m_folder.isEmpty()) {
        const auto items = m_model.dependencies().facts->listFolder(m_folder);
        // For the root the prefix stays "/", which gives "/Users" and not "//Users"; these paths
        // are later compared as plain strings.
        const QString prefix = m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
        // A listing without a result leaves the column empty instead of keeping the old rows.
        if (items) {
            entries.reserve(qsizetype(items->size()));
            for (const ItemInfo& info : *items)
                entries.append({prefix + info.name, info.name, isBrowsable(info.isDirectory, info.name)});
        }
    }
    sortEntries(entries);
    // The slow work is done by now, so views see only the finished list between the two reset
    // calls.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

// The pointer leads into m_entries and is invalid after the next setFolder() or reload().
const FolderColumnModel::Entry* FolderColumnModel::entry(const QString& path) const {
    const int row = rowOf(path);
    return row >= 0 ? &m_entries.at(row) : nullptr;
}

int FolderColumnModel::rowOf(const QString& path) const {
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).path == path)
            return row;
    }
    return -1;
}

int FolderColumnModel::rowCount(const QModelIndex& parent) const {
    // In a flat list only the invisible root has rows; a valid parent is an item and has none.
    return parent.isValid() ? 0 : int(m_entries.size());
}

Qt::ItemFlags FolderColumnModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant FolderColumnModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry& e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return e.name;
    case Qt::DecorationRole:
        // Without a callback the null image makes the delegate leave the picture's place blank.
        return m_thumbnail ? m_thumbnail(e.path) : QImage();
    case Qt::ToolTipRole:
        return e.path;
    case PathRole:
        return e.path;
    case BrowsableRole:
        return e.browsable;
    case HighlightRole: {
        // The focused item and the folders on the way down to it; in the other columns also the
        // shown folder.
        const QString& focused = m_model.focusedURL();
        // With "/a/b/c.txt" focused, the entries "/a" and "/a/b" light up as well as the file
        // itself.
        return e.path == focused || isBelow(focused, e.path) ||
               (!m_isCurrent && e.path == m_model.currentFolderURL());
    }
    default:
        return {};
    }
}

// The old and new highlighted rows may lie anywhere, so the whole range is announced. An empty
// model has no last row to name and announces nothing.
void FolderColumnModel::highlightsChanged() {
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {HighlightRole});
}

void FolderColumnModel::thumbnailsChanged() {
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {Qt::DecorationRole});
}

} // namespace kelvane
