/*
 * Checks the PDF page editor from the styling of one tile up to drags across the whole grid. Plain
 * tests first compare the look computed for a page and its state, then render a tile into an image
 * and read its pixels. The fixture tests show a real view over the model from their base class,
 * drive it with clicks, keys, accessibility actions and drag events, and read the outcome back
 * from the model or the widgets. Loads and saves finish asynchronously, so these tests wait for
 * the model to settle before they look at pages. Many steps build on the document left by the step
 * before, so their order matters.
 */
#include "ui/pdfeditor/PDFEditorView.h"
#include "ui/pdfeditor/PDFPageGridView.h"
#include "ui/pdfeditor/PDFPageListModel.h"
#include "ui/pdfeditor/PDFPageTileDelegate.h"
#include "ui/pdfeditor/PDFPageTileLook.h"
#include "ui/pdfeditor/PDFPageTilePainter.h"

#include "core/settings/AppSettings.h"
#include "support/Accessibility.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/Jobs.h"
#include "support/PDFEditorFixture.h"
#include "ui/pdfeditor/PDFPageGridAccessible.h"

#include <QAbstractItemModelTester>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

#include <string_view>

namespace kelvane {
namespace {

using Look = PDFPageTileLook;

// Page numbers are 1-based while the source index is 0-based, so original 5 refers to index 4 of
// the file. Nothing is opened here; the path serves as a label for tests that need page data
// alone.
PDFEditorPageItem pdfPage(int original, bool included = true) {
    PDFEditorPageItem page;
    page.source = PDFEditorPageSource::pdfPage(QStringLiteral("/x.pdf"), original - 1);
    page.originalPageNumber = original;
    page.sourceLabel = QStringLiteral("x.pdf");
    page.isIncluded = included;
    return page;
}

// Each row pairs a page and a state with the complete look expected for it. Rows that combine
// states pin the precedence: removal keeps its red border under hover, a drag beats hover, and a
// fresh addition takes the border from hover.
TEST(PDFPageTileLookTest, LookFollowsTheFirstStateThatHolds) {
    PDFEditorPageItem blank;
    blank.sourceLabel = QStringLiteral("Blank Page");
    // Rows are filled by position, so a field added or moved here has to be matched in every row
    // of the table.
    struct Case {
        const char* name;
        PDFEditorPageItem page;
        PDFPageTileState state;
        Look::Border border;
        double width;
        bool dashed;
        double scale;
        Look::RightElement right;
        const char* badge;
        const char* footer;
    };
    // The state is also filled by position: current page number, dragged, hovered, just added,
    // just restored. Removed pages have no current number. Border and scale are settled
    // separately: "added and hovered" takes the green 2.5 border of an addition but still grows to
    // 1.02 as a hovered tile does, while "restored" without hover stays at 1.0. "moved" has
    // original number 5 at position 2, which gives badge "2" and footer "Page 2 (was 5)".
    const Case cases[] = {
        {"plain",
         pdfPage(5),
         {5},
         Look::Border::faint,
         1.0,
         false,
         1.0,
         Look::RightElement::none,
         "5",
         "Page 5"},
        {"moved",
         pdfPage(5),
         {2},
         Look::Border::faint,
         1.0,
         false,
         1.0,
         Look::RightElement::none,
         "2",
         "Page 2 (was 5)"},
        {"removed",
         pdfPage(5, false),
         {},
         Look::Border::red,
         1.8,
         true,
         0.96,
         Look::RightElement::none,
         "Removed",
         "Was page 5"},
        {"removed and hovered",
         pdfPage(5, false),
         {std::nullopt, false, true},
         Look::Border::red,
         1.8,
         true,
         0.96,
         Look::RightElement::buttons,
         "Removed",
         "Was page 5"},
        {"hovered",
         pdfPage(1),
         {1, false, true},
         Look::Border::gradient,
         1.8,
         false,
         1.02,
         Look::RightElement::buttons,
         "1",
         "Page 1"},
        {"added and hovered",
         pdfPage(1),
         {1, false, true, true},
         Look::Border::green,
         2.5,
         false,
         1.02,
         Look::RightElement::added,
         "1",
         "Page 1"},
        {"restored",
         pdfPage(1),
         {1, false, false, false, true},
         Look::Border::green,
         2.5,
         false,
         1.0,
         Look::RightElement::none,
         "1",
         "Page 1"},
        {"dragged while hovered",
         pdfPage(1),
         {3, true, true},
         Look::Border::accent,
         2.5,
         true,
         0.94,
         Look::RightElement::moving,
         "3",
         "Page 3 (was 1)"},
        {"blank page",
         blank,
         {4},
         Look::Border::faint,
         1.0,
         false,
         1.0,
         Look::RightElement::none,
         "4",
         "Blank Page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Look look = tileLook(c.page, c.state);
        EXPECT_EQ(look.border, c.border);
        EXPECT_DOUBLE_EQ(look.borderWidth, c.width);
        EXPECT_EQ(look.dashed, c.dashed);
        EXPECT_DOUBLE_EQ(look.scale, c.scale);
        EXPECT_EQ(look.right, c.right);
        EXPECT_EQ(look.leftBadge, QString::fromUtf8(c.badge));
        EXPECT_EQ(look.footer, QString::fromUtf8(c.footer));
        // The struck footer, the rotate and duplicate offer, the toggle's tooltip and the image
        // saturation depend on inclusion alone, so they are derived from the page here instead of
        // taking columns in the table.
        EXPECT_EQ(look.footerStruck, !c.page.isIncluded);
        EXPECT_EQ(look.offersRotateAndDuplicate, c.page.isIncluded);
        EXPECT_EQ(look.toggleTooltip,
                  c.page.isIncluded ? QStringLiteral("Remove Page") : QStringLiteral("Restore Page"));
        EXPECT_DOUBLE_EQ(look.imageSaturation, c.page.isIncluded ? 1.0 : 0.25);
    }
}

TEST(PDFPageTile, HoverButtonsCarryTheirHelpAndARemovedPageIsDrawnGreyer) {
    PDFEditorPageItem page;
    page.thumbnail = QImage(120, 160, QImage::Format_ARGB32);
    // This red has an HSV saturation of (230 - 20) / 230, about 0.91, which leaves room above the
    // 0.8 that the included page must exceed after painting.
    page.thumbnail.fill(QColor(230, 20, 20));
    page.originalPageNumber = 1;
    const QRectF tile(0, 0, 180, PDFPageTilePainter::tileHeight());
    // Button texts are collected in the order the painter returns them, so the comparisons below
    // check order as well as presence.
    auto helps = [&](const PDFPageTileLook& look) {
        QStringList texts;
        for (const auto& button : PDFPageTilePainter::buttons(tile, look))
            texts << button.helpText;
        return texts;
    };
    // The red of the page at the card's centre, as painted.
    auto centreSaturation = [&](const PDFPageTileLook& look) {
        // The canvas starts white, so a tile painted with less opacity blends towards white and
        // loses saturation even without any greying of the image. That is why the removed page is
        // later compared with a dimmed one and not with a fixed number.
        QImage canvas(tile.size().toSize(), QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        PDFPageTilePainter::paint(painter, tile, page, look, QPalette());
        // Painting has to be finished before the pixel is read from the canvas.
        painter.end();
        return canvas.pixelColor(PDFPageTilePainter::thumbnailArea(tile).center().toPoint() + QPoint(0, 50))
            .hsvSaturationF();
    };
    page.isIncluded = true;
    const PDFPageTileLook included = tileLook(page, {1, false, true, false, false});
    EXPECT_EQ(helps(included), (QStringList{QStringLiteral("Rotate 90\u00B0"), "Duplicate Page", "Remove Page"}));
    EXPECT_GT(centreSaturation(included), 0.8);
    page.isIncluded = false;
    // Hover stays on for the removed page, since without it the tile would have no buttons to
    // compare.
    const PDFPageTileLook removed = tileLook(page, {std::nullopt, false, true, false, false});
    EXPECT_EQ(helps(removed), QStringList{"Restore Page"});
    // Desaturated as well as dimmed: far paler than the dimmed page alone.
    PDFPageTileLook dimmedOnly = removed;
    // Only the saturation differs between the two looks, so any gap between the measurements comes
    // from the greying. If the dimmed page measured 0.5, the removed one would have to stay below
    // 0.35.
    dimmedOnly.imageSaturation = 1.0;
    EXPECT_LT(centreSaturation(removed), centreSaturation(dimmedOnly) * 0.7);
}

// Puts a visible editor view on top of the base fixture's model. The base is constructed first and
// destroyed last, so the model exists for the whole life of the view.
class PDFEditorViewTest : public test::PDFEditorFixture {
protected:
    // The view must be shown for isVisible() to mean anything on its children, and active for
    // keyboard shortcuts to reach it. The check is an EXPECT because a fatal assertion cannot be
    // used in a constructor.
    PDFEditorViewTest() {
        view.resize(940, 620);
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    // Looks a widget up by object name and type. The result is null if either does not match, and
    // callers dereference it directly, so renaming a widget in the view means changing the names
    // used here.
    template <typename T> T* child(const char* name) const {
        return view.findChild<T*>(QString::fromLatin1(name));
    }
    // The stack's current page tells which of the empty, loading and grid states the view is in;
    // tests compare its object name.
    QWidget* content() const { return view.findChild<QStackedWidget*>()->currentWidget(); }
    // Gives the centre of a tile in viewport coordinates, ready for mouse and drag events. The
    // layout is forced first because a model change may leave it pending, and visualRect() would
    // then describe old positions. Ask again after scrolling or changing pages instead of keeping
    // the point.
    QPoint tileCentre(int row) const {
        view.grid()->doItemsLayout();
        const QRect cell = view.grid()->visualRect(view.grid()->pageModel()->index(row));
        const QPoint c = PDFPageTileDelegate::tileRect(cell).center().toPoint();
        return c;
    }

    // Declaration order is construction order: the settings are built from the three fakes, and
    // the view from the settings, so each must stay below what it uses.
    test::FakeStandardFolders folders{test::makeTempFolder(QStringLiteral("editor-home"))};
    test::FakeUserDefaults defaults;
    test::FakeScreenshotLocations screenshots;
    AppSettings settings{defaults, folders, screenshots};
    PDFEditorView view{model, settings};
};

TEST_F(PDFEditorViewTest, ToolbarFollowsTheDocument) {
    const QString five = textPdf(QStringLiteral("Five.pdf"), {"1", "2", "3", "4", "5"});
    const QString other = textPdf(QStringLiteral("Other.pdf"), {"O"});
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* documentName;
        const char* count; // empty: hidden
        const char* removed;
        bool restoreAll, save, saveEnabled, saveAsEnabled, undo;
    };
    // The rows run in sequence on one model. "two removed" works on the file loaded by "one PDF",
    // and "all removed" continues from there, so rows cannot be reordered or run alone.
    const Case cases[] = {
        {"empty", [] {}, "No document open", "", "", false, false, false, false, false},
        {"one PDF", [&] { load({five}); }, "Five.pdf", "• 5 of 5 pages", "", false, true, true, true, false},
        {"two removed",
         [&] {
             // Taking out the first and fourth of five pages leaves the "3 of 5" the row expects.
             model.togglePageIncluded(model.pages()[0].id);
             model.togglePageIncluded(model.pages()[3].id);
         },
         "Five.pdf", "• 3 of 5 pages", "2 removed", true, true, true, true, true},
        {"all removed",
         [&] {
             // Pages already removed are skipped because toggling would bring them back; three
             // toggles on top of the earlier two make "5 removed".
             for (const auto& page : model.pages())
                 if (page.isIncluded)
                     model.togglePageIncluded(page.id);
         },
         "Five.pdf", "• 0 of 5 pages", "5 removed", true, true, false, false, true},
        {"combined",
         [&] {
             // Five pages and one page make six. The new load also has to drop the undo steps of
             // the earlier rows, and a document combined from two files offers Save As but not
             // Save.
             load({five, other});
         },
         "Combined Document", "• 6 of 6 pages", "", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(child<QLabel>("pdfEditorDocumentName")->text(), QString::fromUtf8(c.documentName));
        auto* count = child<QLabel>("pdfEditorPageCount");
        // A hidden label is read as an empty string, so one comparison covers both its visibility
        // and its text.
        EXPECT_EQ(count->isVisible() ? count->text() : QString(), QString::fromUtf8(c.count));
        auto* removed = child<QLabel>("pdfEditorRemovedBadge");
        EXPECT_EQ(removed->isVisible() ? removed->text() : QString(), QString::fromUtf8(c.removed));
        EXPECT_EQ(child<QPushButton>("pdfEditorRestoreAll")->isVisible(), c.restoreAll);
        EXPECT_EQ(child<QPushButton>("pdfEditorSave")->isVisible(), c.save);
        EXPECT_EQ(child<QPushButton>("pdfEditorSave")->isEnabled(), c.saveEnabled);
        EXPECT_EQ(child<QPushButton>("pdfEditorSaveAs")->isEnabled(), c.saveAsEnabled);
        EXPECT_EQ(child<QToolButton>("pdfEditorUndo")->isEnabled(), c.undo);
        EXPECT_FALSE(child<QToolButton>("pdfEditorRedo")->isEnabled());
    }

    // Ctrl+S belongs to Save: with no current file it does nothing at all.
    QTest::keyClick(view.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    // The shortcut's click may come with a delay, so time has to pass before the absence of a
    // prompt or a "Saved" message proves anything.
    QTest::qWait(300);
    EXPECT_TRUE(prompts.titles.isEmpty());
    EXPECT_NE(model.feedbackMessageText().left(5), QStringLiteral("Saved"));

    // While a load is in flight, nothing can be saved.
    load({five});
    // Started directly on the model, and no event loop runs before the next checks, so they see
    // the load while it is still under way.
    model.loadFiles({five}, true);
    EXPECT_EQ(content()->objectName(), QStringLiteral("pdfEditorLoading"));
    EXPECT_FALSE(child<QPushButton>("pdfEditorSave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pdfEditorSaveAs")->isEnabled());
    // Fatal on purpose: the lines below index the first page, which needs a finished load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 10000));
    EXPECT_EQ(content()->objectName(), QStringLiteral("pdfEditorPageGrid"));
    model.rotatePage(model.pages()[0].id);
    ASSERT_TRUE(model.canUndo());
    QTest::keyClick(view.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    // The button clicks itself shortly; the file is saved over and reloaded, so the rotation is
    // now the page's own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.canUndo() && !model.isLoading(); }, 10000));
    // Rotation counts the turn made in the editor on top of the file's own. After the reload it is
    // 0 again, so the thumbnail, now wider than tall, is what shows that the turn was written to
    // the file.
    EXPECT_EQ(model.pages()[0].rotation, 0);
    EXPECT_EQ(model.pages()[0].thumbnail.width() > model.pages()[0].thumbnail.height(), true);

    // While a save writes, nothing that would change the document is offered.
    model.rotatePage(model.pages()[0].id);
    // The save is left running while the controls are checked; waiting here first would miss the
    // locked state.
    model.save();
    const char* const changing[] = {"pdfEditorOpen", "pdfEditorAddPage", "pdfEditorUndo",
                                    "pdfEditorSave", "pdfEditorSaveAs", "pdfEditorPageGrid"};
    for (const char* name : changing)
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // Two waits are needed: first for the background jobs, then for the model to finish loading
    // the saved file again.
    ASSERT_TRUE(test::waitForJobs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 10000));
    // Undo is the exception because the reload starts with an empty history. Comparing with a
    // string_view compares the characters; two plain char pointers would compare addresses.
    for (const char* name : changing)
        EXPECT_EQ(child<QWidget>(name)->isEnabled(), name != std::string_view("pdfEditorUndo")) << name;
}

TEST_F(PDFEditorViewTest, EmptyViewThenGridAndBack) {
    EXPECT_EQ(content()->objectName(), QStringLiteral("pdfEditorEmpty"));
    QTest::mouseClick(child<QPushButton>("pdfEditorEmptyBlank"), Qt::LeftButton);
    EXPECT_EQ(content()->objectName(), QStringLiteral("pdfEditorPageGrid"));
    EXPECT_EQ(model.pages().size(), 1);
    EXPECT_EQ(model.pages()[0].source.size, QSizeF(612, 792));
    // Undoing the only addition leaves no pages, and the view must fall back to its empty state by
    // itself.
    model.undo();
    EXPECT_EQ(content()->objectName(), QStringLiteral("pdfEditorEmpty"));
}

TEST_F(PDFEditorViewTest, ClicksAndKeysOnTiles) {
    load({textPdf(QStringLiteral("abc.pdf"), {"A", "B", "C"})});
    PDFPageGridView* grid = view.grid();
    // Watches the model for the rest of the test and reports broken model rules, such as wrong row
    // signals, as warnings in the log, not as test failures.
    QAbstractItemModelTester tester(grid->pageModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // Three pages plus the add tile, which is the last row of the model but not a page.
    EXPECT_EQ(grid->pageModel()->rowCount(), 4);
    // Kept so that pages can still be recognised by identity after they are duplicated and moved.
    const QList<QUuid> abc = ids();

    // A click on the card removes the page; a click on the removed page restores it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tileCentre(1));
    EXPECT_FALSE(model.pages()[1].isIncluded);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tileCentre(1));
    EXPECT_TRUE(model.pages()[1].isIncluded);

    // The hover buttons act alone.
    QTest::mouseMove(grid->viewport(), tileCentre(0));
    // Fatal because the buttons exist on a hovered tile only; without hover the lookups below
    // would have nothing to index.
    ASSERT_EQ(model.hoveredPageID(), abc[0]);
    const QRectF tile = PDFPageTileDelegate::tileRect(grid->visualRect(grid->pageModel()->index(0)));
    // The look is taken from the model, hover included, so the button rectangles computed from it
    // match those on screen.
    const auto look = grid->pageModel()->index(0).data(PDFPageListModel::LookRole).value<PDFPageTileLook>();
    const auto buttons = PDFPageTilePainter::buttons(tile, look);
    ASSERT_EQ(buttons.size(), 3);
    // Rotate and duplicate sit on the window's background with their symbols in the text colour:
    // the see-through grid's own window colour would leave dark discs with nothing to see.
    const QImage shown = grid->viewport()->grab().toImage();
    for (int i : {0, 1}) {
        const QRectF disc = buttons[i].rect;
        // Samples 3 pixels in from the disc's left edge, outside the area searched for the symbol,
        // to get the background alone.
        EXPECT_GT(shown.pixelColor(QPointF(disc.left() + 3, disc.center().y()).toPoint()).lightness(), 150) << i;
        int ink = 0;
        // The 6 pixel inset keeps the disc's rim out of the count. More than 5 dark pixels are
        // enough to show that a symbol is drawn, without fixing its shape.
        for (int y = int(disc.top()) + 6; y < int(disc.bottom()) - 6; ++y)
            for (int x = int(disc.left()) + 6; x < int(disc.right()) - 6; ++x)
                ink += shown.pixelColor(x, y).lightness() < 120 ? 1 : 0;
        EXPECT_GT(ink, 5) << i;
    }
    // The first button rotates. That the page stays included afterwards shows that the click did
    // not also count as a click on the card, which would have removed it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, buttons[0].rect.center().toPoint());
    EXPECT_EQ(model.pages()[0].rotation, 90);
    EXPECT_TRUE(model.pages()[0].isIncluded);

    // Keys act on the current tile; Ctrl+Right moves it one place as one step.
    grid->setFocus();
    grid->setCurrentIndex(grid->pageModel()->index(0));
    QTest::keyClick(grid, Qt::Key_D);
    EXPECT_EQ(model.pages().size(), 4);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(model.pages()[1].id, abc[0]);
    // No index is set again after the move, so this also checks that the current tile follows the
    // moved page to its new place.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(model.pages()[1].isIncluded);
    // Remove, restore, rotate, duplicate, move, remove.
    EXPECT_EQ(undoDepth(), 6);

    // The add tile: its blank-page button, then the box asks for files.
    const QModelIndex add = grid->pageModel()->index(grid->pageModel()->rowCount() - 1);
    // Scrolling comes before visualRect(), whose result is relative to the viewport and would be
    // out of date afterwards.
    grid->scrollTo(add);
    const QRectF addTile = PDFPageTileDelegate::tileRect(grid->visualRect(add));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      AddPageTilePainter::blankButton(addTile).center().toPoint());
    EXPECT_EQ(model.pages().last().sourceLabel, QStringLiteral("Blank Page"));
    EXPECT_TRUE(prompts.titles.isEmpty());
}

// Each tile is a list item whose actions are its buttons; each does what a click on it does.
TEST_F(PDFEditorViewTest, AssistiveActionsOnTilesDoWhatTheirButtonsDo) {
    load({textPdf(QStringLiteral("abc.pdf"), {"A", "B", "C"})});
    QAccessibleInterface* grid = test::accessible(view.grid());
    ASSERT_EQ(grid->role(), QAccessible::List);
    ASSERT_EQ(grid->childCount(), 4);
    QAccessibleInterface* second = grid->child(1);
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Page 2, page 2"));
    const QString toggle = QAccessibleActionInterface::toggleAction();
    struct Case {
        const char* name;
        int tile;
        QString action;
        std::function<void()> expect;
    };
    // Each row works on the result of the one before. The duplicate makes four pages, which puts
    // the add tile at row 4; the blank page then makes five and pushes it to row 5. "remove" and
    // "restore" use the same toggle action on the same tile.
    const Case cases[] = {
        {"rotate", 0, PDFPageGridAccessible::rotateAction(), [&] { EXPECT_EQ(model.pages()[0].rotation, 90); }},
        {"duplicate", 0, PDFPageGridAccessible::duplicateAction(), [&] { EXPECT_EQ(model.pages().size(), 4); }},
        {"remove", 1, toggle, [&] { EXPECT_FALSE(model.pages()[1].isIncluded); }},
        {"restore", 1, toggle, [&] { EXPECT_TRUE(model.pages()[1].isIncluded); }},
        {"blank page", 4, PDFPageGridAccessible::blankPageAction(),
         [&] { EXPECT_EQ(model.pages().last().sourceLabel, QStringLiteral("Blank Page")); }},
        {"add pages", 5, QAccessibleActionInterface::pressAction(),
         [&] { EXPECT_EQ(prompts.titles.size(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child is looked up anew for each row, because the earlier actions change how many
        // tiles there are and what stands at each index.
        test::invokeAction(grid->child(c.tile), c.action);
        c.expect();
    }
    // A removed page offers only to be put back, as its tile shows only that button.
    model.togglePageIncluded(model.pages()[2].id);
    EXPECT_EQ(grid->child(2)->actionInterface()->actionNames(), QStringList{toggle});
    // Rotate, duplicate, remove, restore, blank page, remove.
    EXPECT_EQ(undoDepth(), 6);
}

TEST_F(PDFEditorViewTest, OutsideDropOnTheThirdTileInsertsBeforeIt) {
    load({textPdf(QStringLiteral("four.pdf"), {"1", "2", "3", "4"})});
    const QString dropped = textPdf(QStringLiteral("in.pdf"), {"X", "Y"});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    QWidget* viewport = view.grid()->viewport();
    const QPoint at = tileCentre(2);

    // Events are sent straight to the viewport and handled before sendEvent() returns, so the
    // accepted flag and the model can be read on the next line.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(model.isExternalDropTargeted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(model.dropTargetPageID(), model.pages()[2].id);

    // The spy has to exist before the drop, or a change signalled early would be missed and the
    // wait below would time out.
    QSignalSpy applied(&model, &PDFEditorViewModel::pagesChanged);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The drop highlight must go at once, while the dropped file may still be loading.
    EXPECT_FALSE(model.isExternalDropTargeted());
    EXPECT_EQ(model.dropTargetPageID(), std::nullopt);
    ASSERT_TRUE(applied.wait(10000));
    EXPECT_EQ(layout(),
              (QStringList{"four.pdf:1", "four.pdf:2", "in.pdf:1", "in.pdf:2", "four.pdf:3", "four.pdf:4"}));
    EXPECT_EQ(content()->objectName(), QStringLiteral("pdfEditorPageGrid"));

    // Text alone is refused.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}

TEST_F(PDFEditorViewTest, ADragAcrossTwoTilesIsOneUndoStep) {
    load({textPdf(QStringLiteral("abc.pdf"), {"A", "B", "C"})});
    const QList<QUuid> abc = ids();
    PDFPageGridView* grid = view.grid();
    QWidget* viewport = grid->viewport();
    const QPoint from = tileCentre(0);
    const QPoint over1 = tileCentre(1);
    const QPoint over2 = tileCentre(2);
    bool ran = false;
    // Stands in for running the drag, which would otherwise hand control to the platform. It plays
    // the whole gesture with the drag's own data: enter on the first tile, moves over the second
    // and third, then the drop.
    grid->runDrag = [&](QDrag* drag) {
        ran = true;
        EXPECT_EQ(model.draggingPageID(), abc[0]);
        EXPECT_EQ(drag->mimeData()->text(), abc[0].toString(QUuid::WithoutBraces));
        QDragEnterEvent enter(from, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        // Passing over the second tile gives the reorder a chance to record a step of its own; the
        // undo depth of 1 checked below rules that out.
        for (const QPoint& at : {over1, over2}) {
            QDragMoveEvent move(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QDropEvent drop(QPointF(over2), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    };
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(30, 0));
    // A move names no changed button but lists the left one as held, and building the event by
    // hand makes that explicit. The 30 pixels lie well beyond Qt's default drag distance of 10, so
    // the press turns into a drag and not a click.
    QMouseEvent moveWithButton(QEvent::MouseMove, QPointF(from + QPoint(30, 0)),
                               viewport->mapToGlobal(QPointF(from + QPoint(30, 0))), Qt::NoButton,
                               Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &moveWithButton);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, over2);
    // Fatal because the expectations inside the hook would be skipped silently if no drag had
    // started.
    ASSERT_TRUE(ran);
    EXPECT_EQ(ids(), (QList<QUuid>{abc[1], abc[2], abc[0]}));
    EXPECT_EQ(model.draggingPageID(), std::nullopt);
    EXPECT_EQ(undoDepth(), 1);
    model.undo();
    EXPECT_EQ(ids(), abc);
    // Nothing was toggled by the release.
    EXPECT_EQ(model.includedCount(), 3);
}

} // namespace
} // namespace kelvane
