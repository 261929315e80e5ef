/*
 * Checks the rules of the list view's columns: which are shown and in what order, how wide they
 * may be, and which text, sort and cell each id stands for. The order is a plain list of string
 * ids that toggled and moved take and return as new values, while widths are stored in the
 * settings by id. An id the table doesn't know is treated as the date column throughout. The last
 * tests cover column dates and the tables and actions behind the toolbar.
 */
#include "core/explorer/columns/ColumnAutoFit.h"
#include "core/explorer/columns/ListColumns.h"
#include "core/explorer/toolbar/ExplorerItems.h"
#include "core/settings/L10n.h"
#include "core/explorer/ExplorerFixture.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {
// These are ids, not titles: "Date Added" is the id of the column whose header reads "Date
// Modified".
const QStringList kDefaultOrder{"Name", "Size", "Kind", "Date Added"};
} // namespace

// Toggling removes an id that is present and appends one that is absent. The last remaining column
// stays whatever its id is, since the list would otherwise have no columns.
TEST(ListColumns, ToggleAppendsRemovesAndKeepsTheSoleColumn) {
    struct Case {
        QStringList order;
        QString id;
        QStringList expected;
    };
    const QList<Case> cases{
        {kDefaultOrder, "Tags", {"Name", "Size", "Kind", "Date Added", "Tags"}},
        {kDefaultOrder, "Size", {"Name", "Kind", "Date Added"}},
        {{"Name"}, "Name", {"Name"}},
        {{"Kind"}, "Kind", {"Kind"}},
        // Hidden and shown again: back at the end, not at its former place.
        {ListColumns::toggled(kDefaultOrder, "Size"), "Size", {"Name", "Kind", "Date Added", "Size"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListColumns::toggled(c.order, c.id), c.expected) << c.id.toStdString();
}

TEST(ListColumns, TheHeaderMenuTogglesSevenColumnsAndNeverName) {
    const QList<HeaderMenuEntry>& menu = ListColumns::headerMenu();
    ASSERT_EQ(menu.size(), 13);
    QStringList toggled;
    for (const HeaderMenuEntry& entry : menu) {
        // Entries with an empty column don't toggle anything, so of the 13 entries only seven are
        // collected, in menu order.
        if (!entry.column.isEmpty())
            toggled << entry.column;
    }
    EXPECT_EQ(toggled, (QStringList{"Date Added", "Date Created", "Date Last Opened", "Size", "Kind", "Tags",
                                    "Dimensions"}));
    EXPECT_EQ(menu.at(0).title, "Date Modified");
    EXPECT_TRUE(menu.at(11).dividerBefore);
    EXPECT_EQ(menu.at(11).title, "Dimensions");
}

// The dragged id is taken out and put in at the index the target had before. Name dragged from 0
// onto Kind at 2 leaves Size, Kind, Date Added and goes in at 2, right after Kind. Dragged
// leftwards, Date Added from 3 onto Size at 1 lands before Size. No value means there is nothing
// to move: both ids are the same, or one isn't in the order.
TEST(ListColumns, MoveTakesTheTargetsPlace) {
    struct Case {
        QString dragged;
        QString target;
        std::optional<QStringList> expected;
    };
    const QList<Case> cases{
        {"Name", "Kind", QStringList{"Size", "Kind", "Name", "Date Added"}},
        {"Date Added", "Size", QStringList{"Name", "Date Added", "Size", "Kind"}},
        {"Kind", "Kind", std::nullopt},
        {"Tags", "Size", std::nullopt}, // stale: no longer in the order
        {"", "Size", std::nullopt},
        {"Size", "Tags", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListColumns::moved(kDefaultOrder, c.dragged, c.target), c.expected) << c.dragged.toStdString();

    // Two enters in one drag give two moves.
    QStringList order = kDefaultOrder;
    // The result may be dereferenced because both ids are in the order and differ. The first move
    // gives Size, Name, Kind, Date Added, and the second starts from that.
    order = *ListColumns::moved(order, "Name", "Size");
    order = *ListColumns::moved(order, "Name", "Kind");
    EXPECT_EQ(order, (QStringList{"Size", "Kind", "Name", "Date Added"}));
}

TEST(ListColumns, TableSortsLimitsAndTheCatchAll) {
    struct Case {
        QString id;
        QString header;
        std::optional<FileListSortColumn> sort;
        double min;
        double max;
        ListCellKind cell;
    };
    // Columns without a sort value can be shown but not sorted by. The last two rows reach the
    // date column as a fallback, and "name" shows that ids are case-sensitive.
    const QList<Case> cases{
        {"Name", "Name", FileListSortColumn::name, 140, 1200, ListCellKind::name},
        {"Size", "Size", FileListSortColumn::size, 50, 600, ListCellKind::size},
        {"Kind", "Kind", FileListSortColumn::kind, 44, 600, ListCellKind::kind},
        {"Date Created", "Date Created", FileListSortColumn::dateCreated, 52, 600, ListCellKind::dateCreated},
        {"Date Added", "Date Modified", FileListSortColumn::dateModified, 52, 600, ListCellKind::dateModified},
        {"Date Last Opened", "Date Last Opened", std::nullopt, 52, 600, ListCellKind::lastOpened},
        {"Tags", "Tags", std::nullopt, 52, 600, ListCellKind::tags},
        {"Dimensions", "Dimensions", std::nullopt, 52, 600, ListCellKind::dimensions},
        {"Whatever", "Date Modified", FileListSortColumn::dateModified, 52, 600, ListCellKind::dateModified},
        {"name", "Date Modified", FileListSortColumn::dateModified, 52, 600, ListCellKind::dateModified},
    };
    for (const Case& c : cases) {
        const ListColumnSpec spec = ListColumns::spec(c.id);
        EXPECT_EQ(spec.headerText, c.header) << c.id.toStdString();
        EXPECT_EQ(spec.sortColumn, c.sort) << c.id.toStdString();
        // Widths far outside the range bring out both limits through the same clamp the view
        // relies on.
        EXPECT_EQ(ListColumns::clampWidth(-1000, spec.minWidth, spec.maxWidth), c.min) << c.id.toStdString();
        EXPECT_EQ(ListColumns::clampWidth(5000, spec.minWidth, spec.maxWidth), c.max) << c.id.toStdString();
        EXPECT_EQ(ListColumns::cellKind(c.id), c.cell) << c.id.toStdString();
    }
    EXPECT_EQ(ListColumns::clampWidth(100, 300, 200), 300); // min above max gives min
}

TEST(ListColumns, AResizeDragFollowsThePointerFromItsStart) {
    ColumnResizeDrag drag(260, 140, 1200);
    // Successive steps of one drag report the translation since the drag began.
    EXPECT_EQ(drag.widthAt(10), 270);
    // 260 + 25, not 270 + 25: the width is always worked out from the starting width, so steps
    // don't add up. For the same reason an overshoot leaves no trace: -500 stops at 140 and the
    // next call is unaffected by it.
    EXPECT_EQ(drag.widthAt(25), 285);
    EXPECT_EQ(drag.widthAt(-40), 220);
    EXPECT_EQ(drag.widthAt(-500), 140);
    EXPECT_EQ(drag.widthAt(2000), 1200);
}

// The result is the larger of the columns' total and the available width less 12, so 630 in 1000
// gives 988, while 1200 stays 1200 and exceeds the space.
TEST(ListColumns, ContentWidthFillsTheAvailableWidth) {
    EXPECT_EQ(ListColumns::contentWidth(630, 1000), 988);
    EXPECT_EQ(ListColumns::contentWidth(1200, 1000), 1200);
}

class ListColumnsSettings : public ExplorerFixture {};

TEST_F(ListColumnsSettings, WidthsAreReadAndWrittenByIdWithTheCatchAllOnTheDateWidth) {
    ListColumns::setWidth(settings, "Tags", 200);
    // "Stale" is no known id, so its width is written to the date column's setting and would
    // change that column too.
    ListColumns::setWidth(settings, "Stale", 190);
    EXPECT_EQ(settings.colWidthTags(), 200);
    EXPECT_EQ(settings.colWidthDate(), 190);
    // Name was never set and adds its default of 260, which makes 650 in all.
    EXPECT_EQ(ListColumns::totalWidth(settings, {"Name", "Stale", "Tags"}), 260 + 190 + 200);
}

TEST_F(ListColumnsSettings, AutoFitWithoutRowsMeasuresTheHeaderOnly) {
    // Fixed widths per character replace real font metrics, so the expected numbers don't depend
    // on installed fonts: 7.2 for header text and 6 for row text.
    ColumnMeasure measure;
    measure.header = [](const QString& text) { return text.size() * 7.2; };
    measure.row = [](const QString& text) { return text.size() * 6.0; };
    measure.dateText = [](const QDateTime&) { return QString(); };
    // Four characters make 28.8, rounded up to 29, so Name needs 104 and Size 53. The larger extra
    // of 75 applies to Name only.
    EXPECT_EQ(autoFitWidth("Name", {}, measure), std::ceil(4 * 7.2) + 75);
    EXPECT_EQ(autoFitWidth("Size", {}, measure), std::ceil(4 * 7.2) + 24);
    EXPECT_EQ(autoFitWidth("Tags", {}, measure), std::ceil(13 * 7.2) + 24); // "Date Modified"

    // Rows: a folder measures "--" in the size column, names carry indent, disclosure and icon.
    const QString folder = dir("fit/Photos");
    file("fit/a-long-file-name.txt", QByteArray(2600, 'x'));
    auto model = modelAt(root + "/fit");
    const TreeFileNodeList rows = model->visibleNodesList();
    ASSERT_EQ(rows.size(), 2);
    // The file name has 20 characters and beats "Photos", so the width is 120 plus 69 of fixed
    // extras, 189 in all. The leading 0 is the indent of a top-level row.
    EXPECT_EQ(autoFitWidth("Name", rows, measure), 0 + 18 + 15 + 20 * 6.0 + 36);
    // "--" is made wider than any size text here, so a result of 116 can only come from the
    // folder's row.
    measure.row = [](const QString& text) { return text == "--" ? 100.0 : text.size() * 6.0; };
    EXPECT_EQ(autoFitWidth("Size", rows, measure), 100 + 16);
    // A width of 10 is raised to the minimum of 140 before it is stored; the clamping is done by
    // the caller here.
    ListColumns::setWidth(settings, "Name", ListColumns::clampWidth(10, 140, 1200));
    EXPECT_EQ(settings.colWidthName(), 140);
    Q_UNUSED(folder);
}

TEST(FormatColumnDate, EnglishAndOtherLanguages) {
    // The current time is passed in, so "Today" and "Yesterday" don't depend on the day the test
    // runs.
    const QDateTime now(QDate(2026, 11, 10), QTime(14, 0));
    const QDateTime today(QDate(2026, 11, 10), QTime(9, 5));
    const QDateTime yesterday(QDate(2026, 11, 9), QTime(9, 5));
    const QDateTime older(QDate(2024, 3, 3), QTime(17, 30));
    EXPECT_EQ(formatColumnDate(today, now, AppLanguage::en), "Today at 09:05");
    EXPECT_EQ(formatColumnDate(yesterday, now, AppLanguage::en), "Yesterday at 09:05");
    EXPECT_EQ(formatColumnDate(older, now, AppLanguage::en), "3 Mar 2024 at 17:30");
    const QString german = formatColumnDate(today, now, AppLanguage::de);
    EXPECT_EQ(german, L10n::t("Today", AppLanguage::de) + ", 09:05");
    // Guards the check above, which would also pass if the translation were missing and both sides
    // fell back to the English word.
    EXPECT_NE(german, "Today, 09:05");
    EXPECT_TRUE(formatColumnDate(older, now, AppLanguage::de).contains("2024"));
}

TEST(ExplorerItems, TablesOfTheToolbarAndTheActionMenu) {
    QStringList modes;
    for (const auto& entry : ExplorerItems::viewModes())
        modes << entry.mode;
    EXPECT_EQ(modes, (QStringList{"Icons", "List", "Columns", "Gallery"}));
    EXPECT_EQ(ExplorerItems::batchActions().size(), 6);
    // The caption depends on whether the inspector is showing, and only the "Show" form names the
    // shortcut.
    EXPECT_EQ(ExplorerItems::caption(ExplorerItems::BatchAction::toggleInspector, false),
              QString::fromUtf8("Show EXIF Inspector (Ctrl+I)"));
    EXPECT_EQ(ExplorerItems::caption(ExplorerItems::BatchAction::toggleInspector, true), "Hide EXIF Inspector");
}

class ExplorerItemActions : public ExplorerFixture {};

TEST_F(ExplorerItemActions, DateEntriesOpenTheirDialogWithTheTargets) {
    auto model = modelAt(root);
    // No such file is created: opening a dialog just hands over the paths as given.
    const QStringList targets{root + "/a.jpg"};
    ExplorerItems::run(ExplorerItems::BatchAction::shiftDates, *model, targets);
    // Must be an assertion that stops the test, since the following lines dereference the modal.
    ASSERT_TRUE(model->activeBatchDateModal());
    EXPECT_EQ(model->activeBatchDateModal()->kind, BatchDateModalKind::Case::shift);
    EXPECT_EQ(model->activeBatchDateModal()->urls, targets);
    // The previous dialog is still active, and the new one simply takes its place.
    ExplorerItems::run(ExplorerItems::BatchAction::sequentialTimestamps, *model, targets);
    EXPECT_EQ(model->activeBatchDateModal()->kind, BatchDateModalKind::Case::sequential);
    ExplorerItems::run(ExplorerItems::BatchAction::previewDateFromFilename, *model, targets);
    EXPECT_EQ(model->activeBatchDateModal()->kind, BatchDateModalKind::Case::filenamePreview);
    ExplorerItems::run(ExplorerItems::BatchAction::toggleInspector, *model, targets);
    EXPECT_TRUE(model->showEXIFInspector());
}
