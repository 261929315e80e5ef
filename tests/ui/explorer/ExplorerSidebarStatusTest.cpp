// The sidebar's places and highlight, and the status bar's texts and crumbs.
#include "ExplorerViewFixture.h"

#include "ui/explorer/sidebar/ExplorerSidebar.h"
#include "ui/explorer/sidebar/SidebarPlacesModel.h"
#include "ui/explorer/statusbar/ExplorerStatusBar.h"
#include "ui/explorer/statusbar/StatusBarTexts.h"

#include <QAbstractItemModelTester>
#include <QToolButton>

using namespace kelvane;
using namespace kelvane::test;

namespace {
// Returns the first row with that name, section titles included, or -1, which the tests read as
// "not shown".
int rowNamed(const SidebarPlacesModel& places, const QString& name) {
    for (int i = 0; i < places.rowCount(); ++i) {
        if (places.row(i).name == name)
            return i;
    }
    return -1;
}
// Collects every highlighted row, so comparing with a single name also catches a second highlight.
QStringList highlighted(const SidebarPlacesModel& places) {
    QStringList names;
    for (int i = 0; i < places.rowCount(); ++i) {
        if (places.index(i).data(SidebarPlacesModel::HighlightRole).toBool())
            names << places.row(i).name;
    }
    return names;
}
} // namespace

using ExplorerSidebarTest = ExplorerViewFixture;

TEST_F(ExplorerSidebarTest, PlacesInOrderWithMissingFoldersHiddenAndShownAgainWhenTheyAppear) {
    QDir(root + "/Music").removeRecursively();
    // Captured by reference, so the test can make this one place vanish later without touching the
    // real system folder. Other paths are looked up on disk.
    bool hasApplications = true;
    SidebarPlacesModel places(*model, folders, [&](const QString& path) {
        return path == QLatin1String("/usr/share/applications") ? hasApplications : QFileInfo(path).isDir();
    });
    QAbstractItemModelTester tester(&places, QAbstractItemModelTester::FailureReportingMode::Warning);
    QStringList names;
    for (int i = 0; i < places.rowCount(); ++i)
        names << places.row(i).name;
    // The home row carries the name of the home folder itself, here the fixture's root.
    const QString home = QFileInfo(root).fileName();
    // Music was removed above, and Trash and Shared have no folder yet, so none of the three is
    // listed.
    EXPECT_EQ(names, (QStringList{"Favorites", "Applications", "Desktop", "Documents", "Downloads", "Movies",
                                  "Pictures", "Locations", home, "Computer", "Tags", "Red", "Orange", "Yellow",
                                  "Green", "Blue", "Purple"}));
    // The label and the folder name differ: Movies points at Videos.
    EXPECT_EQ(places.row(rowNamed(places, "Movies")).path, root + "/Videos");

    // The trash, the music and the shared folder appear: the next navigation shows them.
    QDir().mkpath(root + "/.local/share/Trash/files");
    QDir().mkpath(root + "/Music");
    QDir().mkpath(root + "/Public");
    // One place disappears in the same navigation that brings three others in, so the refresh has
    // to handle removal and insertion together.
    hasApplications = false;
    model->navigateTo(root + "/Desktop", true);
    EXPECT_GE(rowNamed(places, "Trash"), 0);
    EXPECT_EQ(places.row(rowNamed(places, "Trash")).path, root + "/.local/share/Trash/files");
    // Music returns to its fixed slot after Pictures rather than being appended.
    EXPECT_EQ(rowNamed(places, "Music"), rowNamed(places, "Pictures") + 1);
    EXPECT_EQ(rowNamed(places, "Applications"), -1);
    EXPECT_EQ(rowNamed(places, "Shared"), 0); // above the sections
    EXPECT_EQ(places.row(0).path, root + "/Public");
    // Titles and tags are never selectable; tags do nothing.
    EXPECT_EQ(places.flags(places.index(rowNamed(places, "Tags"))) & Qt::ItemIsEnabled, 0);
    EXPECT_EQ(places.flags(places.index(rowNamed(places, "Red"))) & Qt::ItemIsSelectable, 0);
}

TEST_F(ExplorerSidebarTest, HighlightFollowsTheModelsSidebarPathAndAClickNavigatesWithHistory) {
    ExplorerSidebar sidebar(*model, settings, folders);
    sidebar.resize(200, 700);
    showActive(&sidebar);
    // A reference to the sidebar's own model, so its indexes can be used with the sidebar's
    // visualRect below.
    SidebarPlacesModel& places = *sidebar.places();

    model->navigateTo(root + "/Documents/", true); // a trailing slash is the same path
    EXPECT_EQ(highlighted(places), QStringList{"Documents"});
    model->navigateTo(root + "/Documents/inner", true);
    // The match is on the exact path: a folder inside Documents does not highlight Documents.
    EXPECT_TRUE(highlighted(places).isEmpty());

    const int historyBefore = int(model->history().size());
    const QModelIndex desktop = places.index(rowNamed(places, "Desktop"));
    QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, sidebar.visualRect(desktop).center());
    EXPECT_EQ(model->currentFolderURL(), root + "/Desktop");
    EXPECT_EQ(highlighted(places), QStringList{"Desktop"});
    // The folder already shown is entered again and recorded once more.
    QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, sidebar.visualRect(desktop).center());
    // Two clicks give two entries, even though the second one did not change the folder.
    EXPECT_EQ(model->history().size(), historyBefore + 2);

    // Keyboard: Return on the current place opens it; a tag row does nothing.
    sidebar.setCurrentIndex(places.index(rowNamed(places, "Pictures")));
    // Return acts on the current index, so it has to be set first; no click is involved.
    QTest::keyClick(&sidebar, Qt::Key_Return);
    EXPECT_EQ(model->currentFolderURL(), root + "/Pictures");
    const QModelIndex red = places.index(rowNamed(places, "Red"));
    QTest::mouseClick(sidebar.viewport(), Qt::LeftButton, {}, sidebar.visualRect(red).center());
    // The folder is still the one opened by Return, so the click on the tag row did not navigate.
    EXPECT_EQ(model->currentFolderURL(), root + "/Pictures");
}

TEST(StatusBarTexts, DiskCrumbsAndCounts) {
    // Used space is 494.4 - 182.5 = 311.9, shown as 311: both figures are cut down, not rounded.
    EXPECT_EQ(statusbar::diskSpaceText(qint64(494.4e9), qint64(182.5e9)), "311/494GB");
    // More free than total space would give -20, so the used figure stops at 0.
    EXPECT_EQ(statusbar::diskSpaceText(qint64(100e9), qint64(120e9)), "0/100GB");
    EXPECT_FALSE(statusbar::diskSpaceInfoString(QDir::homePath()).isEmpty());
    // A path that does not exist falls back to the figures for the root.
    EXPECT_EQ(statusbar::diskSpaceInfoString("/no/such/folder"), statusbar::diskSpaceInfoString("/"));

    EXPECT_TRUE(statusbar::crumbs("/").isEmpty());
    // The two folders share a name, so a crumb can only be told apart by its index: 1 leads to
    // /x/a and 2 to /x/a/a.
    const QStringList twice = statusbar::crumbs("/x/a/a");
    EXPECT_EQ(twice, (QStringList{"x", "a", "a"}));
    EXPECT_EQ(statusbar::crumbPath(twice, 0), "/x");
    EXPECT_EQ(statusbar::crumbPath(twice, 1), "/x/a");
    EXPECT_EQ(statusbar::crumbPath(twice, 2), "/x/a/a");

    // The selection is mentioned from three items on; with two, the text still gives the total.
    EXPECT_EQ(statusbar::countText(2, 42), "42 items");
    EXPECT_EQ(statusbar::countText(3, 42), "3 selected");
}

using ExplorerStatusBarTest = ExplorerViewFixture;

TEST_F(ExplorerStatusBarTest, ShowsTheFolderCountAndMessageAndCrumbsNavigateToTheirOwnDepth) {
    // Nested folders of the same name, so a crumb that looked up its path by name could end at the
    // wrong depth.
    const QString deep = dir("a/a");
    for (const char* name : {"a/a/one.txt", "a/a/two.txt", "a/a/three.txt"})
        file(name);
    // Built before the navigation, so the bar has to pick up the new folder from the model's
    // changes.
    auto view = makeView();
    model->navigateTo(deep, true);
    ExplorerStatusBar* bar = view->statusBar();
    EXPECT_EQ(bar->crumbs(), statusbar::crumbs(deep));
    EXPECT_EQ(bar->countText(), "3 items");
    QSet<QString> two{deep + "/one.txt", deep + "/two.txt"};
    model->setSelectedNodeURLs(two);
    EXPECT_EQ(bar->countText(), "3 items");
    model->setSelectedNodeURLs(two + QSet<QString>{deep + "/three.txt"});
    EXPECT_EQ(bar->countText(), "3 selected");
    EXPECT_FALSE(bar->diskText().isEmpty());

    model->setStatusMessage(QStringLiteral("<b>Renamed 3 files</b>\nsecond line"));
    // Only the first line is kept, and the tags stay as literal text.
    EXPECT_EQ(bar->statusMessage(), "<b>Renamed 3 files</b>");

    // Read before the click, which shortens the crumbs. The buttons are numbered from 0, so n - 1
    // is the current folder and n - 2 its parent.
    const int n = int(bar->crumbs().size());
    auto* parentCrumb = bar->findChild<QToolButton*>(QStringLiteral("statusCrumb%1").arg(n - 2));
    ASSERT_TRUE(parentCrumb);
    parentCrumb->click();
    EXPECT_EQ(model->currentFolderURL(), root + "/a");
    EXPECT_EQ(bar->crumbs().size(), n - 1);
}
