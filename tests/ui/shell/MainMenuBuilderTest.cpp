// The menu bar's shortcuts: none used twice, and a focused text field keeps its editing keys.
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "ui/shell/MainMenuBuilder.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kelvane;
using namespace kelvane::test;

class MainMenu : public ExplorerFixture {
protected:
    std::unique_ptr<FinderExplorerViewModel> model = modelAt(root);
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    MainMenuActionHandler handler{*model, {FileOps::system(), pasteboard, workspace, folders}};
};

TEST_F(MainMenu, NoShortcutIsUsedTwice) {
    QWidget window;
    QHash<QString, QString> owners;
    for (const auto& entry : MainMenuBuilder::explorerEntries(handler, &window)) {
        if (entry.shortcut.isEmpty())
            continue;
        const QString keys = entry.shortcut.toString();
        // New Tab opens the same window as New Finder Window, on its own key.
        EXPECT_FALSE(owners.contains(keys)) << keys.toStdString() << " for " << entry.title.toStdString()
                                            << " and " << owners.value(keys).toStdString();
        owners.insert(keys, entry.title);
    }
    EXPECT_EQ(owners.value("Ctrl+Alt+N"), "New Folder with Selection");
    EXPECT_EQ(owners.value("Ctrl+Alt+A"), "Make Alias");
    EXPECT_EQ(owners.value("Ctrl+Alt+T"), "Add to Sidebar");
    EXPECT_EQ(owners.value("F11"), "Enter Full Screen");
}

TEST_F(MainMenu, AFocusedTextFieldKeepsTheEditingKeys) {
    const QString f = file("keep.txt");
    model->loadRootNodes(false);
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
    const qint64 pasteboardBefore = pasteboard.changeCount();

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "two words");
    EXPECT_TRUE(model->selectedNodeURLs().isEmpty());
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(pasteboard.changeCount(), pasteboardBefore);
    field->setCursorPosition(int(field->text().size()));
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "two ");
    EXPECT_TRUE(QFileInfo::exists(f));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "two words");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    for (const TreeFileNodePtr& node : model->rootNodes())
        EXPECT_FALSE(node->isRenaming());

    // Without a text field the same keys reach the explorer.
    window.setFocus();
    field->clearFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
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
    EXPECT_EQ(titles, (QStringList{"About Kelvane", "Settings...", "Services", "Hide Kelvane", "Hide Others",
                                   "Show All", "Quit Kelvane"}));
}

// Where the desktop does not let one program hide another's windows (Wayland, no window manager),
// Hide Others and Show All are shown disabled and their key does nothing.
TEST_F(MainMenu, HideOthersAndShowAllFollowWhatTheDesktopAllows) {
    bool allowed = false;
    QStringList calls;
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
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(calls, QStringList());

    // Asked again when the menu opens.
    allowed = true;
    emit qobject_cast<QMenu*>(hideOthers->parent())->aboutToShow();
    EXPECT_TRUE(hideOthers->isEnabled());
    EXPECT_TRUE(showAll->isEnabled());
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    showAll->trigger();
    EXPECT_EQ(calls, (QStringList{"hideOthers", "showAll"}));
}
