// The column browser: which items are entered, their order, the columns shown, how often folders
// are listed, the preview decoded once off the GUI thread, and the explorer's keys in the columns.
#include "ExplorerViewFixture.h"

#include "core/explorer/commands/SelectionFileActions.h"
#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "platform/KeyPress.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "ui/explorer/content/ExplorerContentView.h"
#include "ui/explorer/frame/ExplorerKeyboardHandlerView.h"
#include "ui/explorer/rename/InlineRenameTextField.h"
#include "ui/explorer/sidebar/ExplorerSidebar.h"
#include "ui/shell/ShellWindows.h"
#include "ui/explorer/columns/ColumnBrowserView.h"
#include "ui/explorer/columns/FolderColumnModel.h"
#include "ui/explorer/columns/FolderColumnView.h"
#include "ui/explorer/preview/FilePreviewView.h"
#include "ui/explorer/preview/PreviewImageLoader.h"

#include <QAbstractItemModelTester>
#include <QListView>

#include <atomic>

using namespace kelvane;
using namespace kelvane::test;

// Covers two static rules of the column model. A directory can be entered unless its suffix marks
// a package, and the suffix is compared without regard to case, as Site.BUNDLE shows; a dot alone,
// as in Photos.2024, does not make a package. Sorting puts enterable folders first, then orders
// names ignoring case and with digit runs compared as numbers.
TEST(FolderColumnOrder, OnlyPlainFoldersAreEnteredAndTheyComeFirstWithNumbersByValue) {
    struct Browsable {
        const char* name;
        bool isDirectory;
        bool browsable;
    };
    for (const Browsable& c : {Browsable{"Photos", true, true}, Browsable{"Photos.2024", true, true},
                               Browsable{"Lib.photoslibrary", true, false}, Browsable{"Tool.app", true, false},
                               Browsable{"Site.BUNDLE", true, false}, Browsable{"notes.txt", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FolderColumnModel::isBrowsable(c.isDirectory, c.name), c.browsable);
    }

    // The bundle carries false as its third field, so it is sorted among the files and ends up
    // last instead of next to B.
    QList<FolderColumnModel::Entry> entries{{"/f/file10.txt", "file10.txt", false}, {"/f/Z.bundle", "Z.bundle", false},
                                            {"/f/file2.txt", "file2.txt", false},   {"/f/B", "B", true},
                                            {"/f/a", "a", true}};
    FolderColumnModel::sortEntries(entries);
    QStringList names;
    for (const auto& e : entries)
        names << e.name;
    // "a" comes before "B" only when case is ignored, and file2 before file10 only when 2 and 10
    // are compared as numbers.
    EXPECT_EQ(names, (QStringList{"a", "B", "file2.txt", "file10.txt", "Z.bundle"}));
}

namespace {
// Gives an empty list both for a missing column and for a column without entries, so a test that
// cares about the difference must check the pointer first.
QStringList columnNames(const FolderColumnView* column) {
    QStringList names;
    if (!column)
        return names;
    for (const auto& e : column->model()->entries())
        names << e.name;
    return names;
}
// Needs an existing column: unlike columnNames it does not test for null.
QStringList highlightedNames(const FolderColumnView* column) {
    QStringList names;
    const FolderColumnModel* model = column->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i).data(FolderColumnModel::HighlightRole).toBool())
            names << model->entries().at(i).name;
    }
    return names;
}
// Clicks the middle of the named row as a user would. The event goes to the viewport, since that
// is the widget in an item view that receives mouse input.
void clickRow(FolderColumnView* column, const QString& name) {
    const FolderColumnModel* model = column->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->entries().at(i).name == name) {
            QListView* list = column->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(i)).center());
            // Leaves the loop at once, because the click can navigate and so change the very model
            // being walked. A name that is not found is reported as a failure below.
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}
} // namespace

class ColumnBrowser : public ExplorerViewFixture {
protected:
    // Builds a folder "a" with a subfolder, two text files, a hidden file and an image, then shows
    // the browser on it with x2.txt focused. The thumbnail callback gives a small grey picture,
    // which can be told from the real 640 by 480 image.
    ColumnBrowser() {
        dir("a/deep/inner");
        file("a/x10.txt");
        file("a/x2.txt");
        file("a/.hidden");
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(root + "/a/photo.png");
        model->navigateTo(root + "/a", true);
        model->setFocusedURL(root + "/a/x2.txt");
        browser = std::make_unique<ColumnBrowserView>(*model, settings, loader, [](const QString&) {
            QImage thumb(16, 16, QImage::Format_RGB32);
            thumb.fill(Qt::gray);
            return thumb;
        });
        browser->resize(900, 500);
        showActive(browser.get());
        QApplication::processEvents();
    }
    // Atomic because the decode function that raises it runs off the GUI thread. It is declared
    // before loader, whose function uses it, so it also outlives the loader.
    std::atomic<int> decodes{0};
    PreviewImageLoader loader{[this](const QString& path, int side) {
        ++decodes;
        return ThumbnailRenderer::decodeImage(path, side);
    }};
    // Declared last and so destroyed first, while the loader it refers to still exists.
    std::unique_ptr<ColumnBrowserView> browser;
};

TEST_F(ColumnBrowser, ShowsParentCurrentAndFocusColumnsAndClicksFocusSelectAndEnter) {
    // Watches the current column's model through all that follows and warns when a reset,
    // insertion or removal breaks the item model rules.
    QAbstractItemModelTester tester(browser->currentColumn()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // The folder leads, the numbers sort by value and .hidden is left out.
    EXPECT_EQ(columnNames(browser->currentColumn()), (QStringList{"deep", "photo.png", "x2.txt", "x10.txt"}));
    ASSERT_TRUE(browser->parentColumn());
    EXPECT_EQ(highlightedNames(browser->parentColumn()), QStringList{"a"});

    // A file: focused and selected, previewed, nothing entered.
    clickRow(browser->currentColumn(), "x2.txt");
    QApplication::processEvents();
    EXPECT_EQ(model->currentFolderURL(), root + "/a");
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{root + "/a/x2.txt"});
    EXPECT_TRUE(browser->previewColumn());
    EXPECT_FALSE(browser->focusColumn());
    EXPECT_EQ(highlightedNames(browser->parentColumn()), QStringList{"a"}); // still marks the way down

    // A folder: entered with history.
    const int history = int(model->history().size());
    clickRow(browser->currentColumn(), "deep");
    QApplication::processEvents();
    EXPECT_EQ(model->currentFolderURL(), root + "/a/deep");
    EXPECT_EQ(model->history().size(), history + 1);
    EXPECT_EQ(columnNames(browser->currentColumn()), QStringList{"inner"});
    EXPECT_EQ(highlightedNames(browser->parentColumn()), QStringList{"deep"});
    EXPECT_FALSE(browser->focusColumn()); // the shown folder is not repeated beside itself

    // Focus on a folder: its items in the focus column, no navigation.
    model->setFocusedURL(root + "/a/deep/inner");
    QApplication::processEvents();
    // Must come before the emptiness check, since columnNames would also return an empty list for
    // a column that is not there.
    ASSERT_TRUE(browser->focusColumn());
    EXPECT_TRUE(columnNames(browser->focusColumn()).isEmpty());
    EXPECT_EQ(model->currentFolderURL(), root + "/a/deep");

    model->navigateTo("/", true);
    QApplication::processEvents();
    // The file system root has no folder above it, so the parent column disappears.
    EXPECT_FALSE(browser->parentColumn());
}

TEST_F(ColumnBrowser, ListsEachFolderOncePerNavigationAndNotAtAllWhileHidden) {
    // The entry counts are taken from the columns themselves, because a listing is expected to
    // cost one stat per shown entry.
    const int parentItems = int(browser->parentColumn()->model()->entries().size());
    const int currentItems = int(browser->currentColumn()->model()->entries().size());

    int before = facts.stats;
    model->loadRootNodes(true); // a reload: the model lists once, each column once
    QApplication::processEvents();
    // "a" shows four entries, so the total is 4 for the model, the parent's entries for its
    // column, and 4 again for the current column. A folder listed twice by one reload would raise
    // it.
    EXPECT_EQ(facts.stats - before, currentItems + parentItems + currentItems);

    before = facts.stats;
    model->setFocusedURL(root + "/a/x2.txt"); // a file known from the listing: no stat at all
    model->setFocusedURL(root + "/a/x10.txt");
    QApplication::processEvents();
    EXPECT_EQ(facts.stats, before);

    browser->hide();
    before = facts.stats;
    model->navigateTo(root + "/a/deep", true);
    QApplication::processEvents();
    // The folder "deep" holds only "inner", so one stat is the model's share and the hidden
    // browser adds none.
    EXPECT_EQ(facts.stats - before, 1); // the model's own listing only
    browser->show();
    QApplication::processEvents();
    // Showing the browser again makes it catch up with the navigation it sat out.
    EXPECT_EQ(columnNames(browser->currentColumn()), QStringList{"inner"});
}

TEST_F(ColumnBrowser, PreviewStandsInWithTheThumbnailAndDecodesEachImageOnce) {
    const QString photo = root + "/a/photo.png";
    model->setFocusedURL(photo);
    QApplication::processEvents();
    FilePreviewView* preview = browser->preview();
    EXPECT_EQ(preview->path(), photo);
    loader.waitForDecodes();
    // The decode has finished by now, but its result still has to reach the view through the event
    // loop, hence the wait on top of waitForDecodes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->showsFullImage(); }));
    EXPECT_EQ(decodes, 1);

    model->setFocusedURL(root + "/a/x2.txt");
    QApplication::processEvents();
    // Moving to a text file must take the full image away, or the check after coming back would
    // prove nothing about the cache.
    EXPECT_FALSE(preview->showsFullImage());
    model->setFocusedURL(photo);
    QApplication::processEvents();
    EXPECT_TRUE(preview->showsFullImage()); // from the cache, at once
    model->notifyTreeUpdated();             // thumbnails arriving change nothing now
    EXPECT_TRUE(preview->showsFullImage());
    // Still 1 after a second visit and a tree update, so neither of them started another decode.
    EXPECT_EQ(decodes, 1);

    // An undecodable image keeps its stand-in.
    file("a/broken.png", "not a picture");
    model->setFocusedURL(root + "/a/broken.png");
    QApplication::processEvents();
    // Waits for the failed decode and then delivers its result; otherwise the check below could
    // pass merely because nothing had finished yet.
    loader.waitForDecodes();
    QApplication::processEvents();
    EXPECT_FALSE(preview->showsFullImage());
}

// The column mode in the explorer window: a click in a column leaves the keyboard with the key
// interceptor, and every key acts on the explorer model as in the list.
class ColumnKeys : public ExplorerViewFixture {
protected:
    // Sets up a complete explorer window in column mode. The window's key handler turns Qt key
    // events into the model's own key type and returns the model's answer, so keys reach the model
    // as well when they arrive by way of the window.
    ColumnKeys() {
        file("a/deep/one.txt");
        file("a/deep/two.txt");
        file("a/x2.txt");
        file("a/x10.txt");
        // By name: made within one clock tick or not, the files keep their order.
        model->toggleSort(FileListSortColumn::name);
        model->navigateTo(root + "/a", true);
        model->setViewMode(QStringLiteral("Columns"));
        model->setFileActions(&actions);
        model->setPreviewService(&preview);
        window.setExplorerKeyHandler(
            [this](QKeyEvent* event) { model->handleKeyDown(KeyPress::fromQt(event->key(), event->modifiers())); });
        view = makeView().release();
        window.setContent(view);
        window.resize(1000, 640);
        showActive(&window);
        // Null when the current mode's view is not a column browser, which is why the test checks
        // the pointer before using it.
        columns = qobject_cast<ColumnBrowserView*>(view->content()->currentModeView());
    }
    // The model belongs to the base fixture and outlives the members below, so its pointers to
    // actions and preview are cleared before those are destroyed.
    ~ColumnKeys() override {
        model->setFileActions(nullptr);
        model->setPreviewService(nullptr);
    }
    QWidget* interceptor() const { return view->keyInterceptor(); }

    // The pasteboard and workspace come before actions, which keeps references to them. The window
    // comes after the services, so it and its content are torn down first.
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    SelectionFileActions actions{*model, FileOps::system(), pasteboard, workspace, undoManager};
    FakePreview preview;
    KelvaneWindow window;
    FileExplorerView* view = nullptr;
    ColumnBrowserView* columns = nullptr;
};

TEST_F(ColumnKeys, AClickLeavesTheKeysWithTheModelWhereReturnRenamesAndTheArrowsMoveAndEnter) {
    ASSERT_TRUE(columns);
    columns->refreshNow();
    // Tab had taken the keyboard to the sidebar; a click on an item brings it back.
    view->sidebar()->setFocus(Qt::TabFocusReason);
    clickRow(columns->currentColumn(), "x2.txt");
    // The click lands on the list, yet the keyboard must end up with the interceptor and not with
    // the list or the sidebar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == interceptor(); }));
    EXPECT_EQ(model->focusedURL(), root + "/a/x2.txt");

    // Returns a check to be run later, after the key of its step. The inner lambda copies the
    // flag, because the outer call and its parameter are gone by then.
    const auto expanded = [&](bool open) {
        return [this, open] {
            for (const TreeFileNodePtr& row : model->visibleNodesList()) {
                if (row->url() == root + "/a/deep") {
                    EXPECT_EQ(row->isExpanded(), open);
                }
            }
        };
    };
    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focused; // below the shown folder
        std::function<void()> check;
    };
    // The steps form one continuous walk, each starting from the row where the one before ended,
    // so they cannot be reordered or dropped singly. The top level reads deep, x2.txt, x10.txt,
    // and the walk starts on x2.txt: Down gives x10.txt, Up returns to x2.txt, and Alt+Up jumps to
    // deep.
    const QList<Step> steps{
        {"Down: the next row", Qt::Key_Down, {}, "x10.txt", {}},
        {"Up: the row above", Qt::Key_Up, {}, "x2.txt", {}},
        {"Alt+Up: the first row", Qt::Key_Up, Qt::AltModifier, "deep", {}},
        {"Right on a folder opens it in place", Qt::Key_Right, {}, "deep", expanded(true)},
        {"Right again enters it, listed in its folder's column", Qt::Key_Right, {}, "deep/one.txt",
         [this] {
             // A failed ASSERT inside a lambda leaves only the lambda; here it keeps the next line
             // from using a null column.
             ASSERT_TRUE(columns->focusColumn());
             EXPECT_EQ(highlightedNames(columns->focusColumn()), QStringList{"one.txt"});
             // While a file inside deep has the focus, the shown folder's column marks deep as the
             // way to it.
             EXPECT_EQ(highlightedNames(columns->currentColumn()), QStringList{"deep"});
             EXPECT_TRUE(columns->previewColumn());
         }},
        {"Down goes on through the opened folder", Qt::Key_Down, {}, "deep/two.txt", {}},
        {"Left goes back to the folder", Qt::Key_Left, {}, "deep", {}},
        {"Left closes it", Qt::Key_Left, {}, "deep", expanded(false)},
        {"Left on a top-level row does nothing", Qt::Key_Left, {}, "deep", {}},
        {"Alt+Down: the last row", Qt::Key_Down, Qt::AltModifier, "x10.txt", {}},
        {"Space shows Quick Look", Qt::Key_Space, {}, "x10.txt", [this] { EXPECT_TRUE(preview.showing); }},
        {"Escape hides it", Qt::Key_Escape, {}, "x10.txt", [this] { EXPECT_FALSE(preview.showing); }},
        {"Ctrl+Return opens the item", Qt::Key_Return, Qt::ControlModifier, "x10.txt",
         [this] { EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl::fromLocalFile(root + "/a/x10.txt")}); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Checked ahead of every key: once a step lets the focus slip, the later keys would go to
        // some other widget and their results would mean nothing.
        ASSERT_EQ(QApplication::focusWidget(), interceptor());
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(model->focusedURL().toStdString(), (root + "/a/" + step.focused).toStdString());
        if (step.check)
            step.check();
    }
    EXPECT_EQ(highlightedNames(columns->currentColumn()), QStringList{"x10.txt"});

    // Return: the name is edited in the column, typed into and committed; the keys come back.
    QTest::keyClick(interceptor(), Qt::Key_Return);
    // The field is opened and given the focus through the event loop; typing before that would
    // send the letters to the interceptor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return columns->renameField() && columns->renameField()->hasFocus(); }));
    // Only the part before the suffix is selected, so typing "renamed" replaces x10 and keeps
    // .txt.
    EXPECT_EQ(columns->renameField()->selectedText(), "x10");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("renamed"));
    // Now the focus is in the field, so this second Return commits the name, where the first one
    // started the editing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(root + "/a/renamed.txt"); }));
    EXPECT_FALSE(QFileInfo::exists(root + "/a/x10.txt"));
    // Once the field is done, the interceptor must have the keyboard again, or the next arrow key
    // would be lost to the columns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == interceptor(); }));
}
