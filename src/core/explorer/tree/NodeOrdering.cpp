/*
 * Sorts one level of nodes by a key computed once per node, with folders ahead of other items in
 * both directions. sort() maps the column to a text or number key, and both paths meet in
 * sortByKey(), which does the ordering. Text keys and compareNames() share one collator per
 * thread, so the two agree on how names compare.
 */
#include "core/explorer/tree/NodeOrdering.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <vector>

namespace kelvane::NodeOrdering {

namespace {

QCollator& standardCollator() {
    // One collator per thread, because a QCollator must not be used from several threads at once.
    // The locale is read when a thread first needs it, so a default locale changed later does not
    // reach that thread's collator.
    thread_local QCollator collator = [] {
        // The C locale collates by code point, ignoring every option: use the root order there.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c{locale};
        // Digits compare by value, so "file2" comes before "file10".
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

template <typename Key, typename KeyOf, typename Less>
void sortByKey(TreeFileNodeList& nodes, bool ascending, KeyOf keyOf, Less less) {
    struct Entry {
        bool isDirectory;
        Key key;
        TreeFileNodePtr node;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(nodes.size()));
    // Nodes must not be null. The key is taken before the pointer is moved out, and from here
    // until the last loop the list holds only emptied pointers.
    for (TreeFileNodePtr& node : nodes) {
        const bool isDirectory = node->isDirectory();
        Key key = keyOf(*node);
        entries.push_back(Entry{isDirectory, std::move(key), std::move(node)});
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return less(a.key, b.key);
    });
    // Reversing the two blocks separately keeps folders first and also reverses items with equal
    // keys, which a flipped comparison in a stable sort would not do. Folders A, B and files x
    // (5), y (5), z (7) become B, A, z, y, x.
    if (!ascending) {
        // With folders only, this is the end and the second reverse does nothing.
        const auto firstFile =
            std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.isDirectory; });
        std::reverse(entries.begin(), firstFile);
        std::reverse(firstFile, entries.end());
    }
    for (qsizetype i = 0; i < nodes.size(); ++i)
        nodes[i] = std::move(entries[static_cast<size_t>(i)].node);
}

// Collation keys are made once per distinct text: kinds repeat across thousands of rows.
void sortByText(TreeFileNodeList& nodes, bool ascending, const QString& (TreeFileNode::*text)() const) {
    QCollator& collator = standardCollator();
    // Lives for one sort only. The shared pointers let rows with the same text share a key, and
    // copying an entry's key stays cheap.
    QHash<QString, std::shared_ptr<QCollatorSortKey>> keys;
    sortByKey<std::shared_ptr<QCollatorSortKey>>(
        nodes, ascending,
        [&](const TreeFileNode& node) {
            const QString& value = (node.*text)();
            auto it = keys.find(value);
            if (it == keys.end())
                it = keys.insert(value, std::make_shared<QCollatorSortKey>(collator.sortKey(value)));
            return *it;
        },
        [](const std::shared_ptr<QCollatorSortKey>& a, const std::shared_ptr<QCollatorSortKey>& b) {
            return a->compare(*b) < 0;
        });
}

void sortByNumber(TreeFileNodeList& nodes, bool ascending, qint64 (*number)(const TreeFileNode&)) {
    // The function pointer takes only lambdas without captures, so a number must come from the
    // node alone.
    sortByKey<qint64>(nodes, ascending, number, std::less<qint64>());
}

} // namespace

void sort(TreeFileNodeList& nodes, FileListSortColumn column, bool ascending) {
    switch (column) {
    case FileListSortColumn::name:
        sortByText(nodes, ascending, &TreeFileNode::name);
        break;
    case FileListSortColumn::kind:
        sortByText(nodes, ascending, &TreeFileNode::kindDescription);
        break;
    case FileListSortColumn::size:
        sortByNumber(nodes, ascending, [](const TreeFileNode& n) { return n.size(); });
        break;
    case FileListSortColumn::dateModified:
        // Dates are compared as milliseconds since the epoch, so ascending puts the oldest first.
        sortByNumber(nodes, ascending,
                     [](const TreeFileNode& n) { return n.modificationDate().toMSecsSinceEpoch(); });
        break;
    case FileListSortColumn::dateCreated:
        sortByNumber(nodes, ascending,
                     [](const TreeFileNode& n) { return n.creationDate().toMSecsSinceEpoch(); });
        break;
    }
}

void sortFoldersFirstByName(TreeFileNodeList& nodes) {
    sort(nodes, FileListSortColumn::name, true);
}

// Negative, zero or positive, as usual for comparisons. Zero means equal in sort order, not
// identical text, because case is ignored, so it must not decide whether two names are the same
// file.
int compareNames(const QString& a, const QString& b) {
    return standardCollator().compare(a, b);
}

} // namespace kelvane::NodeOrdering
