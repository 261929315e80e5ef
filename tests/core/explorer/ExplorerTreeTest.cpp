/*
 * Checks the nodes behind the explorer list: what a node takes from its item, how folder sizes are
 * added up, and how sorting, expanding, reloading, searching and first focus shape the rows. The
 * tests write real files, open their folder with modelAt and inspect rootNodes or
 * visibleNodesList. Folder sizes arrive later, so tests that depend on them call waitForSizes
 * first. The counter facts.stats tells whether a step examined items again, and treeRevision how
 * often the tree announced a change.
 */
#include "ExplorerFixture.h"

#include <QFile>
#include <QSignalSpy>

#include <algorithm>

using namespace kelvane;
using namespace kelvane::test;

namespace {

using TreeTest = ExplorerFixture;

TEST_F(TreeTest, NodesTakeTheirFactsFromTheItem) {
    const QString f = dir("F");
    facts.setKind("png", "PNG image");
    file("F/shot.png", "12345");
    file("F/data.xyz");
    file("F/README");
    file("F/server.key", "secret");
    dir("F/Sub");
    dir("F/Tool.app/Contents");
    file("F/Tool.app/Contents/bin", "1234567");
    dir("F/Trip.photoslibrary");
    file("F/Trip.photoslibrary/db", "123");
    QFile::link(f + "/Sub", f + "/SubLink");
    auto model = modelAt(f);
    // Letting the totals finish first means that the counter covers the reload alone and that the
    // reloaded nodes can show folder sizes without another wait.
    waitForSizes();
    const int stats = facts.stats;
    model->loadRootNodes(false);
    // Eight is the number of items directly in F. The contents of Sub, Tool.app and
    // Trip.photoslibrary are not examined by a load.
    EXPECT_EQ(facts.stats - stats, 8); // one examination per listed item

    struct Expect {
        QString name;
        QString kind;
        bool isDirectory, isPackage, isApplication;
        qint64 size;
    };
    // Packages are not directories here, yet they carry the total of their contents: 7 bytes for
    // Tool.app and 3 for Trip.photoslibrary. The link is described as itself, not as the folder it
    // points to, so its size is the byte length of the target path.
    const QList<Expect> table{
        {"shot.png", "PNG image", false, false, false, 5},
        {"data.xyz", "XYZ Document", false, false, false, 1},
        {"README", "Document", false, false, false, 1},
        {"server.key", "KEY Document", false, false, false, 6}, // a file is never a package
        {"Sub", "Folder", true, false, false, 0},
        {"Tool.app", "Application", false, true, true, 7},
        {"Trip.photoslibrary", "PHOTOSLIBRARY Document", false, true, false, 3},
        {"SubLink", "Document", false, false, false, QFile::encodeName(f + "/Sub").size()},
    };
    // Stops here on a wrong count, since the loop below looks up the expected names and would not
    // notice an extra item.
    ASSERT_EQ(model->rootNodes().size(), table.size());
    for (const Expect& e : table) {
        SCOPED_TRACE(e.name.toStdString());
        const TreeFileNodePtr node = find(model->rootNodes(), e.name);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->kindDescription(), e.kind);
        EXPECT_EQ(node->isDirectory(), e.isDirectory);
        EXPECT_EQ(node->isPackage(), e.isPackage);
        EXPECT_EQ(node->isApplication(), e.isApplication);
        EXPECT_EQ(node->size(), e.size);
        EXPECT_FALSE(node->isCalculatingSize());
        EXPECT_EQ(node->renameDraft(), e.name);
        EXPECT_EQ(node->depth(), 0);
    }
    EXPECT_EQ(find(model->rootNodes(), "shot.png")->ext(), "png");
}

TEST_F(TreeTest, FolderSizesAreCappedSkipHiddenItemsAndPackageContentsAndStayCached) {
    const QString big = dir("Big");
    // Each file holds one byte, so a walk that stops at maxEntries files yields that same number
    // of bytes. The file count has to stay above that cap for the test to show it.
    for (int i = 0; i < 6000; ++i)
        writeFile(big + QStringLiteral("/f%1").arg(i), "z");
    const QString mixed = dir("Mixed");
    file("Mixed/a", "12");
    file("Mixed/.hidden", "123456789");
    file("Mixed/.cache/blob", "123456789");
    file("Mixed/inner/b", "123");
    file("Mixed/inner/Album.photoslibrary/huge", "123456789");
    file("Mixed/Album.photoslibrary/huge", "123456789");
    QFile::link(big, mixed + "/bigLink"); // counted as a link, never followed

    auto model = modelAt(root);
    waitForSizes();
    EXPECT_EQ(find(model->rootNodes(), "Big")->size(), FolderSizeWalk::maxEntries);
    const qint64 linkSize = QFile::encodeName(big).size();
    // 2 bytes from a, 3 from inner/b and the link's own length. The four 9-byte files sit under
    // hidden names or inside packages and add nothing, so a leak would show as an extra 9.
    EXPECT_EQ(find(model->rootNodes(), "Mixed")->size(), 2 + 3 + linkSize);

    // A new node for the same folder takes the cached total at once, even after a change.
    writeFile(big + "/extra", "more bytes");
    model->loadRootNodes(true);
    EXPECT_EQ(find(model->rootNodes(), "Big")->size(), FolderSizeWalk::maxEntries);
    // Checked straight after the load without waiting, which is what shows that the total was
    // taken from the cache.
    EXPECT_FALSE(find(model->rootNodes(), "Big")->isCalculatingSize());
}

TEST_F(TreeTest, SortKeepsFoldersFirstAndDescendingReversesTies) {
    const QString f = dir("Sort");
    // Five files of equal size tie with one another, and so do the two empty folders below. Their
    // order is what the reversal check is about.
    for (const char* name : {"b", "a", "d", "c", "e"})
        file(QStringLiteral("Sort/") + name, "same");
    file("Sort/big", "much larger");
    dir("Sort/zeta");
    dir("Sort/alpha");
    auto model = modelAt(f);
    waitForSizes();

    // Both directions sort the same listing.
    model->toggleSort(FileListSortColumn::size); // from Date Added: size, largest first
    EXPECT_FALSE(model->sortAscending());
    model->loadRootNodes(false);
    const QStringList descending = names(model->rootNodes());
    model->toggleSort(FileListSortColumn::size);
    EXPECT_TRUE(model->sortAscending());
    model->loadRootNodes(false);
    const QStringList ascending = names(model->rootNodes());

    EXPECT_EQ(ascending.last(), "big");
    // The two folders fill positions 0 and 1 even when sorting downwards, so the largest file
    // comes at 2.
    EXPECT_EQ(descending.at(2), "big");
    // Folders stay in front in both directions, so the two groups are reversed separately and then
    // joined; reversing the whole list would put the files first.
    QStringList folders = ascending.mid(0, 2), files = ascending.mid(2);
    std::reverse(folders.begin(), folders.end());
    std::reverse(files.begin(), files.end());
    EXPECT_EQ(descending, folders + files);
}

TEST_F(TreeTest, ToggleSortSetsEachColumnsDefaultAndRaisesTheRevisionOnce) {
    const QString f = dir("Names");
    for (const char* name : {"file10", "File2", "apple", "Banana", "file1"})
        file(QStringLiteral("Names/") + name);
    dir("Names/zoo");
    auto model = modelAt(f);
    QSignalSpy revisions(model.get(), &FinderExplorerViewModel::treeRevisionChanged);

    struct Step {
        FileListSortColumn column;
        bool ascending;
    };
    // Choosing another column sets that column's own direction: upwards for name and kind,
    // downwards for dates and size. Choosing the same column again flips it, as the second name
    // step and the second dateModified step do.
    const QList<Step> steps{
        {FileListSortColumn::name, true},          {FileListSortColumn::name, false},
        {FileListSortColumn::kind, true},          {FileListSortColumn::dateCreated, false},
        {FileListSortColumn::dateModified, false}, {FileListSortColumn::dateModified, true},
        {FileListSortColumn::size, false},
    };
    int revision = model->treeRevision();
    for (const Step& step : steps) {
        model->toggleSort(step.column);
        EXPECT_EQ(model->sortColumn(), step.column);
        EXPECT_EQ(model->sortAscending(), step.ascending);
        // Raised by exactly one for each step, even when a step changes both the column and the
        // direction.
        EXPECT_EQ(model->treeRevision(), ++revision);
    }
    EXPECT_EQ(revisions.count(), steps.size());

    // Coming from size, name starts upwards again. The folder zoo leads, case is ignored and
    // digits compare as numbers, so File2 comes before file10.
    model->toggleSort(FileListSortColumn::name);
    EXPECT_EQ(names(model->rootNodes()), (QStringList{"zoo", "apple", "Banana", "file1", "File2", "file10"}));
}

TEST_F(TreeTest, ReloadKeepsExpandedFoldersByPath) {
    const QString f = dir("Tree");
    file("Tree/Outer/Inner/deep.txt");
    file("Tree/Outer/small.txt", "1");
    file("Tree/Outer/large.txt", "1234567890");
    file("Tree/Closed/Nested/n.txt");
    auto model = modelAt(f);
    // Size puts the largest first, so large.txt with 10 bytes would come ahead of added.txt if the
    // children followed this order.
    model->toggleSort(FileListSortColumn::size);

    TreeFileNodePtr outer = find(model->rootNodes(), "Outer");
    outer->toggleExpanded();
    find(*outer->children(), "Inner")->toggleExpanded();
    TreeFileNodePtr closed = find(model->rootNodes(), "Closed");
    closed->toggleExpanded();
    find(*closed->children(), "Nested")->toggleExpanded();
    closed->toggleExpanded();                    // collapsed again, with Nested expanded inside
    EXPECT_TRUE(closed->children().has_value()); // collapsing keeps the children

    file("Tree/Outer/added.txt");
    model->loadRootNodes(true);
    // A load builds new nodes, so outer and closed must be looked up again; the old pointers
    // belong to the earlier tree.
    outer = find(model->rootNodes(), "Outer");
    ASSERT_TRUE(outer->isExpanded());
    // Listed again in the fixed order, not by size.
    EXPECT_EQ(names(*outer->children()), (QStringList{"Inner", "added.txt", "large.txt", "small.txt"}));
    EXPECT_TRUE(find(*outer->children(), "Inner")->isExpanded());
    closed = find(model->rootNodes(), "Closed");
    EXPECT_FALSE(closed->isExpanded());
    // A folder that was collapsed comes back unlisted, so the expanded Nested inside it is not
    // restored either.
    EXPECT_FALSE(closed->children().has_value());

    // With false the load forgets which folders were open.
    model->loadRootNodes(false);
    EXPECT_FALSE(find(model->rootNodes(), "Outer")->isExpanded());
}

TEST_F(TreeTest, ExpandingAListedFolderDoesNotListItAgain) {
    const QString f = dir("Lazy");
    file("Lazy/Sub/a.txt");
    auto model = modelAt(f);
    TreeFileNodePtr sub = find(model->rootNodes(), "Sub");
    // No value means not listed yet, which differs from an empty list for a folder without items.
    EXPECT_FALSE(sub->children().has_value());
    const int revision = model->treeRevision();
    sub->toggleExpanded();
    EXPECT_EQ(model->treeRevision(), revision + 1);
    ASSERT_EQ(sub->children()->size(), 1);
    EXPECT_EQ(sub->children()->first()->depth(), 1);
    sub->toggleExpanded();
    const int stats = facts.stats;
    // Added while Sub is collapsed. The kept listing still has one child after expanding, and no
    // item is examined again.
    file("Lazy/Sub/b.txt");
    sub->toggleExpanded();
    EXPECT_EQ(facts.stats, stats);
    EXPECT_EQ(sub->children()->size(), 1);
}

TEST_F(TreeTest, SearchHidesRowsAtEveryVisibleLevelAndALoadKeepsEveryItem) {
    const QString f = dir("Search");
    file("Search/Report.PDF");
    file("Search/notes.txt");
    file("Search/Archive/old-report.txt");
    file("Search/Archive/other.txt");
    auto model = modelAt(f);
    find(model->rootNodes(), "Archive")->toggleExpanded();
    // Three items at the top and the two inside the expanded Archive.
    EXPECT_EQ(model->visibleNodesList().size(), 5);

    const int listed = facts.stats;
    model->setSearchText("report");
    // Without a reload the rows are filtered at once, inside the unmatched expanded folder too.
    EXPECT_EQ(names(model->visibleNodesList()), (QStringList{"old-report.txt", "Report.PDF"}));
    // Covers the top level alone: Archive itself does not match, and its matching child is not
    // lifted up into this list.
    EXPECT_EQ(names(model->shownRootNodes()), QStringList{"Report.PDF"});
    EXPECT_EQ(facts.stats, listed);
    model->setGroupBy(FileGroupKey::kind);
    // With grouping on, the rows come from the top level, so old-report.txt inside Archive drops
    // out.
    EXPECT_EQ(names(model->visibleNodesList()), QStringList{"Report.PDF"});
    model->setGroupBy(FileGroupKey::none);

    // A reload while searching keeps every item, so clearing the search shows them all.
    model->loadRootNodes(true);
    EXPECT_EQ(model->rootNodes().size(), 3);
    EXPECT_EQ(names(model->visibleNodesList()), (QStringList{"old-report.txt", "Report.PDF"}));
    model->setSearchText("");
    EXPECT_EQ(model->visibleNodesList().size(), 5);
}

TEST_F(TreeTest, ALoadFocusesTheFirstRowOnlyWhenNothingIsFocused) {
    const QString empty = dir("Empty");
    const QString full = dir("Full");
    file("Full/b.txt");
    file("Full/a.txt");
    auto model = modelAt(empty);
    EXPECT_TRUE(model->focusedURL().isEmpty());
    EXPECT_TRUE(model->selectedNodeURLs().isEmpty());

    // Sorting by name makes a.txt the first row although b.txt was written first.
    model->toggleSort(FileListSortColumn::name);
    model->navigateTo(full, true);
    EXPECT_EQ(model->focusedURL(), full + "/a.txt");
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{full + "/a.txt"});

    model->navigateTo(empty, true); // focus and selection stay, even on an item not listed
    EXPECT_EQ(model->focusedURL(), full + "/a.txt");
    // A folder that does not exist gives an empty listing and leaves the selection alone, just as
    // an empty folder does.
    model->navigateTo(root + "/Missing", true);
    EXPECT_TRUE(model->rootNodes().isEmpty());
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{full + "/a.txt"});
}

} // namespace
