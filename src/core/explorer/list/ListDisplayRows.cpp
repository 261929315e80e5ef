/*
 * Flattens the explorer's items, grouped or not, into the rows the list draws, and counts the
 * empty positions after them.
 */
#include "core/explorer/list/ListDisplayRows.h"

#include <algorithm>

namespace kelvane {

ListDisplay ListDisplay::build(const TreeFileNodeList& visible, const QList<FileGroupSection>& sections) {
    ListDisplay display;
    display.sections = sections;
    // With sections, the items come from them alone; `visible` then serves only for the filler
    // count.
    if (sections.isEmpty()) {
        display.rows.reserve(visible.size());
        for (qsizetype i = 0; i < visible.size(); ++i)
            display.rows.append({ListDisplayRow::Kind::node, visible[i], -1, i % 2 == 0});
    } else {
        for (int s = 0; s < sections.size(); ++s) {
            display.rows.append({ListDisplayRow::Kind::sectionHeader, nullptr, s, true});
            const TreeFileNodeList& nodes = sections[s].nodes;
            for (qsizetype i = 0; i < nodes.size(); ++i)
                display.rows.append({ListDisplayRow::Kind::node, nodes[i], s, i % 2 == 0});
        }
    }
    // 10 visible items give 14 fillers; from 24 on there are none.
    display.fillerCount = std::max(0, kMinimumPositions - static_cast<int>(visible.size()));
    return display;
}

} // namespace kelvane
