/*
 * Checks how the explorer splits rows into titled sections by size, date, name, tag, application
 * and more, and how selection works on a whole section. Most tests write real files to a temporary
 * folder, open a model over it, choose a group key and compare the titles and members that
 * groupedSections returns for a list of rows. Both the order of the sections and the order of rows
 * inside them are compared. The clock is fixed, so labels such as Today do not depend on the day
 * the tests run.
 */
#include "ExplorerFixture.h"

#include "core/explorer/tree/FileGrouping.h"

#include <QFile>
#include <QImage>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class GroupingTest : public ExplorerFixture {
protected:
    // The member now already has its value when this body runs, so models made later measure dates
    // from it.
    GroupingTest() { clock.set(now); }

    // A model sorted by name over files of the given sizes (sparse, so a gibibyte costs nothing).
    std::unique_ptr<FinderExplorerViewModel> modelOver(const QList<QPair<QString, qint64>>& files) {
        const QString f = makeTempFolder("group");
        for (const auto& [name, size] : files) {
            // A trailing slash asks for a folder, and the size given with it is ignored.
            if (name.endsWith('/')) {
                QDir().mkpath(f + "/" + name);
                continue;
            }
            // The file closes at the end of each pass, so its size is settled before the model
            // lists the folder.
            QFile file(f + "/" + name);
            file.open(QIODevice::WriteOnly);
            file.resize(size);
        }
        auto model = modelAt(f);
        model->toggleSort(FileListSortColumn::name);
        waitForSizes();
        return model;
    }

    static QStringList titles(const QList<FileGroupSection>& sections) {
        QStringList result;
        for (const FileGroupSection& s : sections)
            result << s.title;
        return result;
    }
    // An absent title and a section without rows both give an empty list, so the tests compare the
    // titles separately.
    static QStringList namesIn(const QList<FileGroupSection>& sections, const QString& title) {
        for (const FileGroupSection& s : sections) {
            if (s.title == title)
                return names(s.nodes);
        }
        return {};
    }

    const QDateTime now{QDate(2026, 11, 10), QTime(14, 32, 28)}; // local time
};

// The sizes sit at the edges of the buckets. 1073741824 is 1024 x 1024 x 1024 and counts as Huge,
// while one byte less is Very Large; 102400 is 100 x 1024 and counts as Small, while 102399 is
// Tiny. One byte is already Tiny, and zero has a bucket to itself.
TEST_F(GroupingTest, SizeBucketsAndTheirOrder) {
    auto model = modelOver({{"a", 1073741824},
                            {"b", 1073741823},
                            {"c", 102400},
                            {"d", 102399},
                            {"e", 1},
                            {"f", 0},
                            {"g", 10485760},
                            {"h", 1048576}});
    model->setGroupBy(FileGroupKey::size);
    const auto sections = model->groupedSections(model->visibleNodesList());
    // Sections run from the largest bucket down, whatever the row order: g is Large and comes
    // before c, which is Small, though c is the earlier row.
    EXPECT_EQ(titles(sections),
              (QStringList{"Huge", "Very Large", "Large", "Medium", "Small", "Tiny", "Empty"}));
    EXPECT_EQ(namesIn(sections, "Small"), QStringList{"c"});
    EXPECT_EQ(namesIn(sections, "Tiny"), (QStringList{"d", "e"}));
    EXPECT_EQ(namesIn(sections, "Medium"), QStringList{"h"});
}

// Labels count calendar days, not spans of 24 hours: yesterday at 0:00 lies more than 38 hours
// before now and is still Yesterday. Midnight seven days back is the last moment of Previous 7
// Days, and one second earlier falls into Previous 30 Days.
TEST_F(GroupingTest, DayBoundariesFollowTheLocalCalendar) {
    const QDate today = now.date();
    struct Case {
        QDateTime date;
        // Title and rank; the rank grows with age, so newer groups have the lower numbers.
        GroupLabel expected;
    };
    const QList<Case> cases{
        {QDateTime(today, QTime(0, 0)), {"Today", 0}},
        {QDateTime(today.addDays(3), QTime(9, 0)), {"Today", 0}}, // future dates too
        {QDateTime(today.addDays(-1), QTime(23, 59, 59)), {"Yesterday", 1}},
        {QDateTime(today.addDays(-1), QTime(0, 0)), {"Yesterday", 1}},
        {QDateTime(today.addDays(-7), QTime(0, 0)), {"Previous 7 Days", 2}},
        {QDateTime(today.addDays(-8), QTime(23, 59, 59)), {"Previous 30 Days", 3}},
        {QDateTime(today.addDays(-30), QTime(0, 0)), {"Previous 30 Days", 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(FileGrouping::dateLabel(c.date, now, QLocale("en")), c.expected);
    }

    // Older dates go by month: the current year by name alone, earlier years with the year.
    const QDateTime startOfToday = today.startOfDay();
    // 45 days before 10 November is 26 September, beyond the 30-day group and still in the current
    // year.
    const GroupLabel september = FileGrouping::dateLabel(now.addDays(-45), now, QLocale("en"));
    EXPECT_EQ(september.title, "September");
    // A month's rank is the seconds from its first day to the start of today, plus 10, which keeps
    // it above the fixed ranks 0 to 3. From 1 September to 10 November is 70 days, so the rank is
    // 6048010 where no clock change falls in between.
    EXPECT_EQ(september.rank, QDate(2026, 9, 1).startOfDay().secsTo(startOfToday) + 10);
    // This is 355 days back, less than a full year, but the title names the year because the
    // calendar year differs.
    const GroupLabel lastYear =
        FileGrouping::dateLabel(QDateTime(QDate(2025, 11, 20), QTime(8, 0)), now, QLocale("en"));
    EXPECT_EQ(lastYear.title, "November 2025");
    EXPECT_GT(lastYear.rank, september.rank);
    EXPECT_EQ(FileGrouping::dateLabel(now.addDays(-45), now, QLocale("fr")).title, "septembre");
}

TEST_F(GroupingTest, MonthTitlesFollowTheInterfaceLanguage) {
    const QString f = makeTempFolder("months");
    const QString path = writeFile(f + "/old.txt");
    // A newly written file carries the real time, not the fake clock's, so its dates are set
    // relative to now.
    FileOps::system().setFileTimes(path, now.addDays(-45), now.addDays(-45));
    // The fixture's preferred language stays English, so the French title can come only from this
    // setting.
    settings.setAppLanguage(AppLanguage::fr);
    auto model = modelAt(f);
    model->setGroupBy(FileGroupKey::dateModified);
    EXPECT_EQ(titles(model->groupedSections(model->rootNodes())), QStringList{"septembre"});
}

// Case does not matter for the letter, so apple and Apricot share A, but an accent does: éclair
// gets É, not E. Names that start with a digit or an underscore go under #.
TEST_F(GroupingTest, NamesGroupByTheirUpperCaseFirstLetterWithOthersLast) {
    auto model = modelOver(
        {{"apple", 1}, {"Banana", 1}, {"2021 report", 1}, {"_draft", 1}, {"éclair", 1}, {"Apricot", 1}});
    model->setGroupBy(FileGroupKey::name);
    const auto sections = model->groupedSections(model->visibleNodesList());
    EXPECT_EQ(titles(sections), (QStringList{"A", "B", "É", "#"}));
    EXPECT_EQ(namesIn(sections, "A"), (QStringList{"apple", "Apricot"}));
    // The rows keep the model's name order inside the section.
    EXPECT_EQ(namesIn(sections, "#"), (QStringList{"_draft", "2021 report"}));
}

TEST_F(GroupingTest, LabelsFromTagsApplicationsLastUseAndSidecars) {
    auto model =
        modelOver({{"both.txt", 1}, {"plain.txt", 1}, {"red.png", 1}, {"Folder/", 0}, {"raw.zzz", 1}});
    const QString dir = model->currentFolderURL();
    tags.tags.insert(dir + "/both.txt", {"Red", "Blue"});
    tags.tags.insert(dir + "/red.png", {"Red"});
    applications.byExtension.insert("txt", "Text Editor");
    applications.byExtension.insert("png", "Image Viewer");
    // One minute before now, so the file counts as opened today; the other rows have no date and
    // fall under Never.
    recentFiles.dates.insert(dir + "/red.png", now.addSecs(-60));
    // The folder holds no sidecar file, so the mark is set by hand on the node.
    find(model->rootNodes(), "raw.zzz")->setHasMatchedJSON(true);
    // The same rows are regrouped for each key, so the mark set above holds for all cases.
    const TreeFileNodeList rows = model->visibleNodesList();

    struct Case {
        FileGroupKey key;
        QStringList titles;
        QString title;
        QStringList members;
    };
    // A row can stand in more than one section: both.txt has two tags and is the only row that can
    // fill Blue, yet it is expected under Red as well. Rows without a value go to a last section
    // such as No Tags; neither the folder nor raw.zzz has an application registered for it.
    const QList<Case> cases{
        {FileGroupKey::tags, {"Blue", "Red", "No Tags"}, "Red", {"both.txt", "red.png"}},
        {FileGroupKey::application,
         {"Image Viewer", "Text Editor", "No Application"},
         "No Application",
         {"Folder", "raw.zzz"}},
        {FileGroupKey::dateLastOpened, {"Today", "Never"}, "Today", {"red.png"}},
        {FileGroupKey::metadataAvailable,
         {"Metadata Available", "No Metadata"},
         "Metadata Available",
         {"raw.zzz"}},
        {FileGroupKey::kind,
         {"Folder", "PNG Document", "TXT Document", "ZZZ Document"},
         "TXT Document",
         {"both.txt", "plain.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.key).toStdString());
        model->setGroupBy(c.key);
        const auto sections = model->groupedSections(rows);
        EXPECT_EQ(titles(sections), c.titles);
        EXPECT_EQ(namesIn(sections, c.title), c.members);
    }
}

TEST_F(GroupingTest, PixelDimensionsAreWidthTimesHeight) {
    const QString f = makeTempFolder("dims");
    ASSERT_TRUE(QImage(4032, 3, QImage::Format_RGB32).save(f + "/wide.png"));
    const FileGrouping grouping = makeModel()->grouping();
    // The width comes first, and the sign between the numbers is the multiplication sign, not the
    // letter x.
    EXPECT_EQ(grouping.pixelDimensions(f + "/wide.png"), QStringLiteral("4032 \u00d7 3"));
    // A file that is not there gives no value rather than a text.
    EXPECT_FALSE(grouping.pixelDimensions(f + "/missing.png").has_value());
}

// Without a group key the rows always come back as one section, even when there are none. With a
// key the sections arise from the rows, so no rows give no sections.
TEST_F(GroupingTest, EmptyRowsGiveOneUntitledSectionOnlyWhenUngrouped) {
    auto model = modelOver({{"a", 1}, {"b", 1}});
    auto sections = model->groupedSections({});
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections.first().title, "");
    EXPECT_TRUE(sections.first().nodes.isEmpty());
    sections = model->groupedSections(model->rootNodes());
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(names(sections.first().nodes), (QStringList{"a", "b"}));
    model->setGroupBy(FileGroupKey::kind);
    EXPECT_TRUE(model->groupedSections({}).isEmpty());
}

TEST_F(GroupingTest, SelectionStateAndSectionToggle) {
    auto model = modelOver({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}});
    const TreeFileNodeList rows = model->rootNodes();
    const TreeFileNodeList section = rows.mid(0, 3);
    const QString d = rows[3]->url();
    using State = FinderExplorerViewModel::GroupSelectionState;

    model->setSelectedNodeURLs({d});
    EXPECT_EQ(model->selectionState(section), State::none);
    // An empty section counts as none, not as all, although it has no unselected row.
    EXPECT_EQ(model->selectionState({}), State::none);
    // Row d lies outside the section, so one of the section's three rows is selected, which makes
    // it some.
    model->setSelectedNodeURLs({d, rows[1]->url()});
    EXPECT_EQ(model->selectionState(section), State::some);
    model->toggleSelection(section); // partly selected: all of it
    EXPECT_EQ(model->selectionState(section), State::all);
    // Toggling a section leaves rows outside it alone, so d stays selected through both toggles.
    EXPECT_TRUE(model->selectedNodeURLs().contains(d));
    model->toggleSelection(section); // all selected: none of it
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{d});
}

} // namespace
