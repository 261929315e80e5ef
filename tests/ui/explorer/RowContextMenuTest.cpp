// The row context menu: its entries for each kind of item, what each entry acts on, that its
// outputs never replace a file, that every view opens it by mouse and keyboard, and that it lives
// until the entry chosen from it has returned.
#include "ExplorerViewFixture.h"

#include "core/explorer/MetadataFixtures.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/toolbar/ExplorerItems.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "support/MediaFixtures.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/columns/ColumnBrowserView.h"
#include "ui/explorer/columns/FolderColumnModel.h"
#include "ui/explorer/columns/FolderColumnView.h"
#include "ui/explorer/content/ExplorerContentView.h"
#include "ui/explorer/frame/ExplorerKeyboardHandlerView.h"
#include "ui/explorer/gallery/GalleryView.h"
#include "ui/explorer/rename/InlineRenameTextField.h"
#include "ui/explorer/rowmenu/RowContextMenu.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QListView>
#include <QMenu>
#include <QTimer>

using namespace kelvane;
using namespace kelvane::test;

// Builds row menus directly, without a view, over a handler whose pasteboard and workspace are
// fakes that record what they are given. The fakes and the list of opened paths come before the
// handler that uses them, and owner serves as the parent of the menus.
class RowMenu : public ExplorerViewFixture {
protected:
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    QList<QStringList> editorOpened;
    MainMenuActionHandler handler{*model,
                                  {FileOps::system(), pasteboard, workspace, folders, nullptr, nullptr,
                                   [this](const QStringList& paths) { editorOpened.append(paths); }}};
    QWidget owner;

    TreeFileNodePtr node(const QString& path) {
        for (const TreeFileNodePtr& row : model->visibleNodesList()) {
            if (row->url() == path)
                return row;
        }
        // A missing row is reported as a failure, but a node is still returned, so callers can use
        // the result without a null check.
        ADD_FAILURE() << "no row for " << path.toStdString();
        return TreeFileNode::create(*model, path, 0);
    }
    std::unique_ptr<QMenu> menuFor(const QString& path) {
        // The menu has owner as its parent and is also held by the unique pointer. Deleting it
        // early is fine because a QObject takes itself off its parent when destroyed.
        return std::unique_ptr<QMenu>(RowContextMenu::build(node(path), handler, &owner));
    }
    static QAction* entry(QMenu& menu, const char* id) {
        return menu.findChild<QAction*>(QStringLiteral("row.") + QLatin1String(id));
    }
    // A failed assertion leaves only this function, so the calling test goes on with its next
    // step. An absent or disabled entry is reported by its id instead of being triggered in vain.
    static void choose(QMenu& menu, const char* id) {
        QAction* action = entry(menu, id);
        ASSERT_TRUE(action) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
};

// Builds the menu for six items and compares which entries exist, not just which are enabled. The
// suffix is matched whatever its case, as REPORT.PDF shows. The TIFF gets the resize menu, whereas
// the GIF, the movie and the folder get the two restore entries.
TEST_F(RowMenu, EntriesFollowTheKindOfItem) {
    struct Case {
        QString name;
        bool pdf;
        bool restore;
        bool resize;
    };
    const QList<Case> cases{
        {"doc.pdf", true, false, false},  {"REPORT.PDF", true, false, false}, {"Photos", false, true, false},
        {"scan.tiff", false, false, true}, {"anim.gif", false, true, false},   {"clip.mov", false, true, false},
    };
    for (const Case& c : cases)
        c.name == "Photos" ? dir(c.name) : file(c.name);
    model->loadRootNodes(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto menu = menuFor(root + "/" + c.name);
        // 22 entries with the separators, the top "Edit PDF Pages…" only for a PDF.
        EXPECT_EQ(menu->actions().size(), c.pdf ? 22 : 21);
        EXPECT_EQ(entry(*menu, "editPDF") != nullptr, c.pdf);
        EXPECT_EQ(entry(*menu, "quickEditPDF") != nullptr, c.pdf);
        EXPECT_EQ(entry(*menu, "split") != nullptr, c.pdf);
        EXPECT_EQ(entry(*menu, "restoreClean") != nullptr, c.restore);
        EXPECT_EQ(entry(*menu, "restoreKeep") != nullptr, c.restore);
        EXPECT_EQ(menu->findChild<QMenu*>("row.resizeMenu") != nullptr, c.resize);
        EXPECT_EQ(entry(*menu, "compress")->text(), QStringLiteral("Compress \"%1\"").arg(node(root + "/" + c.name)->name()));
        // Sharing is by mail: regular files only.
        EXPECT_EQ(entry(*menu, "share")->isEnabled(), c.name != "Photos");
        // Aliases and tags can't be used here, yet their entries remain in the menu in a disabled
        // state.
        EXPECT_FALSE(entry(*menu, "makeAlias")->isEnabled());
        for (QAction* tag : menu->findChild<QMenu*>("row.tagsMenu")->actions())
            EXPECT_FALSE(tag->isEnabled());
        // Captions are shown as written: "&" marks no shortcut key.
        QAccessibleInterface* quick =
            QAccessible::queryAccessibleInterface(menu->findChild<QMenu*>("row.quickActionsMenu"));
        // The captions are read through the accessible interface, where a single ampersand taken
        // as a shortcut mark would be missing from the text.
        ASSERT_TRUE(quick);
        QStringList names;
        for (int i = 0; i < quick->childCount(); ++i)
            names << quick->child(i)->text(QAccessible::Name);
        EXPECT_TRUE(names.contains("Preview & Set Date from Filename...")) << names.join(" | ").toStdString();
        // Keys go by their names on this system.
        EXPECT_TRUE(entry(*menu, "inspect")->text().endsWith("(Ctrl+I)"));
    }
}

// A click on a row outside the selection acts on that row alone and leaves the selection as it
// was. A click on a selected row acts on the selection, given in the order of the list and not of
// the set. The test clicks d.pdf first and b.pdf second over the same three selected files.
TEST_F(RowMenu, TargetsAreTheClickedRowUnlessItIsSelectedThenTheSelectionInListOrder) {
    for (const char* name : {"a.pdf", "b.pdf", "c.jpg", "d.pdf"})
        file(name);
    model->loadRootNodes(false);
    // Sorting by name fixes the order of the rows, so the expected target lists can be compared
    // without sorting them.
    model->toggleSort(FileListSortColumn::name); // a, b, c, d
    const QSet<QString> selection{root + "/c.jpg", root + "/b.pdf", root + "/a.pdf"};
    model->setSelectedNodeURLs(selection);

    auto outside = menuFor(root + "/d.pdf");
    choose(*outside, "powerRename");
    EXPECT_EQ(model->powerRenameTargetURLs(), QStringList{root + "/d.pdf"});
    choose(*outside, "editPDF");
    // takeLast also removes the record, so the later check can't be met by this call.
    EXPECT_EQ(editorOpened.takeLast(), QStringList{root + "/d.pdf"});
    EXPECT_EQ(model->selectedNodeURLs(), selection);

    auto inside = menuFor(root + "/b.pdf");
    choose(*inside, "powerRename");
    EXPECT_EQ(model->powerRenameTargetURLs(), (QStringList{root + "/a.pdf", root + "/b.pdf", root + "/c.jpg"}));
    choose(*inside, "quickEditPDF");
    // The editor takes PDFs only, so c.jpg drops out of the three selected files and a.pdf and
    // b.pdf remain.
    EXPECT_EQ(editorOpened.takeLast(), (QStringList{root + "/a.pdf", root + "/b.pdf"}));
    // File commands take the clicked row alone, whatever is selected.
    choose(*inside, "copy");
    EXPECT_EQ(pasteboard.fileUrls(), QList<QUrl>{QUrl::fromLocalFile(root + "/b.pdf")});
    choose(*inside, "terminal");
    // A file can't be a terminal's working folder, so the folder that contains it is passed.
    EXPECT_EQ(workspace.terminals, QStringList{root});
    choose(*inside, "reveal");
    EXPECT_EQ(workspace.revealed, QList<QStringList>{{root + "/b.pdf"}});
    choose(*inside, "getInfo");
    // Get Info moves the focus to the clicked row and opens the inspector, but the selection must
    // be left alone.
    EXPECT_EQ(model->focusedURL(), root + "/b.pdf");
    EXPECT_EQ(model->selectedNodeURLs(), selection);
    EXPECT_TRUE(model->showEXIFInspector());
}

// Runs conversions, copies and archives whose natural output name is already taken. Images and
// archives then get a numbered name, while Duplicate leaves the existing copy as it is.
TEST_F(RowMenu, OutputsNeverReplaceAFile) {
    const QString photo = root + "/photo.jpg";
    ASSERT_TRUE(writeImage(photo, {40, 30}));
    const QByteArray original = readFile(photo);
    file("notes.txt", "notes");
    model->loadRootNodes(false);

    // The temporary menu is destroyed at the end of this statement while the job goes on, so the
    // job can't depend on the menu.
    choose(*menuFor(photo), "toJpg");
    choose(*menuFor(photo), "scale50");
    choose(*menuFor(photo), "scale50"); // waits for the one before
    ASSERT_TRUE(waitForJobs());
    // Converting photo.jpg to JPEG would write photo.jpg itself, so the result goes to
    // photo_1.jpg. The two scalings halve 40 by 30 to 20 by 15 and end up as photo_resized.jpg and
    // photo_resized_1.jpg.
    EXPECT_EQ(QImageReader(root + "/photo_1.jpg").size(), QSize(40, 30));
    EXPECT_EQ(QImageReader(root + "/photo_resized.jpg").size(), QSize(20, 15));
    EXPECT_EQ(QImageReader(root + "/photo_resized_1.jpg").size(), QSize(20, 15));
    EXPECT_EQ(readFile(photo), original);

    choose(*menuFor(root + "/notes.txt"), "duplicate");
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(readFile(root + "/copy of notes.txt"), "notes");
    // The source is changed between the two copies; without that, an overwritten copy would look
    // the same as an untouched one.
    writeFile(root + "/notes.txt", "changed");
    choose(*menuFor(root + "/notes.txt"), "duplicate"); // the name is taken: nothing happens
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(readFile(root + "/copy of notes.txt"), "notes");

    choose(*menuFor(root + "/notes.txt"), "compress");
    // Chosen again without waiting for the first archive, so the second must still find a free
    // name, notes_1.zip.
    choose(*menuFor(root + "/notes.txt"), "compress");
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(QFileInfo::exists(root + "/notes.zip"));
    EXPECT_TRUE(QFileInfo::exists(root + "/notes_1.zip"));
}

// Opens the menu on two.txt while one.txt is selected and focused, in each of the four views.
// Keeping the two items apart shows that the menu goes to the row under the pointer and that the
// selection doesn't follow it. The keyboard part then shows the opposite source: the focused item.
TEST_F(RowMenu, EveryViewOpensItByRightClickAndTheKeyboardWithoutChangingTheSelection) {
    file("one.txt");
    file("two.txt");
    model->loadRootNodes(false);
    model->toggleSort(FileListSortColumn::name);
    auto view = makeView();
    showActive(view.get());
    model->setSelectedNodeURLs({root + "/one.txt"});
    model->setFocusedURL(root + "/one.txt");

    for (const char* mode : {"List", "Icons", "Columns", "Gallery"}) {
        SCOPED_TRACE(mode);
        model->setViewMode(QString::fromLatin1(mode));
        QApplication::processEvents();
        QWidget* shown = view->content()->currentModeView();
        // List and Icons are item views themselves. Gallery and Columns only contain one, so their
        // cast gives null here and the branches below supply the inner list.
        QAbstractItemView* items = qobject_cast<QAbstractItemView*>(shown);
        int role = ExplorerListModel::PathRole;
        if (auto* gallery = qobject_cast<GalleryView*>(shown))
            items = gallery->strip();
        if (auto* columns = qobject_cast<ColumnBrowserView*>(shown)) {
            // Brings the columns up to date now, so that the current column has its rows before
            // they are searched.
            columns->refreshNow();
            items = columns->currentColumn()->list();
            role = FolderColumnModel::PathRole;
        }
        ASSERT_TRUE(items);
        const QModelIndexList two =
            items->model()->match(items->model()->index(0, 0), role, root + "/two.txt", 1, Qt::MatchExactly);
        ASSERT_EQ(two.size(), 1);
        const QPoint at = items->visualRect(two.first()).center();
        // Sent to the viewport with both the local and the global point, as a real right click
        // would arrive: the first finds the row and the second places the menu.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, items->viewport()->mapToGlobal(at));
        QApplication::sendEvent(items->viewport(), &click);
        ASSERT_TRUE(view->rowMenu());
        EXPECT_TRUE(view->rowMenu()->isVisible());
        // The menu's accessible name is the name of its item, which tells which row it was opened
        // for.
        EXPECT_EQ(view->rowMenu()->accessibleName(), node(root + "/two.txt")->name());
        EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{root + "/one.txt"});
        view->rowMenu()->close();
        // Lets the closed menu finish before the next view opens its own.
        QApplication::processEvents();
    }

    model->setViewMode(QStringLiteral("List"));
    showActive(view.get());
    view->keyInterceptor()->setFocus();
    // Shift+F10 carries no position, so the row has to come from the focus, which is still on
    // one.txt.
    QTest::keyClick(view->keyInterceptor(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(view->rowMenu());
    EXPECT_EQ(view->rowMenu()->accessibleName(), node(root + "/one.txt")->name());
    view->rowMenu()->close();
    // The other keyboard route, a context menu event marked as coming from the keyboard. Its
    // points are empty and can't be used to find a row.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(view->keyInterceptor(), &key);
    ASSERT_TRUE(view->rowMenu());
    view->rowMenu()->close();
}

// Renames beside.txt from the parent column while the model shows the folder inside. The field has
// to open in the parent column's own list, and the change must reach both the disk and that
// column's entries.
TEST_F(RowMenu, RenameOfAnItemInAnotherColumnOpensItsFieldThereAndRenamesIt) {
    dir("inside");
    file("inside/inner.txt");
    file("beside.txt");
    auto view = makeView();
    showActive(view.get());
    model->navigateTo(root + "/inside", true);
    model->setViewMode(QStringLiteral("Columns"));
    QApplication::processEvents();
    auto* columns = qobject_cast<ColumnBrowserView*>(view->content()->currentModeView());
    ASSERT_TRUE(columns);
    columns->refreshNow();
    // The rest of the test takes place in this column, so it stops here if there is none.
    ASSERT_TRUE(columns->parentColumn());

    // The parent column's item is no row of the model; its menu's Rename edits it in place.
    view->showRowMenu(root + "/beside.txt", view->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(view->rowMenu());
    choose(*view->rowMenu(), "rename");
    view->rowMenu()->close();
    // Pending events are processed after the menu closes, so that the field is in place and the
    // focus has settled before it is fetched.
    QApplication::processEvents();
    InlineRenameTextField* field = columns->renameField();
    ASSERT_TRUE(field);
    // The parent widget shows which column the field opened in.
    EXPECT_EQ(field->parentWidget(), columns->parentColumn()->list()->viewport());
    EXPECT_EQ(field->text(), "beside.txt");
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("moved.txt"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(root + "/moved.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/beside.txt"));
    EXPECT_FALSE(columns->renameField());
    QStringList listed;
    for (const auto& e : columns->parentColumn()->model()->entries())
        listed << e.name;
    // The column must list the new name by itself, since no refresh is called after the rename.
    EXPECT_TRUE(listed.contains("moved.txt"));
}

namespace {

// Chooses the Quick Actions' Strip entry of the open row menu by key or by pointer, from inside
// the event loop as a person's key or click arrives.
void chooseStrip(QMenu& menu, bool byKey) {
    QMenu* quick = menu.findChild<QMenu*>("row.quickActionsMenu");
    QAction* strip =
        quick->findChild<QAction*>(QStringLiteral("row.batch.%1").arg(int(ExplorerItems::BatchAction::stripGPS)));
    ASSERT_TRUE(strip);
    // A loop of its own gives the timer something to run in and keeps this function from returning
    // before the entry has been chosen.
    QEventLoop chosen;
    QTimer::singleShot(0, &chosen, [&] {
        // Makes Quick Actions the active entry and then presses Right, which opens the submenu.
        // The submenu has to be open before it can take a key or before its entries have a place
        // to click.
        menu.setActiveAction(quick->menuAction());
        QTest::keyClick(&menu, Qt::Key_Right);
        if (byKey) {
            quick->setActiveAction(strip);
            QTest::keyClick(quick, Qt::Key_Return);
        } else {
            QTest::mouseClick(quick, Qt::LeftButton, {}, quick->actionGeometry(strip).center());
        }
        chosen.quit();
    });
    chosen.exec();
}

} // namespace

// Nothing is asked: the entry starts the strip on the selection before the menu is gone.
TEST_F(RowMenu, StripChosenByKeyOrPointerStartsAtOnce) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(writeImage(root + "/" + name, {24, 16}));
    model->loadRootNodes(false);
    model->setSelectedNodeURLs({root + "/a.jpg", root + "/b.jpg", root + "/c.jpg"});
    auto view = makeView();
    showActive(view.get());

    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key" : "pointer");
        // Resets the message, so the second round can't pass on the text left by the first.
        model->setStatusMessage(QStringLiteral("Ready"));
        // The clicked b.jpg is one of the three selected photos, so the entry works on the
        // selection.
        view->showRowMenu(root + "/b.jpg", view->mapToGlobal(QPoint(200, 100)));
        // A QPointer turns null when the menu is deleted. That lets the test wait for the menu to
        // go away without touching a dead object.
        QPointer<QMenu> shown = view->rowMenu();
        ASSERT_TRUE(shown);
        chooseStrip(*shown, byKey);
        // Read directly after the choice and before any wait, so the strip must have started while
        // the entry was being handled.
        EXPECT_EQ(model->statusMessage(), QStringLiteral("Stripping GPS & privacy EXIF metadata..."));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
        ASSERT_TRUE(waitForJobs());
    }
}

// Sanitizer builds strip the whole batch a user selects; the others a few photos of it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kStripBatch = 40;
#else
constexpr int kStripBatch = 4;
#endif

// Runs the strip for real from the menu down to the files, with photos that carry places, while
// the view is busy drawing them. The message reports what the job claims; counting the photos that
// still have a place checks the files themselves.
TEST_F(RowMenu, StripOfABatchFromTheMenuGoesThroughTheRunnerAndExiftool) {
    REQUIRE_EXIFTOOL();
    const QStringList photos = makePhotosWithPlaces(dir("batch"), kStripBatch, 320);
    model->navigateTo(root + "/batch", true);
    model->setSelectedNodeURLs(QSet<QString>(photos.begin(), photos.end()));
    auto view = makeView(); // the list draws the photos' thumbnails meanwhile
    showActive(view.get());

    view->showRowMenu(photos.first(), view->mapToGlobal(QPoint(200, 100)));
    ASSERT_TRUE(view->rowMenu());
    chooseStrip(*view->rowMenu(), true);
    // Passes its own, much larger limit, because the batch can be as large as 40 photos.
    ASSERT_TRUE(waitForJobs(600000));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Stripped GPS & privacy metadata from %1 file(s)").arg(photos.size()));
    EXPECT_EQ(countWithPlace(photos), 0);
}

// Renames first the folder being shown and then the one above it. Both times the model must end up
// at the new path, with its rows loaded, its view mode kept and its history corrected, so that
// going back doesn't lead to a path that no longer exists.
TEST_F(RowMenu, RenamingTheShownFolderOrOneAboveItShowsItUnderItsNewPath) {
    file("outer/inside/inner.txt");
    auto view = makeView();
    showActive(view.get());
    // Two navigations put both outer and outer/inside in the history, which gives each rename an
    // entry to correct.
    model->navigateTo(root + "/outer", true);
    model->navigateTo(root + "/outer/inside", true);
    model->setViewMode(QStringLiteral("Columns"));
    QApplication::processEvents();
    auto* columns = qobject_cast<ColumnBrowserView*>(view->content()->currentModeView());
    ASSERT_TRUE(columns);
    // Goes through the menu and the field as a user would. The assertions leave only this lambda,
    // so the test carries on with its own checks after a failure.
    auto rename = [&](const QString& path, const QString& name) {
        view->showRowMenu(path, view->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(view->rowMenu());
        choose(*view->rowMenu(), "rename");
        view->rowMenu()->close();
        QApplication::processEvents();
        // Rebuilds the columns before the field is fetched, so the pointer used for typing belongs
        // to the columns as they now stand.
        columns->refreshNow();
        InlineRenameTextField* field = columns->renameField();
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    };

    // The shown folder, from the parent column.
    columns->refreshNow();
    rename(root + "/outer/inside", "renamed");
    EXPECT_EQ(model->currentFolderURL(), root + "/outer/renamed");
    EXPECT_TRUE(find(model->rootNodes(), "inner.txt"));
    // The old entry is rewritten in place: outer, outer/inside becomes outer, outer/renamed. If
    // the new path were added as a further step, the last two entries would not be this pair.
    EXPECT_EQ(model->history().mid(model->history().size() - 2),
              (QStringList{root + "/outer", root + "/outer/renamed"}));
    EXPECT_EQ(model->viewMode(), "Columns");

    // A folder above it.
    const TreeFileNodePtr outer = TreeFileNode::create(*model, root + "/outer", 0);
    // This node is created by hand because outer lies above the shown folder. The rename is
    // committed through the node alone, without menu or field, and the model must still notice it.
    outer->setRenameDraft("moved");
    outer->setIsRenaming(true);
    outer->commitRename();
    // Only the renamed part of the path changes, so outer/renamed becomes moved/renamed. Both
    // history entries lie at or under outer and have to change with it.
    EXPECT_EQ(model->currentFolderURL(), root + "/moved/renamed");
    EXPECT_EQ(model->history().mid(model->history().size() - 2),
              (QStringList{root + "/moved", root + "/moved/renamed"}));
    EXPECT_TRUE(find(model->rootNodes(), "inner.txt"));
    EXPECT_EQ(model->viewMode(), "Columns");
}
