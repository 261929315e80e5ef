/*
 * Tests the rack view by acting on its widgets and reading the result from the rack manager behind
 * it. Drags go to a fake drag-out that keeps the finish callback until the test calls end() with
 * the basket flag and the sideways offset, so the state during a drag can be checked between the
 * two calls. Work that completes later is waited for with settle() or qWaitFor() before its result
 * is read. Most views are never shown, so visibility is asked relative to the view. Sizes, spacing
 * and the basket flight are checked as plain arithmetic.
 */
#include "RackViewFixture.h"
#include "support/DropActions.h"

#include "core/rack/RackDropState.h"
#include "core/rack/TextSquare.h"
#include "ui/rackview/ActiveItemButtonBar.h"
#include "ui/rackview/DenseHangingClothesItem.h"
#include "ui/rackview/GrabAllPill.h"
#include "ui/rackview/HangerRow.h"
#include "ui/rackview/RackBottomButtons.h"
#include "ui/rackview/RackBox.h"
#include "ui/rackview/RackGeometry.h"
#include "ui/rackview/RackHeader.h"

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace kelvane::test {

namespace {

// Keeps the menu's order, so a caller can compare the whole list; separators are left out.
QStringList menuTitles(QMenu* menu) {
    QStringList titles;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            titles << action->text();
    }
    return titles;
}

} // namespace

using RackViewTest = RackViewFixture;

// The offset is divided by 14, rounded to whole places and added to the item's index, then held
// within the rack. B is at index 1: an offset of 20 gives 1.43, so index 2 and ACBD, while 21
// gives 1.5, rounded to 2, so index 3 and ACDB.
TEST_F(RackViewTest, SingleItemDragReordersByFourteenPointSteps) {
    struct Case {
        QString dragged;
        double offset;
        QString order;
    };
    const Case cases[] = {
        {"B", 20, "ACBD"},  // 1.43 rounds to one place
        {"B", 21, "ACDB"},  // 1.5 rounds away from zero
        {"B", 6.9, "ABCD"}, // under half a step
        {"B", -7, "BACD"},  // -0.5 rounds away from zero
        {"A", -100, "ABCD"}, // the first stays first
        {"D", 100, "ABCD"},  // the last stays last
    };
    auto view = makeView();
    HangerRow* row = view->box()->row();
    for (const Case& c : cases) {
        // Each case starts from a fresh ABCD, so no case builds on the order the last one left.
        // The id is looked up after the refill because the old items are gone.
        rack->removePhotos(rack->items());
        hangNamed(*rack, "ABCD");
        const QUuid id = itemNamed(*rack, c.dragged).id;
        row->beginDrag(id);
        ASSERT_EQ(dragOut.dragged.size(), 1);
        EXPECT_EQ(rack->activeDraggedID(), id);
        // Runs the callback the row handed over in beginDrag(); the reorder and the clearing of
        // the drag state below both happen inside it.
        dragOut.end(false, c.offset);
        EXPECT_EQ(joined(*rack), c.order) << c.dragged.toStdString() << " by " << c.offset;
        EXPECT_TRUE(rack->activeDraggedID().isNull());
        EXPECT_TRUE(rack->activeDraggedIDs().isEmpty());
        EXPECT_TRUE(rack->hoveredItemID().isNull());
    }
}

TEST_F(RackViewTest, DraggingASelectedItemDragsTheSelectionInRackOrderAndNeverReorders) {
    hangNamed(*rack, "ABCD");
    auto view = makeView();
    rack->toggleSelection(itemNamed(*rack, "D").id);
    rack->toggleSelection(itemNamed(*rack, "B").id);
    // The selection was made D first, then B, but the dragged list follows the rack: B, D. The
    // item under the pointer is passed apart from the list, as the lead.
    view->box()->row()->beginDrag(itemNamed(*rack, "D").id);
    ASSERT_EQ(dragOut.dragged.size(), 2);
    EXPECT_EQ(dragOut.dragged[0].name, "B");
    EXPECT_EQ(dragOut.dragged[1].name, "D");
    EXPECT_EQ(dragOut.leadItem->name, "D");
    EXPECT_EQ(rack->activeDraggedIDs().size(), 2);
    // For a single item, -60 would be four places to the left (-4.29 rounded). With a selection
    // dragged the offset is ignored.
    dragOut.end(false, -60);
    EXPECT_EQ(joined(*rack), "ABCD");

    // An unselected item drags alone.
    view->box()->row()->beginDrag(itemNamed(*rack, "A").id);
    // B and D are still selected here; grabbing an item outside the selection leaves them out of
    // the drag.
    ASSERT_EQ(dragOut.dragged.size(), 1);
    EXPECT_EQ(dragOut.dragged[0].name, "A");
    dragOut.end(false, 0);

    // While a drag-out runs no second one starts.
    view->box()->row()->beginDrag(itemNamed(*rack, "A").id);
    view->box()->row()->beginDrag(itemNamed(*rack, "C").id);
    // Three starts: the selection, A alone, and A again; the try with C adds none. The fake's
    // isDragging() stays false throughout, so the refusal does not rest on it.
    EXPECT_EQ(dragOut.starts, 3);
    dragOut.end(false, 0);
}

TEST_F(RackViewTest, DropOnBasketRemovesExactlyTheDraggedSetAndUndoRestoresIt) {
    hangNamed(*rack, "ABC");
    auto view = makeView();
    rack->toggleSelection(itemNamed(*rack, "A").id);
    rack->toggleSelection(itemNamed(*rack, "C").id);
    RackUndoButton* undo = view->box()->undoButton();
    // The view is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the button would show if the view did.
    EXPECT_FALSE(undo->isVisibleTo(view.get()));

    // The pill drags the selection.
    emit view->header()->pill()->dragRequested();
    ASSERT_EQ(dragOut.dragged.size(), 2);
    // Set by hand, as a drag over the basket would leave it, to see that the end of the drag
    // clears it.
    rack->setBasketHovered(true);
    // The offset of 35 would be a move of several places, but a drop on the basket removes the
    // items and the offset plays no part.
    dragOut.end(true, 35);
    EXPECT_EQ(joined(*rack), "B");
    EXPECT_FALSE(rack->isBasketHovered());
    EXPECT_TRUE(rack->activeDraggedIDs().isEmpty());
    EXPECT_TRUE(undo->isVisibleTo(view.get()));
    EXPECT_EQ(undo->toolTip(), "Restore last removed screenshot(s) (Ctrl+Z)");

    undo->click();
    // The items come back to their old places, A before B and C after it, not at one end.
    EXPECT_EQ(joined(*rack), "ABC");
    EXPECT_FALSE(undo->isVisibleTo(view.get()));

    // A pill drag that ends elsewhere keeps everything.
    emit view->header()->pill()->dragRequested();
    dragOut.end(false, 0);
    EXPECT_EQ(joined(*rack), "ABC");
}

// The cloth is the largest size of the image's aspect that fits a box of 98 x 119, or 192 x 245
// when inspected. A 1600 x 1000 image is bound by the width: 98 * 1000 / 1600 = 61.25. A 100 x 600
// image is bound by the height: 119 / 6 = 19.83 wide. An image without height gets a square as
// wide as the box. The layout height is the idle cloth height plus 14, inspected or not.
TEST_F(RackViewTest, ClothSizeFollowsTheImageAspect) {
    struct Case {
        QSizeF image;
        bool inspected;
        QSizeF cloth;
        double layoutHeight;
    };
    const Case cases[] = {
        {{1600, 1000}, false, {98, 61.25}, 61.25 + 14}, // landscape: full width
        {{1600, 1000}, true, {192, 120}, 61.25 + 14},   // the layout keeps the idle height
        {{100, 600}, false, {119.0 / 6, 119}, 133},     // portrait: full height
        {{100, 600}, true, {245.0 / 6, 245}, 133},
        {{98, 119}, false, {98, 119}, 133}, // exactly the box
        {{300, 0}, false, {98, 98}, 112},   // no height
        {{300, 0}, true, {192, 192}, 112},
    };
    for (const Case& c : cases) {
        const QSizeF cloth = RackGeometry::clothSize(c.image, c.inspected);
        EXPECT_NEAR(cloth.width(), c.cloth.width(), 1e-9) << c.image.width() << "x" << c.image.height();
        EXPECT_NEAR(cloth.height(), c.cloth.height(), 1e-9) << c.image.width() << "x" << c.image.height();
        EXPECT_NEAR(RackGeometry::clothLayoutHeight(c.image), c.layoutHeight, 1e-9);
    }
}

TEST_F(RackViewTest, HangersAreSpacedByCount) {
    auto view = makeView();
    struct Case {
        int count;
        double spacing;
    };
    // The spacing is 40 until the row would pass 268, then 268 is shared among the gaps. Seven
    // hangers have six gaps, 240 in all, so 40 holds; eight would need 280, so each gap shrinks to
    // 268 / 7 = 38.29.
    for (const Case& c : {Case{1, 0}, Case{2, 40}, Case{7, 40}, Case{8, 268.0 / 7}, Case{20, 268.0 / 19}}) {
        settings->setRackMaxHangers(20);
        rack->removePhotos(rack->items());
        // Single-letter names, one hanger for each character of the string.
        QString names;
        for (int i = 0; i < c.count; ++i)
            names += QChar('a' + i);
        hangNamed(*rack, names);
        HangerRow* row = view->box()->row();
        const QList<DenseHangingClothesItem*> hangers = row->hangers();
        ASSERT_EQ(hangers.size(), c.count);
        EXPECT_NEAR(RackGeometry::hangerSpacing(c.count), c.spacing, 1e-9);
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(hangers[i]->origin().x(), row->origin().x() + i * c.spacing, 1e-9) << c.count;
        // Idle items stack left over right.
        EXPECT_EQ(hangers.first()->zIndex(), 200);
        // Each hanger lies one level below its left neighbour: with 20 of them the last is at 181.
        EXPECT_EQ(hangers.last()->zIndex(), 200 - (c.count - 1));
    }
}

TEST_F(RackViewTest, HeaderShowsCountsAndThePill) {
    settings->setRackMaxHangers(12);
    auto view = makeView();
    RackHeader* header = view->header();
    GrabAllPill* pill = header->pill();
    EXPECT_EQ(header->countsLabel()->text(), "0/12 hung");
    EXPECT_FALSE(pill->isVisibleTo(view.get()));
    EXPECT_FALSE(header->countdownBadge()->isVisibleTo(view.get()));

    hangNamed(*rack, "A");
    // The pill needs two items or a selection. With A alone it stays hidden until A is selected.
    EXPECT_FALSE(pill->isVisibleTo(view.get())); // one item and no selection
    rack->toggleSelection(itemNamed(*rack, "A").id);
    EXPECT_TRUE(pill->isVisibleTo(view.get()));
    rack->clearSelection();

    hangNamed(*rack, "B");
    EXPECT_EQ(header->countsLabel()->text(), "2/12 hung");
    EXPECT_TRUE(pill->isVisibleTo(view.get()));
    EXPECT_EQ(pill->text(), "Grab All");
    EXPECT_EQ(pill->toolTip(), "Drag to grab all 2 screenshots, or click to select all");
    // The same button works both ways: with nothing selected a click selects all, with a selection
    // it clears it. Caption and tooltip change along with it.
    pill->click();
    EXPECT_EQ(rack->selectedIDs().size(), 2);
    EXPECT_EQ(pill->text(), "2 selected");
    EXPECT_EQ(pill->toolTip(), "Drag pill to move 2 items, or click to clear selection");
    pill->click();
    EXPECT_TRUE(rack->selectedIDs().isEmpty());

    view->setAutoHideSecondsLeft(6);
    EXPECT_TRUE(header->countdownBadge()->isVisibleTo(view.get()));
    EXPECT_EQ(header->countdownBadge()->text(), "6s");
    // With every part shown, "10/20 hung" and all, the header still fits the card's width: the
    // pill's caption gives way, never the title or the counts.
    settings->setRackMaxHangers(20);
    for (const char* name : {"C", "D", "E", "F", "G", "H", "I", "J"})
        hangNamed(*rack, name);
    EXPECT_EQ(header->countsLabel()->text(), "10/20 hung");
    // The limit is the 350 px that makeView() gives the view. A larger minimum would force the
    // card wider or cut parts off.
    EXPECT_LE(header->minimumSizeHint().width(), view->width());
}

TEST_F(RackViewTest, ButtonBarFollowsTheHoveredItem) {
    hangNamed(*rack, "AB");
    rack->addCopiedText(QStringLiteral("some words"));
    settle();
    auto view = makeView();
    HangerRow* row = view->box()->row();
    ActiveItemButtonBar* bar = row->buttonBar();
    EXPECT_FALSE(bar->isVisibleTo(view.get()));

    // A copy taken now: its ids are still used below after A has been removed from the rack. The
    // copied text was added last and stands first.
    const QList<RackPhotoItem> items = rack->items(); // text, A, B
    rack->setHoveredItemID(items[0].id);
    ASSERT_TRUE(bar->isVisibleTo(view.get()));
    EXPECT_FALSE(bar->markupButton()->isVisibleTo(bar)); // a text clip is never marked up
    EXPECT_TRUE(bar->pinButton()->isVisibleTo(bar));
    EXPECT_TRUE(bar->basketButton()->isVisibleTo(bar));
    EXPECT_EQ(bar->pos(), (row->origin() + QPointF(-6, 12)).toPoint());

    rack->setHoveredItemID(items[1].id);
    EXPECT_TRUE(bar->markupButton()->isVisibleTo(bar));
    // A's hanger is 40 to the right of the text's, so the bar starts 20 left of it (20 - 40),
    // against 6 left for the text. A's bar has one button more.
    EXPECT_EQ(bar->pos(), (row->origin() + QPointF(20, 12)).toPoint());
    bar->markupButton()->click();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0], qMakePair(QStringLiteral("A"), true));
    bar->pinButton()->click();
    EXPECT_TRUE(itemNamed(*rack, "A").isPinned);
    bar->basketButton()->click();
    // Down from three, although A was pinned just before: the pin does not keep the item's own
    // basket button from removing it.
    EXPECT_EQ(names(*rack).size(), 2);

    // No bar while an item is dragged out.
    rack->setHoveredItemID(items[2].id);
    row->beginDrag(items[2].id);
    // B is still the hovered item; the running drag alone hides the bar.
    EXPECT_FALSE(bar->isVisibleTo(view.get()));
    dragOut.end(false, 0);
}

TEST_F(RackViewTest, TapCopiesAndModifiedTapSelects) {
    hangNamed(*rack, "AB");
    auto view = makeView();
    HangerRow* row = view->box()->row();
    const qint64 before = pasteboard.changeCount();
    row->tap(itemNamed(*rack, "A").id, Qt::NoModifier);
    settle();
    EXPECT_EQ(pasteboard.changeCount(), before + 1);
    // The rack has noted the change count its own copy produced.
    EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
        row->tap(itemNamed(*rack, "B").id, modifier);
        EXPECT_EQ(pasteboard.changeCount(), before + 1); // no copy
    }
    EXPECT_TRUE(rack->selectedIDs().isEmpty()); // toggled twice

    // From the keyboard: Right picks the first item, Return copies it.
    row->setFocus();
    // With no item hovered, Right starts at the first one; the next press moves on from there. The
    // keyboard shares the hovered id with the pointer.
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(rack->hoveredItemID(), itemNamed(*rack, "A").id);
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(rack->hoveredItemID(), itemNamed(*rack, "B").id);
    QTest::keyClick(row, Qt::Key_Return);
    settle();
    // One copy from the tap on A and one from Return on B.
    EXPECT_EQ(pasteboard.changeCount(), before + 2);
}

TEST_F(RackViewTest, TheClickedItemTurnsAwayOnceThePointerLeaves) {
    hangNamed(*rack, "AB");
    auto view = makeView();
    // Hover and focus need a real window, so unlike in the other tests the view is shown and
    // activated, and the pointer moves wait until it is exposed.
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    HangerRow* row = view->box()->row();
    const QUuid a = itemNamed(*rack, "A").id;
    const QPoint onA = row->hanger(a)->frame().center().toPoint();
    QTest::mouseMove(row, onA);
    ASSERT_EQ(rack->hoveredItemID(), a);
    // The click copies it and gives the row the focus; leaving still turns it away.
    QTest::mouseClick(row, Qt::LeftButton, {}, onA);
    // The top right corner of the row, away from both hangers at its left. The turn away may take
    // a moment, hence the wait.
    QTest::mouseMove(row, QPoint(row->width() - 2, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rack->hoveredItemID().isNull(); }, 2000));

    // An item the keyboard chose stays while the row keeps the focus.
    QTest::mouseMove(row, onA);
    ASSERT_EQ(rack->hoveredItemID(), a);
    row->setFocus();
    // A is hovered by the pointer already; Home picks the first item, A again, and so makes it the
    // keyboard's choice. Focus alone would not hold it, as the click above gave the row focus too.
    QTest::keyClick(row, Qt::Key_Home);
    QTest::mouseMove(row, QPoint(row->width() - 2, 2));
    // Time for a turn away to happen if one were coming; checking at once would prove nothing.
    QTest::qWait(300);
    EXPECT_EQ(rack->hoveredItemID(), a);
}

TEST_F(RackViewTest, ContextMenuOffersTheItemsCommands) {
    hangNamed(*rack, "A");
    auto view = makeView();
    HangerRow* row = view->box()->row();
    // The caller owns the menu that buildContextMenu() returns. This item has no file and is alone
    // in the rack, so the entries for file paths and for selecting all are absent.
    std::unique_ptr<QMenu> menu(row->buildContextMenu(itemNamed(*rack, "A").id));
    EXPECT_EQ(menuTitles(menu.get()),
              QStringList({"Quick Markup / Crop (E)", "Preview (Space)", "Copy Image", "OCR Text to Clipboard",
                           "Share / AirDrop\u2026", "Pin to Rack", "Select for Bundle Drag", "Move to Basket"}));
    // Every command shows a symbol that draws something: an icon is never null, even an empty one.
    const auto inked = [](const QIcon& icon) {
        // Draws the icon at 16 px and counts the pixels that are more than half opaque; eight or
        // more pass as a visible symbol.
        const QImage image = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        return opaque;
    };
    for (const QAction* action : menu->actions())
        EXPECT_TRUE(action->isSeparator() || inked(action->icon()) >= 8) << action->text().toStdString();

    const QString file = writePng(folders.home() + "/Pictures/shot.png");
    rack->addDroppedItem(QUrl::fromLocalFile(file));
    settle();
    const RackPhotoItem shot = itemNamed(*rack, "shot.png");
    menu.reset(row->buildContextMenu(shot.id));
    EXPECT_TRUE(menuTitles(menu.get()).contains("Copy File Path"));
    EXPECT_TRUE(menuTitles(menu.get()).contains("Select All (2)"));
    for (QAction* action : menu->actions()) {
        if (action->text() == "Show in Finder")
            action->trigger();
    }
    EXPECT_EQ(revealed, QStringList{file});
    // Shared as a mail carrying the item's own file.
    auto share = [&](const RackPhotoItem& item) {
        std::unique_ptr<QMenu> itemMenu(row->buildContextMenu(item.id));
        for (QAction* action : itemMenu->actions()) {
            if (action->text() == "Share / AirDrop\u2026")
                action->trigger();
        }
    };
    share(shot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shared.isEmpty(); }, 10000));
    EXPECT_EQ(shared, QStringList{file});
    // A text square as the whole square, not what the cloth shows.
    rack->addCopiedText(QStringLiteral("shared words"));
    share(rack->items().front());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared.size() == 2; }, 10000));
    EXPECT_EQ(QImage(shared[1]).size(), QSize(TextSquare::kFullSide, TextSquare::kFullSide));
    // A file that is gone is said so, and nothing is shared.
    QFile::remove(file);
    // Earlier messages are dropped so that the one compared below can come from this share alone.
    notifier.posted.clear();
    share(shot);
    EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{{"Share Failed", "shot.png is no longer on disk."}}));
    EXPECT_EQ(shared.size(), 2);
    rack->removePhotos({rack->items().front()});
    rack->selectAll();
    menu.reset(row->buildContextMenu(shot.id));
    EXPECT_TRUE(menuTitles(menu.get()).contains("Clear Selection"));
    EXPECT_TRUE(menuTitles(menu.get()).contains("Deselect"));
}

TEST_F(RackViewTest, DropsHangFilesOrImageData) {
    auto view = makeView();
    const QString first = writePng(folders.home() + "/Desktop/one.png");
    const QString second = writePng(folders.home() + "/Desktop/two.png");

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    EXPECT_TRUE(RackDropState::accepts(*rack, files));
    EXPECT_TRUE(RackDropState::performDrop(*rack, files, false));
    settle();
    EXPECT_EQ(rack->items().size(), 2);

    // A URL of a file that is not there falls through to the image data.
    QMimeData stale;
    stale.setUrls({QUrl::fromLocalFile(folders.home() + "/gone.png")});
    stale.setImageData(solidImage(20, 10));
    EXPECT_TRUE(RackDropState::performDrop(*rack, stale, false));
    settle();
    // New items go to the front, so first() is the one just dropped. It came from image data and
    // has no file behind it.
    EXPECT_EQ(rack->items().first().name, "Dropped Image");
    EXPECT_FALSE(rack->items().first().hasFile());

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(RackDropState::accepts(*rack, text));
    EXPECT_FALSE(RackDropState::performDrop(*rack, text, false));

    // Nothing is taken while an item is being dragged out.
    EXPECT_FALSE(RackDropState::performDrop(*rack, files, true));
    settle();
    // Two files and one image; the refused drops added nothing.
    EXPECT_EQ(rack->items().size(), 3);

    // The box highlights for a drag over the popover too, and shows its prompt unless dragging out.
    RackBox* box = view->box();
    EXPECT_FALSE(box->isHighlighted());
    rack->setExternalDropTargeted(true);
    EXPECT_TRUE(box->isHighlighted());
    rack->setExternalDropTargeted(false);
}

// A source told that its drop was a move may delete the original, so the box answers with a copy
// whatever action was proposed. If the source does not allow a copy, the drop is refused.
TEST_F(RackViewTest, TheBoxAnswersEveryDropAsACopy) {
    auto view = makeView();
    QMimeData data;
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Both the name of the next file, 0.png to 2.png, and the number of items expected in the
    // rack.
    int hung = 0;
    for (const Qt::DropAction proposed : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        const QString file = writePng(folders.home() + QStringLiteral("/Desktop/%1.png").arg(hung));
        data.setUrls({QUrl::fromLocalFile(file)});
        const DropAnswers answers = dropAnswers(view->box(), data, all, proposed);
        EXPECT_EQ(answers.enter, Qt::CopyAction) << proposed;
        EXPECT_EQ(answers.move, Qt::CopyAction) << proposed;
        EXPECT_EQ(answers.drop, Qt::CopyAction) << proposed;
        settle();
        EXPECT_EQ(rack->items().size(), ++hung) << proposed;
    }
    // The data still holds the last file, which was accepted a moment ago; what differs is that
    // copying is not among the allowed actions.
    const DropAnswers moveOnly = dropAnswers(view->box(), data, Qt::MoveAction, Qt::MoveAction);
    EXPECT_EQ(moveOnly.enter, Qt::IgnoreAction);
    EXPECT_EQ(moveOnly.drop, Qt::IgnoreAction);
    settle();
    EXPECT_EQ(rack->items().size(), hung);
}

TEST_F(RackViewTest, BasketFlightMovesSidewaysThenDrops) {
    struct Case {
        double progress;
        QPointF offset;
    };
    // The flight has a target of 100 across and 40 down. The numbers fit a sideways leg up to 0.8
    // and a fall after it that grows with the square: 0.9 is half way through the fall, and 0.5 *
    // 0.5 * 40 = 10. Progress past 1 stays at the target.
    for (const Case& c : {Case{0, {0, 0}}, Case{0.4, {50, 0}}, Case{0.9, {100, 10}}, Case{1, {100, 40}},
                          Case{1.5, {100, 40}}}) {
        const QPointF at = BasketFlightEffect{BasketFlight{c.progress, 100, 40}}.translation();
        EXPECT_NEAR(at.x(), c.offset.x(), 1e-9) << c.progress;
        EXPECT_NEAR(at.y(), c.offset.y(), 1e-9) << c.progress;
    }
}

} // namespace kelvane::test
