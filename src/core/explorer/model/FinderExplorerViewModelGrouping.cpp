// Grouping of the explorer's rows into sections.
#include "core/explorer/model/FinderExplorerViewModel.h"

#include "platform/Clock.h"

#include <algorithm>
#include <numeric>

namespace kelvane {

// Collects rows into titled sections, then orders the sections by rank and, on a tie, by title.
// Rows keep their incoming order within a section, and a node with several labels appears in
// several sections. Without grouping, one untitled section holds everything.
QList<FileGroupSection> FinderExplorerViewModel::groupedSections(const TreeFileNodeList& nodes) const {
    if (m_groupBy == FileGroupKey::none)
        return {FileGroupSection{QString(), nodes}};

    // One day boundary for every row of the call.
    const QDateTime now = m_deps.clock->now();
    const FileGrouping labels(m_deps);
    QList<FileGroupSection> sections;
    QList<double> ranks;
    QHash<QString, qsizetype> indexByTitle;
    for (const TreeFileNodePtr& node : nodes) {
        for (const GroupLabel& label : labels.labels(m_groupBy, *node, now)) {
            auto it = indexByTitle.constFind(label.title);
            // The first label seen with a title creates its section and sets its rank; later
            // labels with that title just add rows. ranks and sections must grow together, as both
            // share one index.
            if (it == indexByTitle.constEnd()) {
                it = indexByTitle.insert(label.title, sections.size());
                sections.append(FileGroupSection{label.title, {}});
                ranks.append(label.rank);
            }
            sections[*it].nodes.append(node);
        }
    }
    // Indices are sorted instead of sections, so ranks stay matched: ranks 2, 0, 1 give the order
    // 1, 2, 0.
    QList<qsizetype> order(sections.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (ranks[a] != ranks[b])
            return ranks[a] < ranks[b];
        return sections[a].title < sections[b].title;
    });
    QList<FileGroupSection> ordered;
    ordered.reserve(sections.size());
    for (qsizetype i : order)
        ordered.append(std::move(sections[i]));
    return ordered;
}

FinderExplorerViewModel::GroupSelectionState
FinderExplorerViewModel::selectionState(const TreeFileNodeList& nodes) const {
    const auto selected = std::count_if(nodes.begin(), nodes.end(), [&](const TreeFileNodePtr& node) {
        return m_selectedNodeURLs.contains(node->url());
    });
    // Checked first, so an empty section reports none and not all.
    if (selected == 0)
        return GroupSelectionState::none;
    return selected == nodes.size() ? GroupSelectionState::all : GroupSelectionState::some;
}

} // namespace kelvane
