// The inline rename field: what it selects, and that it finishes exactly once.
#include "ExplorerViewFixture.h"

#include "ui/explorer/rename/InlineRenameTextField.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

using namespace kelvane;
using namespace kelvane::test;

// Tests the selection rule on its own and then through a real field. The part before the last dot
// is selected, so Report.final.pdf gives Report.final. A dot at the very start is no extension,
// and a folder's name is selected whole even with a dot in it.
TEST(InlineRenameSelection, SelectsTheBaseNameOfFilesAndTheWholeNameOtherwise) {
    struct Case {
        QString name;
        bool isDirectory;
        QString selected;
    };
    // This character takes two UTF-16 units, so the selection has to be counted in units. A length
    // of 1 would cut it in half.
    const QString emoji = QStringLiteral("\U0001F600");
    const QList<Case> cases{
        {"Report.final.pdf", false, "Report.final"},
        {".bashrc", false, ".bashrc"},
        {"README", false, "README"},
        {"Photos.2024", true, "Photos.2024"},
        {emoji + ".png", false, emoji},
        {"trailing.", false, "trailing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto part = InlineRenameTextField::baseNameSelection(c.name, c.isDirectory);
        EXPECT_EQ(c.name.mid(part.start, part.length), c.selected);

        // The field itself selects that part once it is shown.
        QWidget window;
        // The window owns the field as its parent and deletes it at the end of each round.
        auto* field = new InlineRenameTextField(c.name, c.isDirectory, 13, &window);
        window.show();
        window.activateWindow();
        // A window that is not active can't give its field the keyboard focus, so this wait must
        // come before the checks on selection and focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasSelectedText(); }));
        EXPECT_EQ(field->selectedText(), c.selected);
        EXPECT_TRUE(field->hasFocus());
    }
}

namespace {
// A rename field beside a plain line edit, so that focus has somewhere else to go. The layout
// gives both to the window, which owns them; the raw pointers here are only for reaching them.
struct FieldRig {
    FieldRig() {
        auto* layout = new QVBoxLayout(&window);
        field = new InlineRenameTextField(QStringLiteral("a.txt"), false, 13);
        other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The field takes the focus by itself after it is shown. Typing before that would send the
        // keys nowhere useful, so the rig is ready only once this holds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    }
    QWidget window;
    InlineRenameTextField* field = nullptr;
    QLineEdit* other = nullptr;
};
} // namespace

// A rename can end by Return, Escape or loss of focus, and one of these often brings on another.
// The field has to report the first ending and stay silent about those that follow. Each case
// types a letter, acts, and then counts both signals.
TEST(InlineRenameField, FinishesExactlyOnceWhateverComesFirst) {
    struct Case {
        const char* what;
        std::function<void(FieldRig&)> act;
        int commits;
        int cancels;
    };
    const QList<Case> cases{
        {"Return, then focus loss", [](FieldRig& r) {
             QTest::keyClick(r.field, Qt::Key_Return);
             // The second Return and the focus change after it both reach a field that has already
             // committed, and the count must remain 1.
             QTest::keyClick(r.field, Qt::Key_Return);
             r.other->setFocus(Qt::MouseFocusReason);
         }, 1, 0},
        {"Escape, then focus loss", [](FieldRig& r) {
             QTest::keyClick(r.field, Qt::Key_Escape);
             r.other->setFocus(Qt::MouseFocusReason);
             // Deletes the field after it has cancelled, so the count also covers its destruction.
             // The rig's pointer is cleared because the field no longer exists.
             delete r.field;
             r.field = nullptr;
         }, 0, 1},
        {"focus to another widget", [](FieldRig& r) { r.other->setFocus(Qt::TabFocusReason); }, 1, 0},
        {"a popup menu", [](FieldRig& r) {
             QMenu menu;
             menu.addAction(QStringLiteral("Copy"));
             // exec blocks until the menu closes, so the closing has to be scheduled beforehand. A
             // popup takes the focus only for a while, which must neither commit nor cancel the
             // rename.
             QTimer::singleShot(50, &menu, &QMenu::close);
             menu.exec(r.field->mapToGlobal(QPoint(0, 0)));
             QApplication::processEvents();
         }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldRig rig;
        // The spies are attached once the rig has settled and before the first key, so they see
        // the whole edit and nothing from the setup.
        QSignalSpy commits(rig.field, &InlineRenameTextField::committed);
        QSignalSpy cancels(rig.field, &InlineRenameTextField::cancelled);
        // Only the base name is selected at the start, so this key replaces the a of a.txt and the
        // committed name is b.txt.
        QTest::keyClicks(rig.field, QStringLiteral("b"));
        c.act(rig);
        QApplication::processEvents();
        EXPECT_EQ(commits.count(), c.commits);
        EXPECT_EQ(cancels.count(), c.cancels);
        // The arguments are read only where a commit is expected, as an empty spy has no first
        // entry.
        if (c.commits) {
            EXPECT_EQ(commits.first().first().toString(), "b.txt");
        }
    }
}

// Once the user has typed, a draft set from outside must not overwrite the text. A change of font
// size from 13 to 13.05 is treated as none and fontSize stays 13, while 14 gives a new font.
TEST(InlineRenameField, OutsideDraftsWaitWhileTheUserTypesAndSmallFontChangesAreIgnored) {
    FieldRig rig;
    QTest::keyClicks(rig.field, QStringLiteral("typed"));
    rig.field->setDraft(QStringLiteral("from outside"));
    EXPECT_EQ(rig.field->text(), "typed.txt");
    const QFont before = rig.field->font();
    rig.field->setFontSize(13.05);
    EXPECT_EQ(rig.field->fontSize(), 13);
    rig.field->setFontSize(14);
    EXPECT_NE(rig.field->font(), before);
}

// Looks at the painted pixels of a field lying on a blue row. grab renders the row and its child
// without a window on screen.
TEST(InlineRenameField, DrawsItsOwnFieldWithAnAccentOutlineOnASelectedRow) {
    QWidget row;
    QPalette blue = row.palette();
    blue.setColor(QPalette::Window, QColor::fromRgbF(0.08f, 0.46f, 0.94f));
    row.setPalette(blue);
    row.setAutoFillBackground(true);
    row.resize(200, 30);
    InlineRenameTextField field(QStringLiteral("name.txt"), false, 13, &row);
    field.setGeometry(10, 5, 160, 20);
    const QImage picture = row.grab().toImage();
    const QColor accent = field.palette().color(QPalette::Highlight);
    // The middle of the field's top edge: the field starts at 10, 5 and is 160 wide, so x is 90
    // and y is 5. The colour may differ from the accent by less than 60 over the three channels
    // together, which leaves room for blending at the edge.
    const QColor edge = picture.pixelColor(10 + 80, 5);
    EXPECT_LT(std::abs(edge.red() - accent.red()) + std::abs(edge.green() - accent.green()) +
                  std::abs(edge.blue() - accent.blue()),
              60);
    // Inside, the text background, not the row's blue.
    const QColor inside = picture.pixelColor(10 + 150, 5 + 10);
    EXPECT_EQ(inside, QApplication::palette().color(QPalette::Base));
}

using InlineRenameBinding = ExplorerViewFixture;

// Uses one node for a refused name and then an accepted one, so the second pass also shows that a
// refusal leaves the node fit for another rename.
TEST_F(InlineRenameBinding, CommitRenamesOnDiskAndARefusedNameKeepsTheOldOneWithTheReasonShown) {
    file("report.txt", "mine");
    model->loadRootNodes(false);
    TreeFileNodePtr node = find(model->rootNodes(), "report.txt");
    ASSERT_TRUE(node);
    for (const QString& typed : {QStringLiteral("../escaped.txt"), QStringLiteral("summary.txt")}) {
        SCOPED_TRACE(typed.toStdString());
        // The draft and the renaming state are set before the field is made, because the field is
        // tied to the node and commits through it.
        node->setRenameDraft(node->fileName());
        node->setIsRenaming(true);
        QWidget window;
        InlineRenameTextField* field = makeRenameField(node, 13, &window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClicks(field, typed);
        EXPECT_EQ(node->renameDraft(), typed); // the draft follows every keystroke
        QTest::keyClick(field, Qt::Key_Return);
        // Renaming ends for the refused name too; the old name stays and the reason goes to the
        // status message.
        EXPECT_FALSE(node->isRenaming());
        if (typed.startsWith(QLatin1String(".."))) {
            EXPECT_EQ(node->fileName(), "report.txt");
            EXPECT_TRUE(model->statusMessage().contains("not a valid file name"))
                << model->statusMessage().toStdString();
        }
    }
    // The refused name would have landed one level above the fixture's folder, so that is where to
    // look for it.
    EXPECT_FALSE(QFileInfo::exists(root + "/../escaped.txt"));
    EXPECT_EQ(readFile(root + "/summary.txt"), "mine");
    // The same node object now carries the new path, so code holding it doesn't need to look it up
    // again.
    EXPECT_EQ(node->url(), root + "/summary.txt");
}

// Reloads rebuild the rows while a rename is open. In each of three views the field must come back
// with focus and the half-typed draft, and the file on disk must keep its old name until Return is
// pressed.
TEST_F(InlineRenameBinding, AReloadDuringARenameKeepsTheFieldAndItsDraftAndRenamesNothing) {
    auto view = makeView();
    showActive(view.get());
    // The one field on screen (the views not shown keep fields of their own).
    auto field = [&]() -> InlineRenameTextField* {
        QList<InlineRenameTextField*> shown = view->findChildren<InlineRenameTextField*>();
        // A count other than one gives null, so the waits below keep trying while the views are
        // being rebuilt.
        shown.removeIf([](InlineRenameTextField* f) { return !f->isVisible(); });
        return shown.size() == 1 ? shown.first() : nullptr;
    };
    for (const QString mode : {"List", "Icons", "Columns"}) {
        SCOPED_TRACE(mode.toStdString());
        const QString name = mode.toLower() + ".txt";
        // Each mode gets a file of its own, such as list.txt, so a rename from one round can't
        // satisfy the checks of another.
        file(name, "mine");
        model->setViewMode(mode);
        model->loadRootNodes(false);
        model->setFocusedURL(root + "/" + name);
        model->startRenamingFocusedItem();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field() && field()->hasFocus(); }));
        field()->selectAll();
        QTest::keyClicks(field(), QStringLiteral("half"));

        // A job that changed other files ends with a reload of the tree, twice over.
        file(mode + "-output.txt");
        model->loadRootNodes(true);
        model->loadRootNodes(true);
        // The field is looked up again after the reload, since the one typed into before may have
        // been replaced.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field() && field()->hasFocus(); }));
        EXPECT_EQ(field()->text(), "half");
        EXPECT_TRUE(find(model->rootNodes(), name)->isRenaming());
        // A field that lost focus in the reload could have committed its draft, so both the old
        // file and the absence of one called half are checked.
        EXPECT_EQ(readFile(root + "/" + name), "mine");
        EXPECT_FALSE(QFileInfo::exists(root + "/half"));

        // Typing goes on where it stopped; only the user's Return renames.
        QTest::keyClicks(field(), "-" + name);
        // The text must be added to the draft and not replace it: half followed by -list.txt gives
        // half-list.txt. This fails if the reload selects the text again or moves the cursor.
        QTest::keyClick(field(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !field(); }));
        EXPECT_EQ(readFile(root + "/half-" + name), "mine");
        EXPECT_FALSE(QFileInfo::exists(root + "/" + name));
    }
}
