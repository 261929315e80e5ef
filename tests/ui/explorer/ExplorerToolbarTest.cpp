// The toolbar: enabled states, the view and group menus, the actions menu and the path menu.
#include "ExplorerViewFixture.h"

#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/toolbar/ExplorerItems.h"
#include "ui/explorer/toolbar/ExplorerToolbar.h"
#include "ui/explorer/toolbar/ToolbarActionsMenu.h"
#include "ui/explorer/toolbar/ToolbarPaths.h"
#include "ui/explorer/frame/TitleHoverState.h"
#include "ui/explorer/statusbar/ExplorerStatusBar.h"
#include "platform/FileOps.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"
#include "support/Accessibility.h"
#include "support/Jobs.h"
#include "ui/controls/ElidedLabel.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace kelvane;
using namespace kelvane::test;

// Checks two path helpers against one table. The path button stays hidden for the root and for
// /home/n, and shows once the folder lies deeper, as with /home/n/Documents. The ancestor list
// starts with the folder itself and climbs to the root. Dot segments are resolved first, so
// /home/n/Documents/.. gives the same answers as /home/n.
TEST(ToolbarPaths, PathButtonAndAncestors) {
    struct Case {
        QString folder;
        bool shows;
        QStringList ancestors;
    };
    const QList<Case> cases{
        {"/", false, {"/"}},
        {"/home/n", false, {"/home/n", "/home", "/"}},
        {"/home/n/Documents/Projects", true, {"/home/n/Documents/Projects", "/home/n/Documents", "/home/n", "/home", "/"}},
        {"/home/n/Documents/.", true, {"/home/n/Documents", "/home/n", "/home", "/"}},
        {"/home/n/Documents/..", false, {"/home/n", "/home", "/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(toolbarpaths::showsPathButton(c.folder), c.shows);
        EXPECT_EQ(toolbarpaths::pathAncestors(c.folder), c.ancestors);
    }
    // The root has no last component to use as a title, so it is titled by its whole path, while
    // /home/n is titled n.
    EXPECT_EQ(toolbarpaths::ancestorTitle("/"), "/");
    EXPECT_EQ(toolbarpaths::ancestorTitle("/home/n"), "n");
}

// Puts a bare toolbar over the fixture's model, with no explorer window around it. Declaration
// order matters: hover is built from a scheduler that points back into time, and the toolbar is
// handed both handler and hover, so each must exist before the member that uses it and be
// destroyed after it.
class Toolbar : public ExplorerViewFixture {
protected:
    Toolbar() { toolbar.resize(1000, 60); }
    FakePreview preview;
    // These are the real system services, not fakes, so a command triggered through this handler
    // works on real files, as the New Folder test relies on when it lists the disk.
    MainMenuActionHandler handler{*model, {FileOps::system(), Pasteboard::general(), Workspace::system(), folders}};
    // Steps scheduled by the hover state run only when a test calls advance, so its delays don't
    // depend on how fast the machine is.
    FakeStepScheduler time;
    TitleHoverState hover{time.scheduler()};
    // The toolbar reports pointer movement over its title through this callback, which passes it
    // on to hover. Tests can therefore start from either end: send an event to the title box, or
    // call setTitleHovering directly.
    ExplorerToolbar toolbar{*model, settings, handler, hover, [this](bool h) { hover.setTitleHovering(h); }};
};

// Follows the buttons through a change of history and then a change of selection. The button
// pointers are fetched once and read throughout, so the toolbar has to update its existing buttons
// in place; replacing them would leave this test with stale pointers.
TEST_F(Toolbar, EnabledStatesFollowHistoryAndSelection) {
    const QString a = dir("a");
    model->navigateTo(a, true);
    QToolButton* back = toolbar.button("back");
    QToolButton* forward = toolbar.button("forward");
    QToolButton* tags = toolbar.button("tags");
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    model->goBack();
    // Index 0 is the floor: after these two steps back the index must read 0, where back has
    // nowhere to go and forward does.
    model->goBack();
    EXPECT_EQ(model->historyIndex(), 0);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());

    // Setting an empty selection explicitly gives the checks below a known start, whatever the
    // navigation left selected.
    model->setSelectedNodeURLs({});
    EXPECT_FALSE(tags->isEnabled());
    model->setSelectedNodeURLs({a});
    EXPECT_TRUE(tags->isEnabled());
    EXPECT_FALSE(toolbar.button("share")->isEnabled()); // a folder cannot be mailed
    // The file is created after the navigation and the test asks for no reload, so the share state
    // has to come from the selected path and not from a row the test has loaded.
    const QString f = file("note.txt");
    model->setSelectedNodeURLs({f});
    EXPECT_TRUE(toolbar.button("share")->isEnabled());
}

// Triggers each view mode in menu order and collects what the model then holds, so the single
// comparison after the loop proves both the order of the entries and that each one reaches the
// model. The group menu is checked by position and by the key its entries carry as data.
TEST_F(Toolbar, ViewAndGroupMenus) {
    QStringList stored;
    for (QAction* action : toolbar.viewMenu()->actions()) {
        action->trigger();
        stored << model->viewMode();
        // The button publishes the name of its icon as a property, which lets the test compare
        // names instead of pixels.
        EXPECT_EQ(toolbar.button("view")->property("modeIcon").toString(),
                  ExplorerToolbar::viewModeIconName(action->data().toString()));
    }
    EXPECT_EQ(stored, (QStringList{"Icons", "List", "Columns", "Gallery"}));
    // A mode name the toolbar doesn't know falls back to the icon of List.
    EXPECT_EQ(ExplorerToolbar::viewModeIconName("Mosaic"), ExplorerToolbar::viewModeIconName("List"));

    // The signal is emitted by hand so that the menu prepares its entries as it would on opening,
    // without a popup that would have to be closed again.
    emit toolbar.groupMenu()->aboutToShow();
    const QList<QAction*> entries = toolbar.groupMenu()->actions();
    // None is at 0 and a separator at 1, then the keys run from Name at 2 to Metadata Available at
    // 11, which makes 12. The size is asserted first because the indexing below would otherwise
    // run past the end.
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries[0]->data().toString(), "None");
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->data().toString(), "Name");
    EXPECT_EQ(entries[11]->data().toString(), "Metadata Available");
    entries[3]->trigger();
    EXPECT_EQ(model->groupBy(), FileGroupKey::kind);
    // The check mark is expected after the menu is told again that it will open. The actions are
    // then read afresh from the menu, since the pointers in entries belong to the earlier opening.
    emit toolbar.groupMenu()->aboutToShow();
    EXPECT_TRUE(toolbar.groupMenu()->actions()[3]->isChecked());
}

// Covers what the actions menu acts on, which entries are enabled, and two commands run through
// it. The table shows the order of preference: a selection wins over the focused item, the focused
// item serves when nothing is selected, and with neither the target list is empty.
TEST_F(Toolbar, ActionsMenuTargetsEnabledStatesStripAndNewFolderNumbering) {
    const QString one = file("one.jpg");
    const QString two = file("two.jpg");
    model->loadRootNodes(false);
    struct Case {
        const char* what;
        QSet<QString> selection;
        QString focus;
        QStringList targets;
    };
    const QList<Case> cases{
        {"selection", {one, two}, one, {one, two}},
        {"focus only", {}, two, {two}},
        {"neither", {}, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->setSelectedNodeURLs(c.selection);
        model->setFocusedURL(c.focus);
        QStringList targets = ToolbarActionsMenu::targets(handler);
        // The selection is a QSet, which has no fixed order, so the targets are sorted before they
        // are compared with the list in the table.
        targets.sort();
        EXPECT_EQ(targets, c.targets);
        // A new menu is filled for each case, after the selection and focus are set, so its
        // enabled states are worked out from that case alone.
        QMenu menu;
        ToolbarActionsMenu::fill(&menu, *model, handler);
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            // Only the batch entries need something to work on, and the one numbered 0 is
            // excepted. Everything else in the menu, New Folder for instance, must stay enabled
            // even in the case with no targets.
            const bool needsTargets = action->objectName().startsWith("action.batch.") &&
                                      action->objectName() != "action.batch.0";
            EXPECT_EQ(action->isEnabled(), !needsTargets || !c.targets.isEmpty()) << action->text().toStdString();
        }
    }

    // Strip starts on the targets at once, asking nothing.
    model->setSelectedNodeURLs({one});
    // The entry is looked up by an object name that ends in the integer value of its BatchAction,
    // so the lookup doesn't depend on caption or language.
    QMenu actions;
    ToolbarActionsMenu::fill(&actions, *model, handler);
    actions.findChild<QAction*>(QStringLiteral("action.batch.%1").arg(int(ExplorerItems::BatchAction::stripGPS)))
        ->trigger();
    // The message is read before waiting for jobs, which shows that the strip began inside the
    // trigger call itself.
    EXPECT_EQ(model->statusMessage(), "Stripping GPS & privacy EXIF metadata...");
    ASSERT_TRUE(waitForJobs());

    // A new, empty folder is used so that the listing at the end holds nothing but what the New
    // Folder entry made.
    const QString fresh = dir("fresh");
    model->navigateTo(fresh, true);
    // The first round creates Untitled Folder. The second finds that name taken and creates
    // Untitled Folder 2. QDir sorts by name unless told otherwise, so the expected list can be
    // compared in order.
    for (int i = 0; i < 2; ++i) {
        QMenu menu;
        ToolbarActionsMenu::fill(&menu, *model, handler);
        menu.findChild<QAction*>("action.newFolder")->trigger();
    }
    EXPECT_EQ(QDir(fresh).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"Untitled Folder", "Untitled Folder 2"}));
}

// The path menu starts at the current folder and ends at the root. For x/y/z the entry at 1 is
// x/y, one step up. The second half drives the hover state directly and moves the fake clock by
// hand.
TEST_F(Toolbar, PathMenuListsAncestorsAndTheTitleFadesTheControlsWhenExpanded) {
    const QString deep = dir("x/y/z");
    model->navigateTo(deep, true);
    emit toolbar.pathMenu()->aboutToShow();
    const QList<QAction*> entries = toolbar.pathMenu()->actions();
    EXPECT_EQ(entries.first()->data().toString(), deep);
    EXPECT_EQ(entries.last()->text(), "/");
    entries[1]->trigger();
    EXPECT_EQ(model->currentFolderURL(), root + "/x/y");
    // Going back returns to the deep folder, so choosing an ancestor must have been recorded in
    // the history as an ordinary navigation.
    model->goBack();
    EXPECT_EQ(model->currentFolderURL(), deep);

    hover.setTitleHovering(true);
    // The expansion is a delayed step that can run only inside advance. 300 ms is enough to reach
    // it, and 200 ms is enough for the collapse after the pointer leaves.
    time.advance(300);
    EXPECT_TRUE(hover.expanded());
    hover.setTitleHovering(false);
    time.advance(200);
    EXPECT_FALSE(hover.expanded());
}

// An assistive tool's toggle and text act as a click and typing do.
TEST_F(Toolbar, AssistiveToggleAndSearchTextReachTheModel) {
    file("apple.txt");
    file("pear.txt");
    model->loadRootNodes(false);
    // The same action is invoked twice, since a toggle has to switch the inspector on and then off
    // again. The model is read directly after each call, so the change may not be deferred.
    invokeAction(toolbar.button("inspector"), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(model->showEXIFInspector());
    invokeAction(toolbar.button("inspector"), QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(model->showEXIFInspector());

    model->setIsSearchActive(true);
    // The text is set through the accessible interface, without any key events, and must still
    // arrive in the model's search text.
    accessible(toolbar.searchField())->setText(QAccessible::Value, QStringLiteral("pea"));
    EXPECT_EQ(model->searchText(), QStringLiteral("pea"));
    // The filtered rows are waited for rather than read at once. The text pea occurs in pear.txt
    // but not in apple.txt, so one row is left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(model->visibleNodesList()) == QStringList{"pear.txt"}; }));
    model->setSearchText(QString()); // written back by the model: no loop, the field follows
    EXPECT_TRUE(toolbar.searchField()->text().isEmpty());
}

// The symbol is kept out of sight by a maximum width of 0 and slides in as that limit grows. The
// fake clock isn't advanced here, so the slide has to start from the hovering state itself and not
// from the delayed expansion, and qWaitFor gives it real time to finish.
TEST_F(Toolbar, TheFolderSymbolSlidesInWhileThePointerRestsOnTheTitleAndCaptionsLiftIt) {
    QLabel* symbol = toolbar.folderTitleSymbol();
    EXPECT_EQ(symbol->maximumWidth(), 0);
    // The enter and leave events are sent straight to the title box, so the result doesn't depend
    // on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(toolbar.folderTitleBox(), &enter);
    EXPECT_TRUE(hover.hovering());
    // 0.8 of the 16-point title, and the 6 points to the name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return symbol->maximumWidth() == 13 + 6; }, 2000));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(toolbar.folderTitleBox(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return symbol->maximumWidth() == 0; }, 2000));

    for (const bool labels : {true, false}) {
        settings.setShowToolbarLabels(labels);
        // Captions lift the title by adding 15 to the bottom margin of its box. Switching them off
        // must take the margin back to 0, which is why true is tried before false.
        EXPECT_EQ(toolbar.folderTitleBox()->layout()->contentsMargins().bottom(), labels ? 15 : 0);
    }
}

// The title is cut in the middle to the room its label has: in a narrow window, and again when
// the folder symbol comes in beside it.
TEST_F(Toolbar, TheFolderTitleIsCutWithAnEllipsisToTheWidthItHas) {
    const QString name = QStringLiteral("Scanned receipts and invoices from the whole of last year");
    model->navigateTo(dir(name), true);
    toolbar.show();
    ElidedLabel* title = toolbar.folderTitle();
    EXPECT_EQ(title->fullText(), name);
    // Both conditions are needed. The ellipsis alone would accept a text still too wide for its
    // label, and the width alone would accept a short name that was not cut.
    const auto cutToFit = [&] {
        return title->text().contains(QStringLiteral("\u2026")) &&
               title->fontMetrics().horizontalAdvance(title->text()) <= title->width();
    };
    for (const int width : {1000, 720}) {
        SCOPED_TRACE(width);
        toolbar.resize(width, 60);
        // The resize reaches the label through the layout, so pending events are processed before
        // its width and text are measured.
        QApplication::processEvents();
        EXPECT_LE(title->width(), ExplorerToolbar::kTitleMaxWidth);
        EXPECT_TRUE(cutToFit()) << title->text().toStdString() << " in " << title->width();
    }
    // This is the width in the narrower window, 720, since the loop ends there. The symbol then
    // takes 19 of the title's room, so the label must shrink and its text must be cut again to the
    // new width.
    const int before = title->width();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(toolbar.folderTitleBox(), &enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar.folderTitleSymbol()->maximumWidth() == 13 + 6; }, 2000));
    QApplication::processEvents();
    EXPECT_LT(title->width(), before);
    EXPECT_TRUE(cutToFit()) << title->text().toStdString() << " in " << title->width();
}

// Captions lie under their controls without taking room: showing them, or changing the language
// they are in, moves no control, and no caption runs into its neighbour's.
TEST_F(Toolbar, CaptionsMoveNoControlInAnyLanguage) {
    model->navigateTo(dir("x/y/z"), true); // with the Path menu
    toolbar.show();
    const QStringList ids{"back", "forward", "path", "view", "group", "share", "tags", "inspector", "action", "search"};
    // Takes the left edge and width of each control in the toolbar's own coordinates. Controls may
    // sit inside nested boxes, so their own x would not be comparable, and mapTo brings them to
    // one origin.
    auto columns = [&] {
        QList<std::pair<int, int>> spans;
        for (const QString& id : ids) {
            QToolButton* control = toolbar.button(id);
            spans.append({control->mapTo(&toolbar, QPoint(0, 0)).x(), control->width()});
        }
        return spans;
    };
    settings.setAppLanguage(AppLanguage::en);
    settings.setShowToolbarLabels(false);
    QApplication::processEvents();
    // This is the reference: English, with captions off. Each language is compared with it and not
    // with the language before, so small shifts can't add up unnoticed.
    const auto bare = columns();
    settings.setShowToolbarLabels(true);
    for (const AppLanguage language : allCases<AppLanguage>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        settings.setAppLanguage(language);
        QApplication::processEvents();
        EXPECT_EQ(columns(), bare);
        // Holds the text boxes already checked in this language. Each caption is compared with
        // those before it, which covers each pair once.
        QList<QRect> shown;
        for (QLabel* caption : toolbar.captions()) {
            ASSERT_TRUE(caption->isVisible()) << caption->text().toStdString();
            // The label must be at least as wide as its text, otherwise a long translation would
            // be clipped.
            EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()))
                << caption->text().toStdString();
            const QRect box(caption->pos(), caption->size());
            // The text itself, not the label's margins, keeps a few pixels clear of the next one.
            const int inset = (caption->width() - caption->fontMetrics().horizontalAdvance(caption->text())) / 2;
            // Shrinks the label to its text plus 2 pixels on each side, taking the text as
            // centred. With a label of 60 and a text of 40, inset is 10, both sides move in by 8,
            // and a box of 44 is left.
            const QRect text = box.adjusted(inset - 2, 0, 2 - inset, 0);
            for (const QRect& other : shown)
                EXPECT_FALSE(text.intersects(other)) << caption->text().toStdString() << " runs into its neighbour";
            shown.append(text);
        }
    }
    settings.setAppLanguage(AppLanguage::en);
}

class SearchField : public ExplorerViewFixture {};

// Proves that search works on the items already loaded. The fixture counts file lookups in
// facts.stats, and that number must not move while text is typed or when the search is closed.
// With 10000 files, looking each one up again per keystroke would show at once.
TEST_F(SearchField, KeystrokesFilterTheLoadedItemsWithoutListingTheFolder) {
    const QString big = dir("Big");
    // The number is padded to five digits, so 999 becomes item-00999.txt. The padding is what
    // makes the count of matches below exact.
    for (int i = 0; i < 10000; ++i)
        file(QStringLiteral("Big/item-%1.txt").arg(i, 5, 10, QLatin1Char('0')));
    model->navigateTo(big, true);
    auto view = makeView();
    view->show();
    model->setIsSearchActive(true);
    auto* field = view->findChild<QLineEdit*>(QStringLiteral("searchField"));
    ASSERT_NE(field, nullptr);
    ExplorerStatusBar* bar = view->statusBar();
    model->setSelectedNodeURLs({});

    // The counter is read after the folder has been loaded and the view shown, so only lookups
    // caused by the search can change it.
    const int listed = facts.stats;
    QTest::keyClicks(field, QStringLiteral("0999"));
    EXPECT_EQ(facts.stats, listed);
    EXPECT_EQ(model->searchText(), QStringLiteral("0999"));
    EXPECT_EQ(model->visibleNodesList().size(), 11); // item-00999, item-09990 … item-09999
    EXPECT_EQ(bar->countText(), "11 items");

    // The close button must end the search and drop the filter together: the full 10000 rows
    // return, still without a new lookup.
    QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("toolbar.searchClose")), Qt::LeftButton);
    EXPECT_EQ(facts.stats, listed);
    EXPECT_FALSE(model->isSearchActive());
    EXPECT_EQ(model->visibleNodesList().size(), 10000);
    EXPECT_EQ(bar->countText(), "10000 items");
}
