#pragma once

#include "core/explorer/tree/FileListSortColumn.h"
#include "core/explorer/tree/TreeFileNode.h"

namespace kelvane {

// The explorer's orders of one level of nodes. Folders always come first.
namespace NodeOrdering {

// By the column's key. Stable: ascending keeps the given order among equal keys; descending is
// the exact reverse of ascending within the folders and within the other items.
void sort(TreeFileNodeList& nodes, FileListSortColumn column, bool ascending);

// Folders first, then by name ascending: the fixed order of freshly listed children.
void sortFoldersFirstByName(TreeFileNodeList& nodes);

// The order of names as the desktop shows them: case-insensitive, numbers compared by value.
int compareNames(const QString& a, const QString& b);

} // namespace NodeOrdering
} // namespace kelvane
