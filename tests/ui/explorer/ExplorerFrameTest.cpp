// The explorer window's frame: hover timing, dialogs on their backdrops, the split, the content
// switch, the key interceptor and who has the keyboard, and the layout-inspector card.
#include "ExplorerViewFixture.h"

#include "ui/explorer/content/ExplorerContentView.h"
#include "ui/explorer/frame/ExplorerDialogOverlay.h"
#include "ui/explorer/frame/ExplorerKeyboardHandlerView.h"
#include "ui/explorer/frame/LiveDebugHUDView.h"
#include "ui/explorer/frame/TitleHoverState.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/list/ExplorerListView.h"
#include "ui/explorer/sidebar/ExplorerSidebar.h"
#include "ui/explorer/sidebar/SidebarPlacesModel.h"
#include "ui/explorer/toolbar/ExplorerToolbar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QAbstractButton>
#include <QToolButton>

using namespace kelvane;
using namespace kelvane::test;

// Runs on a fake scheduler, so the two delays can be tested to the millisecond without real
// waiting: 300 ms of rest before expanding and 200 ms away before collapsing.
TEST(TitleHover, ExpandsOnlyAfterRestingAndCollapsesOnlyAfterLeaving) {
    FakeStepScheduler time;
    TitleHoverState hover(time.scheduler());
    QSignalSpy expanded(&hover, &TitleHoverState::expandedChanged);

    // Leaving within 0.3 s: never expanded.
    hover.setTitleHovering(true);
    EXPECT_TRUE(hover.hovering());
    // One millisecond short of the delay, the last moment at which leaving can still prevent the
    // expansion.
    time.advance(299);
    hover.setTitleHovering(false);
    EXPECT_FALSE(hover.hovering());
    // Runs far past the original deadline, so an expansion that was left pending instead of
    // cancelled would show here.
    time.advance(2000);
    EXPECT_FALSE(hover.expanded());
    EXPECT_EQ(expanded.count(), 0);

    // Resting expands; leaving and coming back within 0.2 s keeps it expanded throughout.
    hover.setTitleHovering(true);
    time.advance(300);
    EXPECT_TRUE(hover.expanded());
    hover.setTitleHovering(false);
    // Within the 200 ms of grace; the return must cancel the collapse that is already pending.
    time.advance(150);
    hover.setTitleHovering(true);
    time.advance(1000);
    EXPECT_TRUE(hover.expanded());
    // A single signal since the start proves that there was no short collapse and second expansion
    // in between, which the state alone would not reveal.
    EXPECT_EQ(expanded.count(), 1);

    hover.setTitleHovering(false);
    time.advance(199);
    EXPECT_TRUE(hover.expanded());
    // 199 + 1 reaches exactly 200 ms, so the collapse is due at the delay itself and not one step
    // later.
    time.advance(1);
    EXPECT_FALSE(hover.expanded());
}

using ExplorerFrame = ExplorerViewFixture;

TEST_F(ExplorerFrame, BackdropClickClosesOnlyTheTopDialogAndNeverReachesTheViewsBeneath) {
    auto view = makeView();
    int made = 0;
    view->setPowerRenameDialogFactory([&made](QWidget*) {
        ++made;
        auto* dialog = new QLabel(QStringLiteral("rename"));
        dialog->setFixedSize(300, 200);
        return dialog;
    });
    // Puts the URLs from the request into the label, so the test can see that the right request
    // reached the dialog.
    view->setBatchDateDialogFactory([](const BatchDateModalKind& kind, QWidget*) {
        auto* dialog = new QLabel(kind.urls.join(QLatin1Char(',')));
        dialog->setFixedSize(200, 100);
        return dialog;
    });
    showActive(view.get());
    const QString before = model->currentFolderURL();

    model->setShowPowerRenameModal(true);
    // Opened second, with the rename dialog still up, so that two overlays are stacked.
    model->setActiveBatchDateModal(BatchDateModalKind{BatchDateModalKind::Case::shift, {root + "/a.jpg"}});
    ExplorerDialogOverlay* rename = view->powerRenameOverlay();
    ExplorerDialogOverlay* date = view->batchDateOverlay();
    ASSERT_TRUE(rename && date);
    EXPECT_EQ(made, 1);
    // The overlay covers the whole view, which is what keeps clicks from the sidebar and the
    // content beneath.
    EXPECT_EQ(rename->geometry(), view->rect());
    // Qt keeps sibling widgets in stacking order in children(), so a higher index means nearer the
    // top.
    EXPECT_GT(view->children().indexOf(date), view->children().indexOf(rename)); // date lies above
    EXPECT_EQ(qobject_cast<QLabel*>(date->dialog())->text(), root + "/a.jpg");

    // A click on the dialog itself closes nothing.
    QTest::mouseClick(date->dialog(), Qt::LeftButton);
    // A plain label ignores mouse presses and Qt then offers them to its parents, so the overlay
    // has to tell a click on the dialog from one on its own backdrop.
    EXPECT_TRUE(model->activeBatchDateModal().has_value());

    // The sidebar lies under the top-left corner: the click must not navigate.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(5, 200));
    EXPECT_FALSE(model->activeBatchDateModal().has_value());
    // One click closes one dialog: the rename dialog is still open and takes the next click.
    EXPECT_TRUE(model->showPowerRenameModal());
    EXPECT_FALSE(view->batchDateOverlay());
    QTest::mouseClick(view->powerRenameOverlay(), Qt::LeftButton, {}, QPoint(5, 200));
    EXPECT_FALSE(model->showPowerRenameModal());
    EXPECT_FALSE(view->powerRenameOverlay());
    // Neither backdrop click got through to a sidebar place, since the folder has not changed.
    EXPECT_EQ(model->currentFolderURL(), before);

    // Each opening builds a fresh dialog.
    model->setShowPowerRenameModal(true);
    EXPECT_EQ(made, 2);
}

TEST_F(ExplorerFrame, SplitKeepsTheSidebarAndDetailWithinTheirLimits) {
    auto view = makeView();
    showActive(view.get());
    EXPECT_EQ(view->minimumSize(), QSize(880, 540));
    QSplitter* split = view->splitter();
    EXPECT_EQ(split->sizes().first(), FileExplorerView::kSidebarIdeal);

    // Dragging the divider far either way stops at the limits.
    QSplitterHandle* handle = split->handle(1);
    // The offsets are relative to the handle, so each drag begins where the one before left the
    // divider: hard left, a little right, then hard right.
    for (int dx : {-400, 30, 600}) {
        SCOPED_TRACE(dx);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(dx, 0));
        const int sidebar = split->sizes().at(0);
        EXPECT_GE(sidebar, 160);
        EXPECT_LE(sidebar, 240);
        EXPECT_GE(split->sizes().at(1), 550);
    }
    // The last drag went right by far more than the allowed range, so the sidebar rests on its
    // upper limit.
    EXPECT_EQ(split->sizes().at(0), 240);
    view->resize(880, 540);
    QApplication::processEvents();
    // At the minimum width, 880 less a 240 sidebar leaves 640 less the handle, so the detail side
    // can keep its 550 even with the sidebar at its widest.
    EXPECT_GE(split->sizes().at(1), 550);
}

TEST_F(ExplorerFrame, ContentSwitchShowsTheModesViewAndTheListForAnUnknownMode) {
    auto view = makeView();
    ExplorerContentView* content = view->content();
    auto* gallery = new QLabel(QStringLiteral("gallery"));
    auto* list = new QLabel(QStringLiteral("list"));
    // The labels take the place of the real views under their mode names, so the test can compare
    // plain pointers.
    content->setModeView(QStringLiteral("Gallery"), gallery);
    content->setModeView(QStringLiteral("List"), list);

    model->setViewMode(QStringLiteral("Gallery"));
    EXPECT_EQ(content->currentModeView(), gallery);
    model->setViewMode(QStringLiteral("Mosaic"));
    // A mode with no view of its own falls back to the list instead of leaving the gallery in
    // place.
    EXPECT_EQ(content->currentModeView(), list);

    // The drawer is made when first shown and kept; it takes 280 from the content.
    int drawers = 0;
    content->setDrawerFactory([&drawers](QWidget*) {
        ++drawers;
        return new QLabel(QStringLiteral("drawer"));
    });
    showActive(view.get());
    // Measured while the drawer is closed; the unknown mode has left the list as the visible view,
    // so its width is that of the content.
    const int wide = list->width();
    model->setShowEXIFInspector(true);
    QApplication::processEvents();
    ASSERT_TRUE(content->drawer());
    // The width is held by the drawer's parent widget, not by the widget the factory returned.
    EXPECT_EQ(content->drawer()->parentWidget()->width(), ExplorerContentView::kDrawerWidth);
    EXPECT_LE(list->width(), wide - ExplorerContentView::kDrawerWidth);
    model->setShowEXIFInspector(false);
    model->setShowEXIFInspector(true);
    // Closing only hides the drawer: opening it again reuses the widget and does not call the
    // factory.
    EXPECT_EQ(drawers, 1);
}

TEST_F(ExplorerFrame, KeyInterceptorRoutesTheExplorersKeysAndPassesTheRestOn) {
    // A local object that the model is given by pointer, so it has to be taken back from the model
    // before the test ends.
    FakePreview preview;
    model->setPreviewService(&preview);
    // The accepted field is what the event must say afterwards. Accepted means the key stops at
    // the interceptor; ignored means Qt may offer it to the widgets further up.
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool previewShowing;
        bool withModel;
        bool accepted;
    };
    const QList<Case> cases{
        {"F without Command reaches the model, which ignores it", Qt::Key_F, {}, false, true, true},
        {"Command-F toggles the search", Qt::Key_F, Qt::ControlModifier, false, true, true},
        {"Command-I toggles the inspector", Qt::Key_I, Qt::ControlModifier, false, true, true},
        {"I alone is passed on", Qt::Key_I, {}, false, true, false},
        {"Escape closes a visible preview", Qt::Key_Escape, {}, true, true, true},
        {"Escape without a preview goes to the window", Qt::Key_Escape, {}, false, true, false},
        {"A is passed on", Qt::Key_A, {}, false, true, false},
        {"without a model all keys pass", Qt::Key_Down, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExplorerKeyboardHandlerView interceptor(c.withModel ? model.get() : nullptr);
        preview.showing = c.previewShowing;
        const bool search = model->isSearchActive();
        const bool inspector = model->showEXIFInspector();
        // A key event starts out accepted, so a key is passed on only if the handler ignores it
        // explicitly.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&interceptor, &press);
        EXPECT_EQ(press.isAccepted(), c.accepted);
        // Here != works as an exclusive or: the flag must flip when the bracket is true and stay
        // as it was otherwise. Plain F has no modifier, so the bracket is false and the search
        // must not change, although the key counts as accepted.
        EXPECT_EQ(model->isSearchActive(), search != (c.key == Qt::Key_F && c.modifiers && c.withModel));
        EXPECT_EQ(model->showEXIFInspector(), inspector != (c.key == Qt::Key_I && c.modifiers && c.withModel));
        // Holds for every case: only the Escape case starts with the preview showing, and that key
        // must close it.
        EXPECT_FALSE(preview.showing);
    }
    model->setPreviewService(nullptr);
}

TEST_F(ExplorerFrame, TheKeysComeBackToTheInterceptorFromClicksTheSearchAModeChangeAndTab) {
    const QString notes = file("notes.txt");
    auto view = makeView();
    showActive(view.get());
    QWidget* keys = view->keyInterceptor();
    auto* toolbar = qobject_cast<ExplorerToolbar*>(view->toolbar());
    auto* list = qobject_cast<ExplorerListView*>(view->content()->modeView(QStringLiteral("List")));
    ExplorerSidebar* sidebar = view->sidebar();
    ASSERT_TRUE(toolbar && list);
    const auto click = [](QWidget* widget, const QPoint& at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); };
    // Finds a place by its shown name and clicks the middle of its row in the sidebar's viewport.
    const auto clickPlace = [&](const QString& name) {
        const SidebarPlacesModel& places = *sidebar->places();
        for (int i = 0; i < places.rowCount(); ++i) {
            if (places.row(i).name == name)
                click(sidebar->viewport(), sidebar->visualRect(places.index(i)).center());
        }
    };
    // Lets pending layout and listing work finish first, so that the row's rectangle is current
    // when the click position is taken from it.
    const auto clickNotes = [&] {
        QApplication::processEvents();
        const QModelIndex row = list->listModel()->index(list->listModel()->rowOf(notes), 0);
        click(list->viewport(), list->visualRect(row).center() + QPoint(40, 0));
    };
    // Names the widget that has the keyboard by class and object name, so a failure tells where
    // the focus went.
    const auto holder = [] {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? std::string(focus->metaObject()->className()) + ' ' + focus->objectName().toStdString()
                     : std::string("none");
    };
    // Gives a widget the focus as the Tab key would and makes sure it took it; otherwise the case
    // would pass without the focus ever having left the interceptor.
    const auto tabTo = [](QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    };

    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const QList<Case> cases{
        {"a click on a sidebar place", [&] { clickPlace(QStringLiteral("Documents")); }},
        {"a click on a place while Tab has the sidebar",
         [&] {
             tabTo(sidebar);
             clickPlace(QFileInfo(root).fileName());
         }},
        {"a click on a row while Tab has a toolbar button",
         [&] {
             tabTo(toolbar->button(QStringLiteral("view")));
             clickNotes();
         }},
        {"the search closed with its button",
         [&] {
             QToolButton* search = toolbar->button(QStringLiteral("search"));
             click(search, search->rect().center());
             // The field must really have had the keyboard, or closing the search would have
             // nothing to give back.
             ASSERT_TRUE(toolbar->searchField()->hasFocus());
             QToolButton* close = toolbar->button(QStringLiteral("searchClose"));
             click(close, close->rect().center());
         }},
        {"a view mode change while Tab has the sidebar",
         [&] {
             tabTo(sidebar);
             model->setViewMode(QStringLiteral("Icons"));
         }},
        {"Tab from the toolbar comes round to the files",
         [&] {
             tabTo(toolbar->button(QStringLiteral("view")));
             // Stops after 60 presses, so a tab chain that never reaches the interceptor ends in a
             // failed check and not in an endless loop.
             for (int i = 0; i < 60 && QApplication::focusWidget() != keys; ++i)
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has to start with the interceptor holding the keyboard, since the result is
        // that it gets it back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == keys; }));
        c.act();
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == keys; }, 2000)) << holder();
        // Undoes what a case may have left behind: one case switches to icons, and the row click
        // needs the list on screen.
        model->setViewMode(QStringLiteral("List"));
        keys->setFocus();
    }
}

TEST_F(ExplorerFrame, InspectorCardIsFixedWidthAtTheBottomAndItsCloseButtonTurnsItOff) {
    auto view = makeView();
    showActive(view.get());
    EXPECT_FALSE(view->inspectorCard());
    // The card is governed by the setting alone; turning it on makes the card appear without any
    // other call.
    settings.setShowDebugHUD(true);
    LiveDebugHUDView* card = view->inspectorCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), 520);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1 before comparing with the view's height.
    EXPECT_EQ(card->geometry().bottom() + 1, view->height() - FileExplorerView::kCardBottomInset);
    EXPECT_EQ(card->geometry().center().x(), view->rect().center().x());
    view->resize(1400, 800);
    QApplication::processEvents();
    // A wider window leaves the card at 520 instead of stretching it.
    EXPECT_EQ(card->width(), 520);

    QTest::mouseClick(card->findChild<QAbstractButton*>(QStringLiteral("layoutInspectorClose")), Qt::LeftButton);
    // The button acts through the setting, and the card goes because the setting is off, so
    // setting and card cannot disagree afterwards.
    EXPECT_FALSE(settings.showDebugHUD());
    EXPECT_FALSE(view->inspectorCard());
}
