/*
 * Runs the copy, paste, duplicate, drop, trash, open and preview commands through a
 * FinderExplorerViewModel on real files, while the pasteboard and the workspace are fakes that the
 * tests can inspect. The model passes each command on to the SelectionFileActions registered with
 * it, which reports back through the status text, the rows and the undo manager. Paste, duplicate,
 * undo and redo finish in a job, so waitForJobs must come before their results are checked. Trash
 * and open are checked straight after the call.
 */
#include "core/explorer/commands/SelectionFileActions.h"
#include "ExplorerFixture.h"
#include "core/explorer/commands/ExplorerUndoRedoManager.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "platform/FileTags.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"

#include <QFileInfo>

#include <sys/xattr.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A model with the file actions and a preview service registered, as the shared one has.
class FileCommandsTest : public ExplorerFixture {
protected:
    // Call this once per test: a second call replaces actions and so destroys the object whose raw
    // pointer the earlier model was given.
    std::unique_ptr<FinderExplorerViewModel> modelWithActionsAt(const QString& folder) {
        auto model = modelAt(folder);
        actions = std::make_unique<SelectionFileActions>(*model, FileOps::system(), pasteboard, workspace,
                                                         undoManager);
        model->setFileActions(actions.get());
        model->setPreviewService(&preview);
        return model;
    }

    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    ExplorerUndoRedoManager undoManager;
    QuickLookPreviewService preview;
    // Declared last, so it is destroyed before the pasteboard, workspace and undo manager it was
    // built with.
    std::unique_ptr<SelectionFileActions> actions;
};

TEST_F(FileCommandsTest, PasteUndoAndRedoReloadTheRowsAndKeepFoldersExpanded) {
    const QString shown = dir("Shown");
    file("Shown/a.txt", "A");
    dir("Shown/Sub");
    file("Shown/Sub/inside.txt");
    auto model = modelWithActionsAt(shown);
    // The folder is expanded before the paste so that the reload afterwards has a state to carry
    // over.
    const TreeFileNodePtr sub = find(model->rootNodes(), "Sub");
    sub->setIsExpanded(true);

    model->setSelectedNodeURLs({shown + "/a.txt"});
    model->copySelectedItems();
    EXPECT_EQ(model->statusMessage(), "Copied 1 item(s)");
    QStringList statuses;
    // Connected only after the copy, so the list holds just the two paste messages and not "Copied
    // 1 item(s)".
    QObject::connect(model.get(), &FinderExplorerViewModel::statusMessageChanged,
                     [&](const QString& text) { statuses << text; });
    model->pasteItems();
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(statuses, (QStringList{"Pasting \u2014 0 of 1", "Pasted 1 item(s)"}));
    EXPECT_TRUE(find(model->rootNodes(), "a copy 2.txt"));
    // The node is looked up again instead of reusing sub, because the check is about the row the
    // reloaded tree shows.
    EXPECT_TRUE(find(model->rootNodes(), "Sub")->isExpanded());

    model->undo();
    ASSERT_TRUE(waitForJobs());
    EXPECT_FALSE(find(model->rootNodes(), "a copy 2.txt"));
    model->redo();
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(find(model->rootNodes(), "a copy 2.txt"));
    model->redo(); // nothing left to redo
    ASSERT_TRUE(waitForJobs());
    // Undo empties the stack, the first redo puts the one paste back, and the surplus redo must
    // not add a second entry.
    EXPECT_EQ(undoManager.undoStack().size(), 1);
}

TEST_F(FileCommandsTest, TrashCountsOnlyWhatMovedAndDropsOntoTheShownFolderDoNothing) {
    const QString shown = dir("Shown");
    const QString a = file("Shown/a.txt");
    const QString b = file("Shown/b.txt");
    auto model = modelWithActionsAt(shown);

    // One URL already lies in the shown folder and the other is that folder itself, so neither has
    // anywhere to go: the status stays "Ready" and no undo step is recorded.
    model->importDroppedURLs({QUrl::fromLocalFile(a), QUrl::fromLocalFile(shown)});
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), "Ready");
    EXPECT_FALSE(undoManager.canUndo());

    model->setSelectedNodeURLs({a, b});
    QFile::remove(b); // gone before the command: it cannot be moved
    model->trashSelectedItems();
    EXPECT_EQ(model->statusMessage(), "Moved 1 item(s) to Trash");
    EXPECT_FALSE(QFileInfo::exists(a));
    // Both rows are gone: a.txt was moved and b.txt no longer exists on disk, although only one of
    // them is counted.
    EXPECT_TRUE(model->rootNodes().isEmpty());
    // Trashing records no undo step, unlike paste.
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(FileCommandsTest, OpenShowsFoldersOpensFilesAndSpaceTogglesThePreview) {
    const QString shown = dir("Shown");
    const QString doc = file("Shown/doc.pdf");
    const QString folder = dir("Shown/Folder");
    auto model = modelWithActionsAt(shown);
    // Focus and selection are both cleared, so the next calls show what each command falls back
    // to: open does nothing, Space takes the first row.
    model->setFocusedURL(QString());
    model->setSelectedNodeURLs({});

    model->openSelectedWithDefaultApp(); // nothing focused or selected
    EXPECT_TRUE(workspace.opened.isEmpty());
    EXPECT_EQ(model->currentFolderURL(), shown);
    model->triggerSpacePreview(); // the first row
    // Folder is the first row although doc.pdf sorts before it by name, so folders are listed
    // ahead of files.
    EXPECT_EQ(preview.currentURL(), folder);

    model->setSelectedNodeURLs({doc});
    // With the preview already showing the folder, Space on another item moves it to that item.
    model->triggerSpacePreview();
    EXPECT_EQ(preview.currentURL(), doc);
    model->openSelectedWithDefaultApp();
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl::fromLocalFile(doc)});

    model->setFocusedURL(folder); // the focus comes before the selection
    const QStringList history = model->history();
    model->openSelectedWithDefaultApp();
    EXPECT_EQ(model->currentFolderURL(), folder);
    // Opening a folder navigates inside the model and appends exactly one history entry.
    EXPECT_EQ(model->history(), history + QStringList{folder});
}

// A copy made by paste, duplicate or drop carries the tags of what it copies.
TEST_F(FileCommandsTest, PasteDuplicateAndDropKeepTheTags) {
    const QString shown = dir("Shown");
    const QString photo = file("Shown/photo.jpg", "P");
    const QString dropped = file("Elsewhere/dropped.jpg", "D");
    // The tags are written straight to the extended attribute, so the file system under the test
    // folder must support user attributes or the assertion ends the test here.
    for (const auto& [path, tags] : {std::pair{photo, QByteArray("holiday")}, std::pair{dropped, QByteArray("family")}})
        ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", tags.constData(), tags.size(), 0), 0);
    auto model = modelWithActionsAt(shown);

    model->setSelectedNodeURLs({photo});
    model->copySelectedItems();
    model->pasteItems();
    ASSERT_TRUE(waitForJobs());
    // Paste has already taken "photo copy 2.jpg" in the source's own folder, and duplicate uses
    // the name without a number, so the two copies don't collide.
    model->duplicateSelectedItems();
    ASSERT_TRUE(waitForJobs());
    // The dropped file comes from another folder, so it keeps its own name.
    model->importDroppedURLs({QUrl::fromLocalFile(dropped)});
    ASSERT_TRUE(waitForJobs());

    const FileTags& tags = FileTags::system();
    EXPECT_EQ(tags.tagNames(shown + "/photo copy 2.jpg"), QStringList{"holiday"});
    EXPECT_EQ(tags.tagNames(shown + "/photo copy.jpg"), QStringList{"holiday"});
    EXPECT_EQ(tags.tagNames(shown + "/dropped.jpg"), QStringList{"family"});
}

} // namespace
