#include "ExplorerFixture.h"

#include "core/explorer/commands/ExplorerFileActions.h"
#include "core/explorer/model/KeyInterceptView.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "platform/KeyPress.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Writes one word per call, in order, so a test can compare the whole sequence and also notice
// calls that should not have come.
class RecordingFileActions final : public ExplorerFileActions {
public:
    void openSelectedWithDefaultApp() override { calls << "open"; }
    void trashSelectedItems() override { calls << "trash"; }
    void copySelectedItems() override { calls << "copy"; }
    void pasteItems() override { calls << "paste"; }
    void duplicateSelectedItems() override { calls << "duplicate"; }
    void triggerSpacePreview() override { calls << "preview"; }
    void importDroppedURLs(const QList<QUrl>&, const QString&) override { calls << "drop"; }
    void undo() override { calls << "undo"; }
    void redo() override { calls << "redo"; }
    QStringList calls;
};

// Whether the preview counts as shown is a flag the test sets by hand. Toggling and updating are
// recorded without changing it; hiding clears it.
class FakePreview final : public QuickLookPreviewService {
public:
    bool isShowing() const override { return showing; }
    void togglePreview(const QString& url) override { calls << "toggle " + url; }
    void updatePreview(const QString& url) override { calls << "update " + url; }
    void hide() override {
        calls << "hide";
        showing = false;
    }
    bool showing = false;
    QStringList calls;
};

KeyPress key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return KeyPress::fromQt(qtKey, modifiers);
}

// Rows A, B, C, D sorted by name; focus, anchor and selection named by letter.
class KeyboardTest : public ExplorerFixture {
protected:
    void SetUp() override {
        folder = makeTempFolder("keys");
        for (const char* name : {"A", "B", "C", "D"})
            writeFile(folder + "/" + name);
        // The files have to exist before this, because the model lists the folder when it
        // navigates.
        model = modelAt(folder);
        model->toggleSort(FileListSortColumn::name);
        model->setPreviewService(&preview);
        model->setFileActions(&actions);
    }

    // An empty letter means no focus or no anchor and must give an empty path, not the path of the
    // folder itself.
    QString url(const QString& letter) const { return letter.isEmpty() ? QString() : folder + "/" + letter; }
    // A set has no fixed order, so the names are sorted before they are joined: B, D and C read as
    // BCD.
    QString letters(const QSet<QString>& urls) const {
        QStringList result;
        for (const QString& u : urls)
            result << u.mid(folder.size() + 1);
        result.sort();
        return result.join("");
    }
    // Undoes url(): it cuts the folder and the slash, and an empty path comes back as an empty
    // letter.
    QString letter(const QString& u) const { return u.isEmpty() ? QString() : u.mid(folder.size() + 1); }

    QString folder;
    std::unique_ptr<FinderExplorerViewModel> model;
    FakePreview preview;
    RecordingFileActions actions;
};

// A plain arrow moves focus, anchor and selection together to one row. With Shift the anchor stays
// and the selection becomes the range from anchor to focus. With Option the focus jumps to the
// first or last row.
TEST_F(KeyboardTest, ArrowMovesFocusSelectAndAnchor) {
    struct Case {
        const char* what;
        // The anchor is the row last clicked, the fixed end of a Shift range; it is set through
        // setLastClickedURL.
        QString focus, anchor, selection; // before
        QList<KeyPress> keys;
        QString wantFocus, wantAnchor, wantSelection;
    };
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;
    // With focus C and anchor B, Shift+Down moves the focus to D and selects B to D; Shift+Up then
    // goes back to C and drops D again, because the range is worked out anew. If the anchor is not
    // among the rows, no range can be formed, so the new focus is added to the selection: A
    // becomes AC. With no anchor the range starts at the old focus. Up on the first row moves
    // nothing, but still reduces ABC to A and puts the anchor there.
    const QList<Case> cases{
        {"extend down, then back up", "C", "B", "C", {key(Qt::Key_Down, shift)}, "D", "B", "BCD"},
        {"extend down then up",
         "C",
         "B",
         "C",
         {key(Qt::Key_Down, shift), key(Qt::Key_Up, shift)},
         "C",
         "B",
         "BC"},
        {"no focus: the first row", "", "", "", {key(Qt::Key_Down)}, "A", "A", "A"},
        {"no focus with shift: the first row", "", "", "", {key(Qt::Key_Down, shift)}, "A", "A", "A"},
        {"up on the first row", "A", "C", "ABC", {key(Qt::Key_Up)}, "A", "A", "A"},
        {"extend up on the first row", "A", "C", "C", {key(Qt::Key_Up, shift)}, "A", "C", "ABC"},
        {"down at the end stays", "D", "D", "D", {key(Qt::Key_Down)}, "D", "D", "D"},
        {"anchor not visible: add", "B", "gone", "A", {key(Qt::Key_Down, shift)}, "C", "gone", "AC"},
        {"no anchor: from the old focus", "B", "", "B", {key(Qt::Key_Down, shift)}, "C", "", "BC"},
        {"option shift up", "C", "B", "C", {key(Qt::Key_Up, shift | alt)}, "A", "B", "AB"},
        {"option shift down", "C", "B", "C", {key(Qt::Key_Down, shift | alt)}, "D", "B", "BCD"},
        {"option up", "C", "B", "BC", {key(Qt::Key_Up, alt)}, "A", "A", "A"},
        {"option down, no focus", "", "", "", {key(Qt::Key_Down, alt)}, "D", "D", "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Focus, anchor and selection are all set anew, so no case depends on the one before it.
        model->setFocusedURL(url(c.focus));
        model->setLastClickedURL(url(c.anchor));
        QSet<QString> selection;
        for (const QChar l : c.selection)
            selection << url(l);
        model->setSelectedNodeURLs(selection);
        // Keys of one case build on each other, as in extending down and then up.
        for (const KeyPress& k : c.keys)
            model->handleKeyDown(k);
        EXPECT_EQ(letter(model->focusedURL()), c.wantFocus);
        EXPECT_EQ(letter(model->lastClickedURL()), c.wantAnchor);
        EXPECT_EQ(letters(model->selectedNodeURLs()), c.wantSelection);
    }
}

TEST_F(KeyboardTest, CommandKeysReachTheFileActionsAndSpaceAlwaysPreviews) {
    // On macOS, Qt reports the Command key as ControlModifier.
    const auto cmd = Qt::ControlModifier;
    // Thirteen presses give seven calls. The first five each reach an action, and Space previews
    // with or without modifiers. The last six do nothing: C, V, D and Backspace need Command,
    // Delete is not taken for Backspace, and Command+X has no action.
    for (const KeyPress& k :
         {key(Qt::Key_C, cmd), key(Qt::Key_V, cmd), key(Qt::Key_D, cmd), key(Qt::Key_Backspace, cmd),
          key(Qt::Key_Return, cmd), key(Qt::Key_Space), key(Qt::Key_Space, cmd | Qt::ShiftModifier),
          key(Qt::Key_C), key(Qt::Key_V), key(Qt::Key_D), key(Qt::Key_Backspace), key(Qt::Key_Delete, cmd),
          key(Qt::Key_X, cmd)})
        model->handleKeyDown(k);
    EXPECT_EQ(actions.calls,
              (QStringList{"copy", "paste", "duplicate", "trash", "open", "preview", "preview"}));

    model->handleKeyDown(key(Qt::Key_F));
    model->handleKeyDown(key(Qt::Key_I));
    EXPECT_FALSE(model->isSearchActive());
    EXPECT_FALSE(model->showEXIFInspector());
    model->handleKeyDown(key(Qt::Key_F, cmd));
    model->handleKeyDown(key(Qt::Key_I, cmd));
    EXPECT_TRUE(model->isSearchActive());
    EXPECT_TRUE(model->showEXIFInspector());
}

TEST_F(KeyboardTest, ThePreviewFollowsTheFocusOnlyWhileShown) {
    model->setFocusedURL(url("A"));
    model->handleKeyDown(key(Qt::Key_Down));
    // The focus has moved from A to B, but the preview is not showing, so it is told nothing.
    EXPECT_TRUE(preview.calls.isEmpty());
    // Setting the flag directly records no call, so the list begins with the next move: B to C,
    // then Option+Down to the last row, D.
    preview.showing = true;
    model->handleKeyDown(key(Qt::Key_Down));
    model->handleKeyDown(key(Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(preview.calls, (QStringList{"update " + url("C"), "update " + url("D")}));
    model->handleKeyDown(key(Qt::Key_Escape));
    EXPECT_EQ(preview.calls.last(), "hide");
}

TEST_F(KeyboardTest, ReturnRenamesTheFocusedRowAndEscapeCancelsEveryRename) {
    model->setFocusedURL(url("B"));
    model->handleKeyDown(key(Qt::Key_Return));
    TreeFileNodePtr b = find(model->rootNodes(), "B");
    ASSERT_TRUE(b->isRenaming());
    EXPECT_EQ(b->renameDraft(), "B");

    // Starting again commits the open rename first, which focuses the renamed item.
    b->setRenameDraft("B2");
    model->setFocusedURL(url("C"));
    // The focus is on C, but the open rename of B comes first: the file becomes B2, the focus
    // moves to it, and the new rename therefore starts on B2 and not on C.
    model->startRenamingFocusedItem();
    EXPECT_TRUE(QFileInfo::exists(url("B2")));
    EXPECT_EQ(model->focusedURL(), url("B2"));
    // The node taken before the rename is still the live one; it now carries the new name, which
    // is also the new draft.
    EXPECT_TRUE(b->isRenaming());
    EXPECT_EQ(b->renameDraft(), "B2");

    TreeFileNodePtr a = find(model->rootNodes(), "A");
    // The second rename is opened on the node itself, because starting it through the model would
    // commit the one on B2.
    a->setIsRenaming(true);
    a->setRenameDraft("typed");
    b->setRenameDraft("typed too");
    // Escape puts each draft back to the current name and renames nothing on disk, though both
    // drafts had been edited.
    model->handleKeyDown(key(Qt::Key_Escape));
    EXPECT_FALSE(a->isRenaming());
    EXPECT_FALSE(b->isRenaming());
    EXPECT_EQ(a->renameDraft(), "A");
    EXPECT_EQ(b->renameDraft(), "B2");
    EXPECT_TRUE(QFileInfo::exists(url("A")));
    EXPECT_TRUE(QFileInfo::exists(url("B2")));
}

TEST_F(KeyboardTest, RightAndLeftExpandEnterCollapseAndLeaveFolders) {
    const QString tree = makeTempFolder("tree");
    writeFile(tree + "/Box/inner.txt");
    QDir().mkpath(tree + "/Empty");
    writeFile(tree + "/z.txt");
    model->navigateTo(tree, true);
    // The model has left the folder made in SetUp, so url() does not apply here and paths are
    // built from tree.
    const QString box = tree + "/Box";
    model->setFocusedURL(box);
    model->setSelectedNodeURLs({box});
    // The count is compared with this starting value, since building and navigating may already
    // have raised it.
    const int revision = model->treeRevision();

    model->handleKeyDown(key(Qt::Key_Right)); // expands, focus stays
    TreeFileNodePtr boxNode = find(model->rootNodes(), "Box");
    EXPECT_TRUE(boxNode->isExpanded());
    EXPECT_EQ(model->treeRevision(), revision + 1);
    EXPECT_EQ(model->focusedURL(), box);
    model->handleKeyDown(key(Qt::Key_Right)); // enters
    EXPECT_EQ(model->focusedURL(), box + "/inner.txt");
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{box + "/inner.txt"});
    model->handleKeyDown(key(Qt::Key_Left)); // to the parent
    EXPECT_EQ(model->focusedURL(), box);
    model->handleKeyDown(key(Qt::Key_Left)); // collapses
    EXPECT_FALSE(boxNode->isExpanded());
    // Only the expand and the collapse raised the revision; the two focus moves between them did
    // not.
    EXPECT_EQ(model->treeRevision(), revision + 2);
    model->handleKeyDown(key(Qt::Key_Left)); // a top-level row: nothing
    EXPECT_EQ(model->focusedURL(), box);

    model->setFocusedURL(tree + "/Empty");
    model->handleKeyDown(key(Qt::Key_Right));
    // The first press expanded the folder; this one looks for a first child, finds none and leaves
    // the focus where it is.
    model->handleKeyDown(key(Qt::Key_Right)); // an empty expanded folder: nothing
    EXPECT_EQ(model->focusedURL(), tree + "/Empty");

    // Icons: next and previous in the flattened order, never expanding.
    model->setViewMode("Icons");
    model->setFocusedURL(box);
    model->handleKeyDown(key(Qt::Key_Right));
    EXPECT_EQ(model->focusedURL(), tree + "/Empty");
    model->handleKeyDown(key(Qt::Key_Left));
    // The first Left went back from Empty to Box. Box is the first item, so this one has nowhere
    // to go.
    model->handleKeyDown(key(Qt::Key_Left));
    EXPECT_EQ(model->focusedURL(), box);
    EXPECT_FALSE(boxNode->isExpanded());
}

// Passing a key on does not mean it has an effect: plain F is forwarded, yet the model ignores it.
// Conversely, Escape and Command+C are held back here although the model acts on them when it is
// called directly.
TEST(KeyInterceptView, ForwardsTheExplorerKeysOnly) {
    EXPECT_TRUE(KeyInterceptView::forwardsToModel(KeyPress::fromQt(Qt::Key_Up, Qt::ShiftModifier)));
    EXPECT_TRUE(KeyInterceptView::forwardsToModel(KeyPress::fromQt(Qt::Key_F, Qt::NoModifier)));
    EXPECT_TRUE(KeyInterceptView::forwardsToModel(KeyPress::fromQt(Qt::Key_I, Qt::ControlModifier)));
    EXPECT_FALSE(KeyInterceptView::forwardsToModel(KeyPress::fromQt(Qt::Key_I, Qt::NoModifier)));
    EXPECT_FALSE(KeyInterceptView::forwardsToModel(KeyPress::fromQt(Qt::Key_Escape, Qt::NoModifier)));
    EXPECT_FALSE(KeyInterceptView::forwardsToModel(KeyPress::fromQt(Qt::Key_C, Qt::ControlModifier)));
}

} // namespace
