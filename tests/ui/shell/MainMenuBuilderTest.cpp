// The menu bar's shortcuts: none used twice, a focused text field keeps its editing keys, and the
// PDF editor keeps its own.
#include "ui/shell/MainMenuBuilder.h"
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/pdf/RUDEderarService.h"
#include "core/pdfeditor/PDFEditorViewModel.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "ui/pdfeditor/PDFEditorView.h"
#include "ui/shell/ShellWindows.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kelvane;
using namespace kelvane::test;

// Ties the menu handler to a model of the test's own folder and to fakes for pasteboard and
// workspace. The handler is built from the members above it, so it has to stay the last one
// declared: members are initialised in that order and destroyed in reverse.
class MainMenu : public ExplorerFixture {
protected:
    std::unique_ptr<FinderExplorerViewModel> model = modelAt(root);
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    MainMenuActionHandler handler{*model, {FileOps::system(), pasteboard, workspace, folders}};
};

TEST_F(MainMenu, NoShortcutIsUsedTwice) {
    QWidget window;
    // Maps each key's text to the title that claimed it, so a clash can name both entries and the
    // lookups at the end can ask who owns a key.
    QHash<QString, QString> owners;
    for (const auto& entry : MainMenuBuilder::explorerEntries(handler, &window)) {
        // Entries without a shortcut all give the same empty text and would be counted as clashes
        // with each other.
        if (entry.shortcut.isEmpty())
            continue;
        const QString keys = entry.shortcut.toString();
        // New Tab opens the same window as New Finder Window, on its own key.
        EXPECT_FALSE(owners.contains(keys)) << keys.toStdString() << " for " << entry.title.toStdString()
                                            << " and " << owners.value(keys).toStdString();
        owners.insert(keys, entry.title);
    }
    // A key nobody claimed looks up as an empty string, so these lines also fail when a shortcut
    // is dropped or moved.
    EXPECT_EQ(owners.value("Ctrl+Alt+N"), "New Folder with Selection");
    EXPECT_EQ(owners.value("Ctrl+Alt+A"), "Make Alias");
    EXPECT_EQ(owners.value("Ctrl+Alt+T"), "Add to Sidebar");
    EXPECT_EQ(owners.value("F11"), "Enter Full Screen");
}

TEST_F(MainMenu, AFocusedTextFieldKeepsTheEditingKeys) {
    const QString f = file("keep.txt");
    model->loadRootNodes(false);
    // The file has the explorer's focus but is not selected. A key that slips past the text field
    // would then show up as a selection, a pasteboard change or a lost file.
    model->setFocusedURL(f);
    model->setSelectedNodeURLs({});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setMenuBar(MainMenuBuilder::build(MainMenuBuilder::explorerEntries(handler, &window), &window));
    auto* field = new QLineEdit(QStringLiteral("two words"));
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Copy in a line edit writes to Qt's clipboard and not to this fake, so an unchanged count
    // means that the explorer's own Copy did not run.
    const qint64 pasteboardBefore = pasteboard.changeCount();

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "two words");
    EXPECT_TRUE(model->selectedNodeURLs().isEmpty());
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(pasteboard.changeCount(), pasteboardBefore);
    // Ctrl+A left the whole text selected. Moving the cursor drops the selection, so that
    // Ctrl+Backspace removes just the last word and "two words" becomes "two ".
    field->setCursorPosition(int(field->text().size()));
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "two ");
    EXPECT_TRUE(QFileInfo::exists(f));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "two words");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    // Return must not have begun a rename on any root node while the field had the focus.
    for (const TreeFileNodePtr& node : model->rootNodes())
        EXPECT_FALSE(node->isRenaming());

    // Without a text field the same keys reach the explorer.
    window.setFocus();
    field->clearFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    // The key that left the selection empty above now selects each visible node.
    EXPECT_EQ(model->selectedNodeURLs().size(), model->visibleNodesList().size());
}

TEST_F(MainMenu, EveryToolsEntryHasItsAction) {
    QWidget window;
    int tools = 0;
    for (const auto& entry : MainMenuBuilder::explorerEntries(handler, &window)) {
        if (entry.menu != "Tools" || entry.title.isEmpty())
            continue;
        ++tools;
        EXPECT_TRUE(entry.action) << entry.title.toStdString();
    }
    // The count keeps the loop from passing on nothing, for instance if the menu's name changed
    // and every entry were skipped.
    EXPECT_EQ(tools, 5);
}

TEST_F(MainMenu, TheApplicationMenuOpensWithAboutAndEndsWithQuit) {
    QWidget window;
    QStringList titles;
    for (const auto& entry : MainMenuBuilder::explorerEntries(handler, &window)) {
        if (entry.menu != "Kelvane" || entry.title.isEmpty())
            continue;
        titles << entry.title;
        if (entry.title == "About Kelvane") {
            EXPECT_TRUE(entry.action);
        }
    }
    // Compares the whole list in order, so an entry added, removed or moved in this menu has to be
    // changed here too.
    EXPECT_EQ(titles, (QStringList{"About Kelvane", "Settings...", "Services", "Hide Kelvane", "Hide Others",
                                   "Show All", "Quit Kelvane"}));
}

// Where the desktop does not let one program hide another's windows (Wayland, no window manager),
// Hide Others and Show All are shown disabled and their key does nothing.
TEST_F(MainMenu, HideOthersAndShowAllFollowWhatTheDesktopAllows) {
    // The lambda reads this by reference, which lets the test change the desktop's answer after
    // the menu has been built.
    bool allowed = false;
    QStringList calls;
    // The services are replaced before the menu is built, so that its first enabled state already
    // comes from these functions.
    handler.services().canHideOthers = [&allowed] { return allowed; };
    handler.services().hideOthers = [&calls] { calls << "hideOthers"; };
    handler.services().showAll = [&calls] { calls << "showAll"; };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QMenuBar* bar = MainMenuBuilder::build(MainMenuBuilder::explorerEntries(handler, &window), &window);
    layout->setMenuBar(bar);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* hideOthers = bar->findChild<QAction*>("menu.Kelvane.Hide Others");
    auto* showAll = bar->findChild<QAction*>("menu.Kelvane.Show All");
    auto* services = bar->findChild<QAction*>("menu.Kelvane.Services");
    ASSERT_TRUE(hideOthers && showAll && services);
    EXPECT_FALSE(services->isEnabled());
    EXPECT_EQ(services->menu(), nullptr);

    EXPECT_FALSE(hideOthers->isEnabled());
    EXPECT_FALSE(showAll->isEnabled());
    // Qt does not fire the shortcut of a disabled action, so the key press leaves the call list
    // empty.
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(calls, QStringList());

    // Asked again when the menu opens.
    allowed = true;
    // The action's parent is the menu that holds it. Emitting the signal by hand runs the refresh
    // without opening a popup, which would take the keyboard from the window.
    emit qobject_cast<QMenu*>(hideOthers->parent())->aboutToShow();
    EXPECT_TRUE(hideOthers->isEnabled());
    EXPECT_TRUE(showAll->isEnabled());
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    showAll->trigger();
    EXPECT_EQ(calls, (QStringList{"hideOthers", "showAll"}));
}

// The PDF editor carries the whole menu but Undo and Redo: Ctrl+Z and Ctrl+Shift+Z there reach
// only the editor, even with nothing to undo in it, and Ctrl+W closes it.
TEST_F(MainMenu, ThePDFEditorsUndoKeysAreItsOwnAndCtrlWClosesIt) {
    RUDEderarService pdfService(FileOps::system());
    FakeHaptics editorHaptics;
    PDFEditorViewModel document({pdfService, editorHaptics, [] {}});
    ShellWindow window;
    window.setContent(new PDFEditorView(document, settings));
    QMenuBar* bar = MainMenuBuilder::build(MainMenuBuilder::pdfEditorEntries(handler, &window), &window);
    window.layout()->setMenuBar(bar);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int explorerUndos = 0;
    // Puts one explorer step on the undo stack as bait. If a key leaked through, the counter would
    // rise or the step would leave the stack, and both are checked below.
    undoManager.record(
        QStringLiteral("Duplicate"), [&explorerUndos] { ++explorerUndos; }, [] {});

    QStringList menus;
    for (QAction* menu : bar->actions())
        menus << menu->text();
    EXPECT_EQ(menus.join(' ').toStdString(), "Kelvane File Edit View Go Tools Window Help");
    // No entry takes a key of the editor's own buttons.
    QStringList editorKeys;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->shortcut().isEmpty())
            editorKeys << button->shortcut().toString();
    }
    EXPECT_EQ(editorKeys.size(), 3); // Undo, Redo, Save
    for (const auto& entry : MainMenuBuilder::pdfEditorEntries(handler, &window)) {
        EXPECT_FALSE(!entry.shortcut.isEmpty() && editorKeys.contains(entry.shortcut.toString()))
            << entry.title.toStdString();
    }

    // Sends the key to whichever widget has the focus at that moment, as real typing would, and to
    // the window when none has it.
    const auto press = [&](Qt::KeyboardModifiers modifiers, Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key, modifiers);
    };
    // Nothing to undo in the editor: the explorer's step stays, also once a button would have
    // clicked itself.
    press(Qt::ControlModifier, Qt::Key_Z);
    // A Qt button answers its shortcut with an animated click that is released about 100 ms later,
    // so an immediate check would prove nothing. The page checks below wait for the same reason.
    QTest::qWait(300);
    EXPECT_EQ(explorerUndos, 0);
    EXPECT_EQ(undoManager.undoStack().size(), 1);

    document.addBlankPage(std::nullopt);
    document.addBlankPage(std::nullopt);
    // Two pages were added, so one undo leaves 1 and the redo brings back 2, while the explorer's
    // single step stays where it was.
    press(Qt::ControlModifier, Qt::Key_Z);
    EXPECT_TRUE(QTest::qWaitFor([&] { return document.pages().size() == 1; }, 2000));
    press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    EXPECT_TRUE(QTest::qWaitFor([&] { return document.pages().size() == 2; }, 2000));
    EXPECT_EQ(explorerUndos, 0);
    EXPECT_EQ(undoManager.undoStack().size(), 1);
    EXPECT_TRUE(undoManager.redoStack().isEmpty());

    press(Qt::ControlModifier, Qt::Key_W);
    EXPECT_FALSE(window.isVisible());
}
