/*
 * Checks the editing steps on loaded pages: rotate, duplicate, remove, restore, drag and add
 * blank, together with the undo and redo history they share. Pages are followed by id, because an
 * id stays with its page when the order changes. An edit that changes something adds one step and
 * empties redo, while one that changes nothing must leave both alone.
 */
#include "support/PDFEditorFixture.h"

namespace kelvane {
namespace {

using test::PDFEditorFixture;

class PDFEditorOperationsTest : public PDFEditorFixture {};

TEST_F(PDFEditorOperationsTest, UndoKeepsTheLatestFortySteps) {
    load({textPdf(QStringLiteral("one.pdf"), {QStringLiteral("1")})});
    const QUuid id = model.pages()[0].id;
    for (int i = 0; i < 41; ++i)
        model.rotatePage(id);
    // 41 * 90 is 3690, which leaves 90 after ten full turns.
    EXPECT_EQ(model.pages()[0].rotation, 41 * 90 % 360);
    EXPECT_EQ(undoDepth(), 40);
    // Undoing 40 steps takes off ten full turns and ends at 90 again. With all 41 steps kept it
    // would end at 0, with 39 at 180.
    while (model.canUndo())
        model.undo();
    // The state after the first rotation, not before it.
    EXPECT_EQ(model.pages()[0].rotation, 90);
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Undid last edit"));
    model.redo();
    EXPECT_EQ(model.pages()[0].rotation, 180);
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Redid edit"));
}

TEST_F(PDFEditorOperationsTest, ANewStepEmptiesRedo) {
    load({textPdf(QStringLiteral("ab.pdf"), {"A", "B"})});
    const QList<QUuid> page = ids();
    model.rotatePage(page[0]);
    model.undo();
    ASSERT_TRUE(model.canRedo());
    model.duplicatePage(page[1]);
    EXPECT_FALSE(model.canRedo());

    // Unknown ids and nothing to restore record nothing.
    model.undo();
    // The undo above left the duplicate on redo; this rotation replaces it, and undoing the
    // rotation leaves one step to redo. Had either call below recorded a step, redo would be
    // empty.
    model.rotatePage(page[0]);
    model.undo();
    model.togglePageIncluded(QUuid::createUuid());
    model.restoreAllPages();
    EXPECT_TRUE(model.canRedo());
}

TEST_F(PDFEditorOperationsTest, ADragIsOneStepOnlyWhenTheOrderChanged) {
    load({textPdf(QStringLiteral("abc.pdf"), {"A", "B", "C"})});
    const QList<QUuid> abc = ids();

    model.beginDrag(abc[0]);
    // The dragged page takes the place of the page it is over: A over C gives B C A, then A over B
    // gives A B C again.
    model.moveDraggedPage(abc[2]);
    EXPECT_EQ(ids(), (QList<QUuid>{abc[1], abc[2], abc[0]}));
    EXPECT_EQ(model.dropTargetPageID(), abc[2]);
    model.moveDraggedPage(abc[1]);
    EXPECT_EQ(ids(), abc);
    model.endDrag();
    // The pages moved twice but ended in their starting order, so the drag leaves no step.
    EXPECT_FALSE(model.canUndo());
    EXPECT_EQ(model.draggingPageID(), std::nullopt);
    EXPECT_EQ(model.dropTargetPageID(), std::nullopt);

    model.beginDrag(abc[0]);
    // Passes through B A C on the way to B C A; a single undo must skip that middle order.
    model.moveDraggedPage(abc[1]);
    model.moveDraggedPage(abc[2]);
    model.endDrag();
    EXPECT_EQ(ids(), (QList<QUuid>{abc[1], abc[2], abc[0]}));
    EXPECT_EQ(undoDepth(), 1);
    model.undo();
    EXPECT_EQ(ids(), abc);
}

TEST_F(PDFEditorOperationsTest, RemoveRestoreAndDuplicate) {
    load({textPdf(QStringLiteral("ab.pdf"), {"A", "B"})});
    const QList<QUuid> page = ids();

    model.togglePageIncluded(page[0]);
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Page removed — click again to restore"));
    // A removed page's copy is included, right after it.
    model.duplicatePage(page[0]);
    // The minus sign marks a removed page. The copy shows the same label and number because it
    // comes from the same source page.
    EXPECT_EQ(layout(), (QStringList{"-ab.pdf:1", "ab.pdf:1", "ab.pdf:2"}));
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Page duplicated"));

    model.togglePageIncluded(page[1]);
    model.restoreAllPages();
    EXPECT_EQ(layout(), (QStringList{"ab.pdf:1", "ab.pdf:1", "ab.pdf:2"}));
    // The copy was included all along, so it is not among the restored ids.
    EXPECT_EQ(model.recentlyRestoredIDs(), (QSet<QUuid>{page[0], page[1]}));
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("All removed pages restored"));
    // The flash ends on its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.recentlyRestoredIDs().isEmpty(); }, 3000));
}

TEST_F(PDFEditorOperationsTest, BlankPagesTakeTheSizeOfTheLastIncludedPage) {
    // With no pages loaded there is no size to take over, so the 612 by 792 default applies.
    EXPECT_EQ(model.preferredBlankPageSize(), QSizeF(612, 792));

    const QString a4 = sizedPdf(QStringLiteral("a4.pdf"), QSize(595, 842));
    const QString narrow = sizedPdf(QStringLiteral("narrow.pdf"), QSize(8, 400));
    const QString card = sizedPdf(QStringLiteral("card.pdf"), QSize(400, 300));
    const QString picture = png(QStringLiteral("p.png"));
    struct Case {
        const char* name;
        QStringList files;
        QSizeF expected;
    };
    // An image in last place gives the default, not its own size and not that of the PDF page
    // before it. A width of 8 also falls back, although the height of 400 is usable.
    const Case cases[] = {
        {"PDF page then image", {a4, picture}, QSizeF(612, 792)},
        {"image then PDF page", {picture, a4}, QSizeF(595, 842)},
        {"a box 8 points wide", {narrow}, QSizeF(612, 792)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.files);
        EXPECT_EQ(model.preferredBlankPageSize(), c.expected);
    }

    // A removed last page is passed over; a blank page passes its own size on.
    load({card, a4});
    // With the A4 page removed, the card is the last included page, so the blank becomes 400 by
    // 300.
    model.togglePageIncluded(model.pages()[1].id);
    model.addBlankPage(std::nullopt);
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Blank page added"));
    EXPECT_EQ(model.pages().last().source.kind, PDFEditorPageSource::Kind::blank);
    EXPECT_EQ(model.pages().last().source.size, QSizeF(400, 300));
    // The last page is now the blank one. Treated like an image, it would give 612 by 792 here.
    model.addBlankPage(0);
    EXPECT_EQ(model.pages()[0].source.size, QSizeF(400, 300));
    EXPECT_EQ(model.pages()[0].sourceLabel, QStringLiteral("Blank Page"));
}

} // namespace
} // namespace kelvane
