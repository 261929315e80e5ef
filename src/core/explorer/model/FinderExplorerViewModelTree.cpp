// Tree loading and ordering of the explorer model.
#include "core/explorer/model/FinderExplorerViewModel.h"

#include "core/explorer/tree/NodeOrdering.h"
#include "platform/ItemFacts.h"

namespace kelvane {

// Lists one folder level as nodes of the given depth, unsorted. A folder that can't be listed
// gives nullopt, which callers can tell from an empty folder's empty list.
std::optional<TreeFileNodeList> FinderExplorerViewModel::listFolder(const QString& folder, int depth) {
    const std::optional<std::vector<ItemInfo>> items = m_deps.facts->listFolder(folder);
    if (!items)
        return std::nullopt;
    TreeFileNodeList nodes;
    // Adds a slash just where one is missing, so "/" gives "/name" and not "//name".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    nodes.reserve(static_cast<qsizetype>(items->size()));
    for (const ItemInfo& info : *items)
        nodes.append(TreeFileNode::create(*this, prefix + info.name, info, depth));
    return nodes;
}

// An empty search matches everything; otherwise the text may occur anywhere in the name, in either
// case.
bool FinderExplorerViewModel::matchesSearch(const TreeFileNode& node) const {
    return m_searchText.isEmpty() || node.name().contains(m_searchText, Qt::CaseInsensitive);
}

// Replaces the whole tree with new nodes and carries expansion and open renames over by path. Both
// must be collected from the old nodes before setRootNodes drops them.
void FinderExplorerViewModel::loadRootNodes(bool preserveExpansion) {
    const QSet<QString> expanded = preserveExpansion ? expandedURLs(m_rootNodes) : QSet<QString>();
    // An inline rename open now goes on in the new node of its item, draft and all: the old
    // node leaves rename mode first, so closing its field renames nothing.
    QHash<QString, QString> drafts;
    forEachLoaded(m_rootNodes, [&drafts](TreeFileNode& node) {
        if (!node.isRenaming())
            return;
        drafts.insert(node.url(), node.renameDraft());
        node.setIsRenaming(false);
    });
    // A failed listing shows an empty tree and returns further down, before any focus is chosen.
    std::optional<TreeFileNodeList> listed = listFolder(m_currentFolderURL, 0);
    TreeFileNodeList nodes = listed.value_or(TreeFileNodeList());
    // Every item is kept: the search only hides rows, so typing never lists the folder again.
    sortNodes(nodes);
    restoreExpansion(nodes, expanded);
    bool resumed = false;
    // Runs after the expansion is restored, because a draft may belong to a nested item whose node
    // exists only once its folder has been loaded.
    forEachLoaded(nodes, [&drafts, &resumed](TreeFileNode& node) {
        const auto draft = drafts.constFind(node.url());
        if (draft == drafts.constEnd())
            return;
        node.setRenameDraft(*draft);
        node.setIsRenaming(true);
        resumed = true;
    });
    setRootNodes(nodes);
    if (!drafts.isEmpty() && !resumed)
        restoreKeyboardFocus(); // the item is gone: its field closed for good
    if (!listed)
        return;
    const TreeFileNodeList shown = shownRootNodes();
    // Picks a first row just when nothing has the focus, so a reload doesn't move the user's
    // place.
    if (!shown.isEmpty() && m_focusedURL.isEmpty()) {
        const QString first = shown.first()->url();
        setFocusedURL(first);
        setSelectedNodeURLs({first});
    }
}

TreeFileNodeList FinderExplorerViewModel::shownRootNodes() const {
    if (m_searchText.isEmpty())
        return m_rootNodes;
    TreeFileNodeList shown;
    for (const TreeFileNodePtr& node : m_rootNodes) {
        if (matchesSearch(*node))
            shown.append(node);
    }
    return shown;
}

// Sorts this level and then each loaded folder below it. Children are copied, sorted and set back;
// folders not yet loaded are skipped, not listed.
void FinderExplorerViewModel::sortNodes(TreeFileNodeList& nodes) const {
    NodeOrdering::sort(nodes, m_sortColumn, m_sortAscending);
    for (const TreeFileNodePtr& node : nodes) {
        if (!node->isDirectory() || !node->children())
            continue;
        TreeFileNodeList children = *node->children();
        sortNodes(children);
        node->setChildren(std::move(children));
    }
}

// The current column flips direction. A new one starts ascending for name and kind, descending for
// the rest. The loaded nodes are then sorted again without listing the folder.
void FinderExplorerViewModel::toggleSort(FileListSortColumn column) {
    if (column == m_sortColumn) {
        setSortAscending(!m_sortAscending);
    } else {
        setSortColumn(column);
        setSortAscending(column == FileListSortColumn::name || column == FileListSortColumn::kind);
    }
    TreeFileNodeList nodes = m_rootNodes;
    sortNodes(nodes);
    m_rootNodes = nodes;
    emit rootNodesChanged();
    notifyTreeUpdated();
}

// The rows in display order, built anew on each call; the keyboard code takes its indices from
// this list.
TreeFileNodeList FinderExplorerViewModel::visibleNodesList() const {
    TreeFileNodeList rows;
    appendVisible(m_rootNodes, rows);
    return rows;
}

void FinderExplorerViewModel::appendVisible(const TreeFileNodeList& nodes, TreeFileNodeList& out) const {
    for (const TreeFileNodePtr& node : nodes) {
        // A folder that fails the search is left out, but its children are still tested while it
        // is expanded, so a match inside it can show without its parent.
        if (matchesSearch(*node))
            out.append(node);
        // With grouping on, nested items are left out and just the top level remains.
        if (node->isDirectory() && node->isExpanded() && m_groupBy == FileGroupKey::none && node->children())
            appendVisible(*node->children(), out);
    }
}

// Visits a node before its children and goes into collapsed folders too, as long as they have been
// loaded.
void FinderExplorerViewModel::forEachLoaded(const TreeFileNodeList& nodes,
                                            const std::function<void(TreeFileNode&)>& visit) {
    for (const TreeFileNodePtr& node : nodes) {
        visit(*node);
        if (node->children())
            forEachLoaded(*node->children(), visit);
    }
}

// Doesn't look below a collapsed folder, so folders open inside it are forgotten on reload.
QSet<QString> FinderExplorerViewModel::expandedURLs(const TreeFileNodeList& nodes) {
    QSet<QString> urls;
    for (const TreeFileNodePtr& node : nodes) {
        if (!node->isDirectory() || !node->isExpanded())
            continue;
        urls.insert(node->url());
        if (node->children())
            urls.unite(expandedURLs(*node->children()));
    }
    return urls;
}

// Reopens folders from the top down, loading children just for those in the set. A folder that has
// since vanished from disk has no node and is passed over.
void FinderExplorerViewModel::restoreExpansion(const TreeFileNodeList& nodes, const QSet<QString>& expanded) {
    if (expanded.isEmpty())
        return;
    for (const TreeFileNodePtr& node : nodes) {
        if (!node->isDirectory() || !expanded.contains(node->url()))
            continue;
        if (!node->children())
            node->loadChildren();
        node->setIsExpanded(true);
        restoreExpansion(*node->children(), expanded);
    }
}

} // namespace kelvane
