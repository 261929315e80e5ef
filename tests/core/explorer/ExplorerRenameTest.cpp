/*
 * Checks renaming an item in place: committing or cancelling a draft name and giving keyboard
 * focus back to the view afterwards. The node holds the draft and the renaming flag, while the
 * model holds the focused path, the selection, the status line and the registered view. Focus is
 * restored through a posted event, so the tests call sendPostedEvents before they look at the fake
 * view.
 */
#include "ExplorerFixture.h"

#include "core/explorer/model/KeyInterceptView.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Counts focus requests and lets a test decide whether the view is in a window. Being a QObject,
// its destruction can be noticed, and the last test relies on that when it expects the model's
// pointer to turn null.
class FakeKeyInterceptView final : public QObject, public KeyInterceptView {
public:
    bool isInWindow() const override { return inWindow; }
    void makeFirstResponder() override { ++focusRequests; }
    bool inWindow = true;
    int focusRequests = 0;
};

using RenameTest = ExplorerFixture;

TEST_F(RenameTest, CommitRenamesWithTheTrimmedNameOrLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        QString draft;
        QString expectedName; // the item's name afterwards
        bool refused;         // the status line says why the name was not taken
    };
    // An unchanged or blank draft ends quietly with the old name, while the other rejected drafts
    // also set a message. The nul is joined in as QChar(0) because a plain literal would end
    // there.
    const QList<Case> cases{
        {"blanks trimmed", "  renamed.txt \n", "renamed.txt", false},
        {"same name", "item.txt", "item.txt", false},
        {"white space only", "   ", "item.txt", false},
        {"name taken", "taken.txt", "item.txt", true},
        {"slash", "sub/moved.txt", "item.txt", true},
        {"parent", "..", "item.txt", true},
        {"dot", ".", "item.txt", true},
        {"nul", QStringLiteral("a") + QChar(0) + "b", "item.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, since a successful rename changes its files.
        const QString f = makeTempFolder("rename");
        writeFile(f + "/item.txt", "mine");
        writeFile(f + "/taken.txt", "theirs");
        QDir().mkpath(f + "/sub");
        auto model = modelAt(f);
        FakeKeyInterceptView view;
        model->setKeyInterceptView(&view, &view);
        // Focus starts on another item, so the checks at the end can tell a rename, which moves
        // it, from a refusal, which doesn't.
        model->setFocusedURL(f + "/taken.txt");
        TreeFileNodePtr node = find(model->rootNodes(), "item.txt");
        // commitRename ignores a node that is not renaming, so the flag has to be set first.
        node->setIsRenaming(true);
        node->setRenameDraft(c.draft);

        node->commitRename();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(node->isRenaming());
        EXPECT_EQ(node->name(), c.expectedName);
        EXPECT_EQ(node->renameDraft(), c.expectedName);
        EXPECT_EQ(node->url(), f + "/" + c.expectedName);
        EXPECT_EQ(readFile(f + "/" + c.expectedName), "mine");
        EXPECT_EQ(readFile(f + "/taken.txt"), "theirs");
        // The item and taken.txt are still two files: nothing was overwritten or copied. The
        // folder sub is not counted by this filter.
        EXPECT_EQ(QDir(f).entryList(QDir::Files).size(), 2);
        EXPECT_TRUE(QDir(f + "/sub").isEmpty());
        EXPECT_EQ(view.focusRequests, 1);
        EXPECT_EQ(model->statusMessage().startsWith("Could not rename \"item.txt\""), c.refused)
            << model->statusMessage().toStdString();
        if (c.expectedName != "item.txt") {
            EXPECT_EQ(model->focusedURL(), node->url());
            EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{node->url()});
        } else {
            EXPECT_EQ(model->focusedURL(), f + "/taken.txt");
        }
    }
}

TEST_F(RenameTest, CancelDiscardsTheDraftAndCommitOutsideRenameDoesNothing) {
    const QString f = dir("Cancel");
    file("Cancel/a.txt");
    auto model = modelAt(f);
    TreeFileNodePtr node = find(model->rootNodes(), "a.txt");
    node->setRenameDraft("b.txt");
    node->commitRename(); // not renaming
    EXPECT_TRUE(QFileInfo::exists(f + "/a.txt"));
    node->setIsRenaming(true);
    node->cancelRename();
    EXPECT_FALSE(node->isRenaming());
    EXPECT_EQ(node->renameDraft(), "a.txt");
    EXPECT_TRUE(QFileInfo::exists(f + "/a.txt"));
}

TEST_F(RenameTest, KeyboardFocusGoesBackOnlyToAViewInAWindow) {
    auto model = makeModel();
    auto view = std::make_unique<FakeKeyInterceptView>();
    model->setKeyInterceptView(view.get(), view.get());
    view->inWindow = false;
    model->restoreKeyboardFocus();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->focusRequests, 0);
    view->inWindow = true;
    model->restoreKeyboardFocus();
    view.reset(); // gone before the deferred restore runs
    // Delivers the pending restore after the view is destroyed, which must not reach the old
    // object.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model->keyInterceptView(), nullptr);
}

} // namespace
