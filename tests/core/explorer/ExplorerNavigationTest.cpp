/*
 * Checks how an explorer model moves between folders: where it opens first, how back and forward
 * walk the history list, what navigation leaves alone, and how view modes are kept for each
 * folder. The tests build real folders through the fixture, make a model with makeModel or
 * modelAt, and then compare the model with what settings and defaults hold. Those two stores
 * outlive a model, so a second model made in the same test starts from what the first one left
 * there.
 */
#include "ExplorerFixture.h"

#include <QJsonObject>

using namespace kelvane;
using namespace kelvane::test;

namespace {

using NavigationTest = ExplorerFixture;

TEST_F(NavigationTest, StartFolderFollowsTheStoredFolderOnlyWhenItIsAFolder) {
    const QString stored = dir(QStringLiteral("Projects"));
    const QString aFile = file(QStringLiteral("notes.txt"));
    struct Case {
        const char* what;
        QString lastFolder;
        bool removeDownloads;
        QString expected;
    };
    const QList<Case> cases{
        {"stored folder", stored, false, stored},
        {"stored path names a file", aFile, false, folders.downloads()},
        {"stored folder was deleted", root + "/Gone", false, folders.downloads()},
        {"nothing stored", QString(), false, folders.downloads()},
        {"no Downloads", QString(), true, root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing here creates Downloads again, so this case has to stay last: the three fallback
        // cases before it expect the folder to exist.
        if (c.removeDownloads)
            QDir(folders.downloads()).removeRecursively();
        // The stored path must be in place before makeModel, because the checks below read the
        // start folder without navigating anywhere.
        settings.setLastExplorerFolderPath(c.lastFolder);
        auto model = makeModel();
        EXPECT_EQ(model->currentFolderURL(), c.expected);
        EXPECT_EQ(model->selectedSidebarURL(), c.expected);
        EXPECT_EQ(model->history(), QStringList{c.expected});
        EXPECT_EQ(model->historyIndex(), 0);
        EXPECT_FALSE(model->canGoBack());
        EXPECT_FALSE(model->canGoForward());
        // The fallback is also written back. When notes.txt was stored, the setting ends up
        // holding the Downloads path and no longer the file.
        EXPECT_EQ(settings.lastExplorerFolderPath(), c.expected);
    }
}

TEST_F(NavigationTest, NavigatingAfterGoingBackDropsTheForwardEntries) {
    const QString a = dir("A"), b = dir("B"), c = dir("C"), d = dir("D");
    auto model = makeModel();
    // The start folder is history entry 0, so the three navigations below put a, b and c at 1, 2
    // and 3.
    const QString s = model->currentFolderURL();
    model->goBack(); // at index 0: nothing
    EXPECT_EQ(model->historyIndex(), 0);

    for (const QString& folder : {a, b, c})
        model->navigateTo(folder, true);
    model->goForward(); // at the last entry: nothing
    EXPECT_EQ(model->historyIndex(), 3);
    model->goBack();
    model->goBack();
    EXPECT_EQ(model->currentFolderURL(), a);
    EXPECT_EQ(model->historyIndex(), 1);
    EXPECT_TRUE(model->canGoForward());

    // From index 1 the entries b and c are cut before d is appended: s, a, b, c becomes s, a, d
    // and the index moves to 2.
    model->navigateTo(d, true);
    EXPECT_EQ(model->history(), (QStringList{s, a, d}));
    EXPECT_EQ(model->historyIndex(), 2);
    EXPECT_FALSE(model->canGoForward());
    EXPECT_TRUE(model->canGoBack());

    model->navigateTo(d, true); // the shown folder again: a second, equal entry
    EXPECT_EQ(model->history(), (QStringList{s, a, d, d}));
    EXPECT_EQ(settings.lastExplorerFolderPath(), d);
}

TEST_F(NavigationTest, GoingBackToADeletedFolderShowsNothingAndKeepsTheEntry) {
    const QString gone = dir("Gone");
    file("Gone/a.txt");
    const QString other = dir("Other");
    auto model = modelAt(gone);
    // The folder lists one file while it exists, so the empty listing after goBack comes from the
    // deletion.
    EXPECT_EQ(names(model->rootNodes()), QStringList{"a.txt"});
    model->navigateTo(other, true);
    QDir(gone).removeRecursively();
    model->goBack();
    EXPECT_EQ(model->currentFolderURL(), gone);
    EXPECT_TRUE(model->rootNodes().isEmpty());
    EXPECT_TRUE(model->history().contains(gone));
}

TEST_F(NavigationTest, NavigationKeepsSelectionFocusSearchAndStatus) {
    const QString a = dir("A"), b = dir("B");
    file("A/x.txt");
    file("B/other.md");
    auto model = modelAt(a);
    model->setSelectedNodeURLs({a + "/x.txt"});
    model->setFocusedURL(a + "/x.txt");
    model->setLastClickedURL(a + "/x.txt");
    // The name x.txt matches this text and other.md does not, which is why folder B shows no rows
    // at the end.
    model->setSearchText("x");
    model->setStatusMessage("Copied 1 item(s)");
    model->navigateTo(b, true);
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{a + "/x.txt"});
    EXPECT_EQ(model->focusedURL(), a + "/x.txt");
    EXPECT_EQ(model->lastClickedURL(), a + "/x.txt");
    EXPECT_EQ(model->statusMessage(), "Copied 1 item(s)");
    EXPECT_TRUE(model->visibleNodesList().isEmpty()); // the search still filters the new folder
}

TEST_F(NavigationTest, ViewModesArePerFolderAndStoredOnlyWhenChosen) {
    const QString photos = dir("Photos");
    const QString docs = dir("Docs");
    auto model = modelAt(photos);
    EXPECT_EQ(model->viewMode(), "List");
    EXPECT_EQ(model->statusMessage(), "Ready");

    // Chosen through a path that is not standardized: stored under the standardized one.
    model->navigateTo(photos + "/../Photos/", true);
    model->setViewMode("Gallery");
    EXPECT_EQ(defaults.dictionaryValue("explorerFolderViewModes"), (QJsonObject{{photos, "Gallery"}}));

    // Clearing the record of writes here makes the later check cover just the two navigations.
    defaults.writes.clear();
    model->navigateTo(docs, true);
    EXPECT_EQ(model->viewMode(), "List");
    model->navigateTo(photos, true);
    EXPECT_EQ(model->viewMode(), "Gallery");
    EXPECT_FALSE(defaults.writes.contains("explorerFolderViewModes")); // navigation writes nothing

    // List is what an ordinary folder shows anyway, so choosing it removes the entry for photos
    // and leaves an empty dictionary.
    model->setViewMode("List");
    EXPECT_EQ(defaults.dictionaryValue("explorerFolderViewModes"), QJsonObject());

    // The applications folder opens as icons; choosing List there is remembered.
    model->navigateTo("/Applications", true);
    EXPECT_EQ(model->viewMode(), "Icons");
    model->setViewMode("List");
    EXPECT_EQ(defaults.dictionaryValue("explorerFolderViewModes"), (QJsonObject{{"/Applications", "List"}}));

    // A later model reads the stored modes.
    model->navigateTo(docs, true);
    model->setViewMode("Columns");
    auto later = modelAt(docs);
    EXPECT_EQ(later->viewMode(), "Columns");
}

TEST_F(NavigationTest, AMalformedStoredDictionaryIsIgnoredWhole) {
    const QString photos = dir("Photos");
    const QString docs = dir("Docs");
    // In the first value the entry for photos is valid by itself, yet List is expected: one bad
    // entry discards its neighbours too.
    const QList<QJsonValue> stored{
        QJsonObject{{photos, "Gallery"}, {docs, 3}}, // one value is no text
        QJsonValue("Gallery"),                       // not a dictionary
    };
    for (const QJsonValue& value : stored) {
        defaults.seed("explorerFolderViewModes", value.isObject() ? "dict" : "string", value);
        auto model = modelAt(photos);
        EXPECT_EQ(model->viewMode(), "List");
        model->navigateTo(docs, true);
        model->setViewMode("Icons"); // overwrites the stored form
        // The new dictionary starts from nothing, so the old Gallery entry for photos is not
        // carried over.
        EXPECT_EQ(defaults.dictionaryValue("explorerFolderViewModes"), (QJsonObject{{docs, "Icons"}}));
    }
}

} // namespace
