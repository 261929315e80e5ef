#pragma once

#include "core/explorer/tree/FileGrouping.h"
#include "core/explorer/tree/TreeFileNode.h"

#include <QList>
#include <QString>

namespace kelvane {

// One row of the explorer's list as drawn: a group section's header or an item. Stripes count
// from 0 within the flat run, or within each section.
struct ListDisplayRow {
    enum class Kind { sectionHeader, node };
    Kind kind = Kind::node;
    TreeFileNodePtr node;  // items only
    int section = -1;      // index into the sections; -1 when ungrouped
    bool isEven = true;    // items only: position within its run is even
};

// The list's rows and the empty striped positions after them.
struct ListDisplay {
    static constexpr int kMinimumPositions = 24;

    QList<ListDisplayRow> rows;
    QList<FileGroupSection> sections; // empty when ungrouped
    int fillerCount = 0;

    // Flat when `sections` is empty, else one header and the section's items per section. The
    // fillers pad the number of visible items (not of drawn rows) up to 24.
    static ListDisplay build(const TreeFileNodeList& visible, const QList<FileGroupSection>& sections);
};

} // namespace kelvane
