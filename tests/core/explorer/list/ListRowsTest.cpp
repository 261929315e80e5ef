/*
 * Covers what lies between the model's nodes and the rows on screen: how clicks change the
 * selection, how icons are laid out, how rows are grouped, striped and padded, and which texts a
 * cell offers. The click, drag and layout functions take their whole state as arguments, so their
 * tests use made-up paths and touch no files. The ListRows tests build a real folder, load a model
 * from it and pass its visible nodes on to ListDisplay or the cell functions.
 */
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/list/IconGridLayout.h"
#include "core/explorer/list/ListDisplayRows.h"
#include "core/explorer/list/RowCells.h"
#include "core/explorer/list/RowClick.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

QStringList paths(const QStringList& names) {
    QStringList result;
    for (const QString& name : names)
        result << "/f/" + name;
    return result;
}

QSet<QString> set(const QStringList& names) {
    // Kept in a variable because both iterators must come from the same list; two calls to paths
    // would give iterators into different ones.
    const QStringList p = paths(names);
    return QSet<QString>(p.begin(), p.end());
}

} // namespace

// A click state holds the selected paths, then the anchor a shift range starts from, then the row
// clicked last. The modifiers are shift, then command.
TEST(RowClick, ClicksShiftAndCommand) {
    const QStringList visible = paths({"a", "b", "c", "d", "e"});
    struct Case {
        const char* what;
        ClickState before;
        QString row;
        bool renaming;
        ClickModifiers modifiers;
        ClickState after;
    };
    const QString a = "/f/a", b = "/f/b", c = "/f/c", d = "/f/d", e = "/f/e";
    // Shift selects from the anchor to the clicked row and moves only the last value. It needs an
    // anchor that is still visible: a hidden one makes the click a plain one, and with none at all
    // command decides between toggling and selecting alone. A command click moves the anchor to
    // its row even when it has just deselected that row.
    const QList<Case> cases{
        {"plain click selects alone and anchors", {set({"a", "b"}), a, a}, c, false, {}, {set({"c"}), c, c}},
        {"renaming row is inert", {set({"a"}), a, a}, c, true, {}, {set({"a"}), a, a}},
        {"shift range downwards keeps the anchor", {set({"b"}), b, b}, d, false, {true, false},
         {set({"b", "c", "d"}), b, d}},
        {"shift range upwards keeps the anchor", {set({"d"}), d, d}, b, false, {true, false},
         {set({"b", "c", "d"}), d, b}},
        {"shift ignores command", {set({"d"}), d, d}, e, false, {true, true}, {set({"d", "e"}), d, e}},
        {"shift with a hidden anchor selects alone", {set({"x"}), "/f/x", "/f/x"}, c, false, {true, false},
         {set({"c"}), c, c}},
        {"shift without an anchor is a plain click", {{}, QString(), QString()}, c, false, {true, false},
         {set({"c"}), c, c}},
        {"shift and command without an anchor toggles", {set({"a"}), QString(), a}, c, false, {true, true},
         {set({"a", "c"}), c, c}},
        {"command adds", {set({"a"}), a, a}, c, false, {false, true}, {set({"a", "c"}), c, c}},
        {"command removes", {set({"a", "c"}), a, a}, c, false, {false, true}, {set({"a"}), c, c}},
        {"command on the only selected row empties the selection", {set({"c"}), c, c}, c, false, {false, true},
         {{}, c, c}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(applyClick(visible, k.before, k.row, k.renaming, k.modifiers), k.after) << k.what;

    // A second shift-click grows or shrinks the range from the same anchor.
    ClickState state{set({"b"}), b, b};
    // The range is rebuilt from the anchor b each time instead of being added to the selection: b
    // to e, then b to c, which drops d and e, then a to b on the other side, which drops c.
    state = applyClick(visible, state, e, false, {true, false});
    state = applyClick(visible, state, c, false, {true, false});
    EXPECT_EQ(state, (ClickState{set({"b", "c"}), b, c}));
    state = applyClick(visible, state, a, false, {true, false});
    EXPECT_EQ(state, (ClickState{set({"a", "b"}), b, a}));
}

TEST(RowClick, IconTilesSelectAloneAndDragsTrackTheSelectionOnlyWhenDraggedFromIt) {
    const ClickState before{set({"a", "b"}), "/f/a", "/f/a"};
    // Unlike a plain click on a list row, a click on an icon leaves the anchor where it was and
    // changes only the selection and the last value.
    EXPECT_EQ(applyIconClick(before, "/f/c", false), (ClickState{set({"c"}), "/f/a", "/f/c"}));
    EXPECT_EQ(applyIconClick(before, "/f/c", true), before);

    // Only the selected rows that are shown go, in display order; an unselected row goes alone.
    const QStringList shown = paths({"c", "b", "a"});
    EXPECT_EQ(dragTrackingSet(shown, set({"a", "b"}), "/f/c"), QStringList{"/f/c"});
    // The order comes from the shown rows, here c, b, a, because the selection is a set and has no
    // order of its own.
    EXPECT_EQ(dragTrackingSet(shown, set({"a", "b"}), "/f/b"), paths({"b", "a"}));
    // Selected paths that aren't among the shown rows, here a and hidden, are left out of the
    // drag.
    EXPECT_EQ(dragTrackingSet(paths({"b", "c"}), set({"a", "b", "hidden"}), "/f/b"), paths({"b"}));
    EXPECT_EQ(dragTrackingSet(shown, {}, "/f/a"), QStringList{"/f/a"});
}

// 40 of the width is margin and 16 separates the columns. As many columns of at least 90 are used
// as fit, then they share the space up to 120 each. With 1000 available, nine need 9 * 90 + 8 * 16
// = 938 and a tenth would need 1044, so the nine share 1000 - 128 and get about 96.9 each.
TEST(IconGridLayout, AdaptiveColumnsOf90To120) {
    struct Case {
        double width;
        int columns;
        double columnWidth;
    };
    const QList<Case> cases{
        {40, 1, 90},                       // nothing left: one column at the minimum
        {170, 1, 120},                     // 130 available: one column, capped at 120
        {40 + 196, 2, 90},                 // exactly two at 90
        {40 + 300, 2, 120},                // capped: the leftover stays free
        {40 + 1000, 9, (1000 - 128) / 9.0}, // nine sharing the width
    };
    for (const Case& c : cases) {
        const IconGridLayout layout = IconGridLayout::forWidth(c.width);
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(layout.columnWidth, c.columnWidth) << c.width;
    }
}

TEST(RowCells, FileSizeTexts) {
    // Units step by 1000, not 1024. Kilobytes are shown whole, megabytes here with one decimal and
    // gigabytes with two, so 12400 is "12 KB" and 1250000000 is "1.25 GB". Zero and one have
    // wordings of their own.
    const QList<std::pair<qint64, QString>> cases{
        {0, "Zero bytes"},   {1, "1 byte"},       {532, "532 bytes"},     {999, "999 bytes"},
        {1000, "1 KB"},      {12400, "12 KB"},    {999499, "999 KB"},     {3400000, "3.4 MB"},
        {1250000000, "1.25 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(fileSizeText(bytes), text) << bytes;
}

class ListRows : public ExplorerFixture {};

TEST_F(ListRows, FillersPadTheVisibleItemsTo24PositionsAlsoWhenGrouped) {
    // 24 is the boundary where no filler is needed any more, and 30 checks that the count doesn't
    // go negative.
    for (int count : {0, 10, 24, 30}) {
        const QString folder = dir(QStringLiteral("n%1").arg(count));
        // Alternating first letters give two groups once the rows are grouped by name.
        for (int i = 0; i < count; ++i)
            writeFile(folder + QStringLiteral("/%1%2.txt").arg(i % 2 ? "a" : "b").arg(i));
        auto model = modelAt(folder);
        const TreeFileNodeList visible = model->visibleNodesList();
        const ListDisplay flat = ListDisplay::build(visible, {});
        EXPECT_EQ(flat.rows.size(), count);
        EXPECT_EQ(flat.fillerCount, std::max(0, 24 - count)) << count;

        model->setGroupBy(FileGroupKey::name);
        const ListDisplay grouped = ListDisplay::build(visible, model->groupedSections(visible));
        // Section headers are rows but don't count towards the 24: ten files in two groups make 12
        // rows and still need 14 fillers.
        EXPECT_EQ(grouped.fillerCount, std::max(0, 24 - count)) << count;
        EXPECT_EQ(grouped.rows.size(), count + grouped.sections.size());
    }
}

TEST_F(ListRows, StripesRestartInEverySection) {
    const QString folder = dir("stripes");
    for (const char* name : {"a1", "a2", "a3", "b1", "b2"})
        writeFile(folder + "/" + QString::fromLatin1(name));
    auto model = modelAt(folder);
    model->setGroupBy(FileGroupKey::name);
    const TreeFileNodeList visible = model->visibleNodesList();
    const ListDisplay display = ListDisplay::build(visible, model->groupedSections(visible));
    QStringList shape;
    for (const ListDisplayRow& row : display.rows) {
        // Headers carry no stripe; their section value is an index into display.sections, where
        // the title is kept.
        if (row.kind == ListDisplayRow::Kind::sectionHeader)
            shape << "[" + display.sections[row.section].title + "]";
        else
            shape << (row.isEven ? "even" : "odd");
    }
    EXPECT_EQ(shape, (QStringList{"[A]", "even", "odd", "even", "[B]", "even", "odd"}));

    const ListDisplay flat = ListDisplay::build(visible, {});
    // Without sections the stripes follow the row index. b1 at index 3 is odd here, while it was
    // even as the first row of its group.
    EXPECT_TRUE(flat.rows[4].isEven);
    EXPECT_FALSE(flat.rows[3].isEven);
}

TEST_F(ListRows, CellChoiceByColumnId) {
    const QString photo = file("photo.png", "not really a png");
    const QDateTime used(QDate(2026, 11, 10), QTime(9, 5));
    // The recent date, the tags and the kind go into the fixture's fakes before the first cell is
    // read, since the cache keeps what it finds then.
    recentFiles.dates.insert(photo, used);
    tags.tags.insert(photo, {"Red", "Work"});
    facts.setKind("png", "PNG image");
    auto model = modelAt(root);
    const TreeFileNodePtr node = find(model->rootNodes(), "photo.png");
    ASSERT_TRUE(node);
    RowFactsCache cache(model->grouping());

    EXPECT_EQ(cellCandidates("Name", *node, *model, cache), QStringList{"photo.png"});
    EXPECT_EQ(cellCandidates("Size", *node, *model, cache), QStringList{"16 bytes"});
    // Several candidates run from the longest wording to shorter ones, so that a narrow column can
    // still show something fitting.
    EXPECT_EQ(cellCandidates("Kind", *node, *model, cache), (QStringList{"PNG Image", "PNG", "PNG"}));
    EXPECT_EQ(cellCandidates("Tags", *node, *model, cache), QStringList{"Red, Work"});
    EXPECT_EQ(cellCandidates("Dimensions", *node, *model, cache), QStringList{""}); // unreadable image
    EXPECT_EQ(cellCandidates("Date Last Opened", *node, *model, cache), model->dateCandidates(used));
    EXPECT_EQ(cellCandidates("Date Created", *node, *model, cache), model->dateCandidates(node->creationDate()));
    // "Date Added" and ids that aren't known all show the modification date, matching the fallback
    // in ListColumns.
    for (const char* id : {"Date Added", "Stale", "name"})
        EXPECT_EQ(cellCandidates(id, *node, *model, cache), model->dateCandidates(node->modificationDate())) << id;
    // Only some kinds choose among candidates by width; tags always have the one joined text.
    EXPECT_TRUE(cellFitsByWidth(ListCellKind::kind));
    EXPECT_TRUE(cellFitsByWidth(ListCellKind::lastOpened));
    EXPECT_FALSE(cellFitsByWidth(ListCellKind::tags));

    // Facts are read once per node: a change on disk shows after the next load.
    tags.tags.insert(photo, {"Blue"});
    recentFiles.dates.remove(photo);
    EXPECT_EQ(cellCandidates("Tags", *node, *model, cache), QStringList{"Red, Work"});
    EXPECT_EQ(cellCandidates("Date Last Opened", *node, *model, cache), model->dateCandidates(used));
    // Reloading replaces the nodes, so the same cache has no facts for the new one and reads them
    // again. The node has to be looked up anew for that.
    model->loadRootNodes(true);
    const TreeFileNodePtr reloaded = find(model->rootNodes(), "photo.png");
    EXPECT_EQ(cellCandidates("Tags", *reloaded, *model, cache), QStringList{"Blue"});
    // With its entry removed, the file has no last opened date, and the cell says so in words
    // instead of staying blank.
    EXPECT_EQ(cellCandidates("Date Last Opened", *reloaded, *model, cache), QStringList{"Never"});
}

TEST(RowCells, CalculatingOnlyForAFolderWhoseUnknownSumRuns) {
    // The arguments are whether the row is a folder, the size known so far and whether a sum is
    // running. A size of 0 alone can't tell "unknown" from "empty", which is why the third one is
    // needed.
    EXPECT_TRUE(showsCalculating(true, 0, true));
    EXPECT_FALSE(showsCalculating(true, 0, false));  // a known sum of 0
    EXPECT_FALSE(showsCalculating(true, 10, true));  // a cached size while summing again
    EXPECT_FALSE(showsCalculating(false, 0, true));  // files never
}

TEST_F(ListRows, FolderSizesShowOnceSummed) {
    const QString folder = dir("Big");
    writeFile(folder + "/inside.bin", QByteArray(1200, 'x'));
    auto model = modelAt(root);
    const TreeFileNodePtr node = find(model->rootNodes(), "Big");
    ASSERT_TRUE(node);
    RowFactsCache cache(model->grouping());
    // Folder sums are worked out in the background, so without this wait the row could still count
    // as calculating.
    waitForSizes();
    EXPECT_FALSE(showsCalculating(*node));
    // The 1200 bytes inside the folder are rounded to whole kilobytes.
    EXPECT_EQ(cellCandidates("Size", *node, *model, cache), QStringList{"1 KB"});

    const QString empty = dir("Empty");
    // The model was loaded before Empty existed, so it needs a reload, and then another wait for
    // the new folder's sum.
    model->loadRootNodes(true);
    waitForSizes();
    const TreeFileNodePtr emptyNode = find(model->rootNodes(), "Empty");
    EXPECT_EQ(cellCandidates("Size", *emptyNode, *model, cache), QStringList{"Zero bytes"}); // a known 0
    Q_UNUSED(empty);
}
