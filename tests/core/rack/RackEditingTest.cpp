/*
 * Tests taking photos off the rack and bringing them back, moving and pinning them, and the timing
 * and geometry of the flight into the basket. Most tests hang tiny pictures named by single
 * letters, front first, so the rack's order can be compared as one string. A removal puts a batch
 * on the undo stack, and an undo takes the newest batch and puts its items back at their old
 * places. Hanging, limits, file reads, saves and notifications finish later, so the checks that
 * depend on them come after settle(), waitForStore(), posted() or a timed wait.
 */
#include "RackFixture.h"

#include "core/rack/BasketFlight.h"

using namespace kelvane;
using namespace kelvane::test;

namespace {

class RackEditingTest : public RackFixture {};

// Eleven single removals go in from A to K, so the step for A is the one pushed out. Each item was
// at the front when removed, and undoing from K back to B rebuilds the order without A.
TEST_F(RackEditingTest, TheUndoStackKeepsTheTenNewestRemovals) {
    auto rack = makeRack();
    hangNamed(*rack, QStringLiteral("ABCDEFGHIJK"));
    for (const QChar letter : QStringLiteral("ABCDEFGHIJK"))
        rack->removePhoto(itemNamed(*rack, letter));
    EXPECT_TRUE(rack->items().isEmpty());
    EXPECT_EQ(rack->undoStack().size(), 10);
    // Two more undos than there are steps: on an empty stack an undo has to leave the rack alone.
    for (int i = 0; i < 12; ++i)
        rack->undoLastRemoval();
    EXPECT_EQ(joined(*rack), QStringLiteral("BCDEFGHIJK"));
    EXPECT_FALSE(rack->canUndo());
}

// Items return in ascending order of their old index. With B and D gone the rack is ACE; B goes in
// at 1 to give ABCE, then D at 3 gives ABCDE. The index is kept as a number, not tied to
// neighbours: after X and Y arrive, B at 1 lands between them. An index past the end means the
// end, so E, once at 4, follows AB.
TEST_F(RackEditingTest, UndoPutsItemsBackWhereTheyWere) {
    struct Case {
        const char* what;
        const char* removed;
        const char* hungMeanwhile; // arrive at the front before the undo
        qint64 maxMeanwhile;       // the rack is cut to this before the undo (0: not cut)
        const char* expected;
    };
    const Case cases[] = {
        {"indices 1 and 3", "BD", "", 0, "ABCDE"},
        {"insertions in between", "B", "XY", 0, "XBYACDE"},
        {"old index beyond the end", "E", "", 2, "ABE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rack = makeRack();
        hangNamed(*rack, QStringLiteral("ABCDE"));
        QList<RackPhotoItem> remove;
        for (const QChar letter : QString::fromLatin1(c.removed))
            remove.append(itemNamed(*rack, letter));
        rack->removePhotos(remove);
        hangNamed(*rack, QString::fromLatin1(c.hungMeanwhile));
        // The cut is deferred, so settle() must run before the limit is raised again, or nothing
        // would be cut. The limit goes back to 20 before the undo so that the returning item has
        // room. Items lost to the cut must not form an undo step of their own, or the undo would
        // bring them back in place of E.
        if (c.maxMeanwhile > 0) {
            settings->setRackMaxHangers(c.maxMeanwhile);
            settle();
            settings->setRackMaxHangers(20);
        }
        rack->undoLastRemoval();
        EXPECT_EQ(joined(*rack), QString::fromLatin1(c.expected));
    }
}

// Covers four sources: an image file, a dropped image, a dropped text file and copied text. The
// copy in `before` keeps its pictures, which gives the sizes to compare with after the undo.
TEST_F(RackEditingTest, AnUndoStepHoldsNoPixelsAndAnUndoneRemovalShowsItsPicturesAgain) {
    settings->setHangCopiedTextOnRack(true);
    auto rack = makeRack();
    rack->addPhoto(
        QUrl::fromLocalFile(writePng(folders.pictures() + QStringLiteral("/shot.png"), windowCapture())));
    rack->addDroppedImage(solidImage(30, 20, Qt::green), QStringLiteral("Dropped Image"));
    rack->addDroppedItem(QUrl::fromLocalFile(writeFile(folders.documents() + QStringLiteral("/notes.txt"))));
    settle();
    rack->addCopiedText(QStringLiteral("words"));
    // Nothing settles after the copied text is added, so it has to be on the rack with its picture
    // at once.
    ASSERT_EQ(rack->items().size(), 4);
    ASSERT_TRUE(picturesShown(*rack));
    const QList<RackPhotoItem> before = rack->items();

    rack->removePhotos(before);
    const QList<RemovedRackBatch> steps = rack->undoStack();
    ASSERT_EQ(steps.size(), 1);
    for (const RemovedRackBatch::Entry& entry : steps.first().entries)
        EXPECT_TRUE(entry.item.image.isNull()) << entry.item.name.toStdString();
    rack->undoLastRemoval();
    // Compared before settle(): the items and their order are back at once, while the pictures may
    // still be on their way.
    EXPECT_EQ(rack->items(), before);
    settle();
    ASSERT_TRUE(picturesShown(*rack));
    for (qsizetype i = 0; i < before.size(); ++i) {
        EXPECT_EQ(rack->items()[i].image.size(), before[i].image.size()) << before[i].name.toStdString();
        EXPECT_EQ(rack->items()[i].pixelSize, before[i].pixelSize);
    }
    // The shadow stays cut off: the content's box is applied to the file read again.
    EXPECT_EQ(itemNamed(*rack, QStringLiteral("shot.png")).image.size(), QSize(45, 20));
}

// The item is not on the rack when its file moves, so updateItemURL() has to reach the items held
// in undo steps too. Otherwise the undo would bring back a path where no file exists any more.
TEST_F(RackEditingTest, AnUndoneRemovalFollowsItsFileMovedMeanwhile) {
    auto rack = makeRack();
    const QString shot =
        writePng(folders.desktop() + QStringLiteral("/Screenshot 1.png"), solidImage(8, 6, Qt::blue));
    rack->addPhoto(QUrl::fromLocalFile(shot));
    settle();
    rack->removePhoto(rack->items().first());

    // A clean-up files the screenshot while it is in the basket.
    const QString filed = folders.pictures() + QStringLiteral("/Screenshots/Screenshot 1.png");
    // QFile::rename() does not create missing folders.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(filed).path()));
    ASSERT_TRUE(QFile::rename(shot, filed));
    rack->updateItemURL(QUrl::fromLocalFile(shot), QUrl::fromLocalFile(filed));
    settle();

    rack->undoLastRemoval();
    settle();
    ASSERT_EQ(rack->items().size(), 1);
    const RackPhotoItem back = rack->items().first();
    EXPECT_EQ(back.url, QUrl::fromLocalFile(filed));
    ASSERT_EQ(back.image.size(), QSize(8, 6));
    EXPECT_EQ(back.image.pixelColor(3, 3), QColor(Qt::blue));
}

TEST_F(RackEditingTest, RemovalNotifiesDropsTheSelectionAndKeepsAssets) {
    auto rack = makeRack();
    hangNamed(*rack, QStringLiteral("ABCD"));
    // The save is debounced, so this waits until the store lists four ids before looking for an
    // asset on disk.
    ASSERT_TRUE(waitForStore([](const QByteArray& bytes) { return bytes.count("\"id\"") == 4; }));
    // Built while A still hangs: itemNamed() returns an empty item, without A's id, once it is
    // gone.
    const QString assetA = rackFolder() + QStringLiteral("/assets/") +
                           canonicalIdString(itemNamed(*rack, QStringLiteral("A")).id) +
                           QStringLiteral(".png");
    ASSERT_TRUE(QFileInfo::exists(assetA));
    rack->selectAll();
    // The animation is readable only during the signal, so the slot copies it. Connecting after
    // the hanging keeps those changes out of the list.
    QList<RackAnimation> seen;
    QObject::connect(rack.get(), &PhotoRackManager::itemsChanged,
                     [&] { seen.append(*rack->currentAnimation()); });

    rack->removePhoto(itemNamed(*rack, QStringLiteral("A")));
    // No item is named Z, so itemNamed() gives an empty item that matches nothing. The message
    // must count the 2 items removed, not the 3 passed in.
    rack->removePhotos({itemNamed(*rack, QStringLiteral("B")), itemNamed(*rack, QStringLiteral("C")),
                        itemNamed(*rack, QStringLiteral("Z"))});
    rack->removePhotos({itemNamed(*rack, QStringLiteral("Z"))}); // finds nothing: no step, no message
    EXPECT_EQ(joined(*rack), QStringLiteral("D"));
    EXPECT_EQ(rack->selectedIDs(), QSet<QUuid>{itemNamed(*rack, QStringLiteral("D")).id});
    EXPECT_EQ(rack->undoStack().size(), 2);
    EXPECT_EQ(seen,
              (QList<RackAnimation>{RackAnimation::spring(0.25, 0.7), RackAnimation::spring(0.25, 0.7)}));
    EXPECT_EQ(posted(2), (QList<QPair<QString, QString>>{
                             {QStringLiteral("Dropped into Basket 🧺"),
                              QStringLiteral("A removed from clothes rack.")},
                             {QStringLiteral("Dropped 2 Items into Basket 🧺"),
                              QStringLiteral("Press Ctrl+Z or click Undo on the rack to restore.")}}));
    // The asset outlives the removal, while an undo step still refers to the item.
    EXPECT_TRUE(QFileInfo::exists(assetA));
}

// The moved item ends at the index the target had before the move. A to C: taking A out leaves
// BCD, and inserting at 2 gives BCAD. D to B: ABC with D at 1 gives ADBC. Moving an item onto
// itself, or moving an unknown id, changes nothing.
TEST_F(RackEditingTest, MovingTakesTheTargetsPlaceAndPinningMovesNothing) {
    struct Case {
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {{"A", "C", "BCAD"}, {"D", "B", "ADBC"}, {"A", "A", "ABCD"}, {"Z", "A", "ABCD"}};
    for (const Case& c : cases) {
        auto rack = makeRack();
        hangNamed(*rack, QStringLiteral("ABCD"));
        rack->moveItem(itemNamed(*rack, QString::fromLatin1(c.from)).id,
                       itemNamed(*rack, QString::fromLatin1(c.to)).id);
        EXPECT_EQ(joined(*rack), QString::fromLatin1(c.expected)) << c.from << " to " << c.to;
    }
    auto rack = makeRack();
    hangNamed(*rack, QStringLiteral("ABC"));
    std::optional<RackAnimation> animation;
    QObject::connect(rack.get(), &PhotoRackManager::itemsChanged,
                     [&] { animation = rack->currentAnimation(); });
    rack->togglePin(itemNamed(*rack, QStringLiteral("C")));
    EXPECT_EQ(joined(*rack), QStringLiteral("ABC"));
    EXPECT_TRUE(itemNamed(*rack, QStringLiteral("C")).isPinned);
    EXPECT_EQ(animation, RackAnimation::spring(0.22, 0.75));
    // Outside the signal no animation is set, so a later change cannot pick up this one by
    // mistake.
    EXPECT_FALSE(rack->currentAnimation().has_value());
}

TEST_F(RackEditingTest, FlightScheduleLaunchesFromTheBackWithShrinkingGaps) {
    struct Case {
        int count;
        double endTime;
    };
    // The end time is when the last flight lands. For two items the second starts at 0.12 and
    // flies for 0.94, so it ends at 1.06.
    for (const Case& c : {Case{1, 1.0}, Case{2, 1.06}, Case{10, 1.2565}, Case{20, 1.5835}})
        EXPECT_NEAR(basketFlightSchedule(c.count).endTime, c.endTime, 5e-4) << c.count;
    const BasketSchedule two = basketFlightSchedule(2);
    ASSERT_EQ(two.launches.size(), 2);
    EXPECT_EQ(two.launches[0].index, 1);
    EXPECT_DOUBLE_EQ(two.launches[0].delay, 0);
    EXPECT_DOUBLE_EQ(two.launches[0].duration, 1);
    EXPECT_EQ(two.launches[1].index, 0);
    EXPECT_DOUBLE_EQ(two.launches[1].delay, 0.12);
    EXPECT_DOUBLE_EQ(two.launches[1].duration, 0.94);
    const BasketSchedule twenty = basketFlightSchedule(20);
    // By the twentieth item the gap has shrunk from 0.12 to 0.04 and the flight from 1 to 0.5.
    EXPECT_NEAR(twenty.launches[19].delay - twenty.launches[18].delay, 0.04, 1e-9);
    EXPECT_DOUBLE_EQ(twenty.launches[19].duration, 0.5);

    QList<QUuid> ids;
    for (int i = 0; i < 10; ++i)
        ids.append(QUuid::createUuid());
    // Offsets run from an item's starting point to the basket's centre, here (520, 430). The first
    // item starts at (100 + 17, 50 + 60), so it travels 403 across and 320 down. Ten items are
    // spread over 268 in nine steps, which puts the last at 385 with 135 to go.
    const auto flights = basketFlights(ids, QRectF(100, 50, 300, 20), QRectF(500, 400, 40, 60));
    EXPECT_EQ(flights[ids[0]], (BasketFlight{0, 520 - 117, 430 - 110}));
    EXPECT_NEAR(flights[ids[9]].dx, 520 - (100 + 9 * (268.0 / 9) + 17), 1e-9);
    // A single item has no neighbour to be spaced from and uses the first position, even in an
    // empty rectangle: (17, 60) to (5, 5).
    const auto one = basketFlights({ids[0]}, QRectF(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(one[ids[0]], (BasketFlight{0, 5 - 17, 5 - 60}));
}

TEST_F(RackEditingTest, MoveAllFliesEverythingIntoTheBasketAsOneUndoStep) {
    auto rack = makeRack();
    hangNamed(*rack, QStringLiteral("AB"));
    rack->moveAllToBasket();
    EXPECT_TRUE(rack->isBasketFilling());
    EXPECT_EQ(rack->flights().size(), 2);
    // The last item launches at once.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rack->flights().value(itemNamed(*rack, "B").id).progress == 1; }, 500));
    // Must follow the wait directly, since A launches only 0.12 s after B.
    EXPECT_EQ(rack->flights().value(itemNamed(*rack, "A").id).progress, 0);
    rack->moveAllToBasket();               // refused while flying
    hangNamed(*rack, QStringLiteral("N")); // not part of this move
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rack->isBasketFilling(); }, 3000));
    EXPECT_EQ(joined(*rack), QStringLiteral("N"));
    EXPECT_TRUE(rack->flights().isEmpty());
    EXPECT_EQ(rack->undoStack().size(), 1);
    EXPECT_EQ(posted(1),
              (QList<QPair<QString, QString>>{
                  {QStringLiteral("Moved to Basket 🧺"),
                   QStringLiteral("2 screenshots removed from clothes rack. Press Ctrl+Z to undo.")}}));
    // N was hung in front during the flight, so A and B were at 1 and 2 when they were taken off,
    // not at 0 and 1.
    rack->undoLastRemoval(); // back at the places they had when they were removed
    EXPECT_EQ(joined(*rack), QStringLiteral("NAB"));
}

// Both items are removed by hand while they fly, so the move finds nothing left when it ends. It
// must then add neither an undo step nor a message; posted() waits a little past the second
// message so that a third would show.
TEST_F(RackEditingTest, MoveAllReportsOnlyWhatItRemoved) {
    auto rack = makeRack();
    hangNamed(*rack, QStringLiteral("AB"));
    rack->moveAllToBasket();
    rack->removePhoto(itemNamed(*rack, QStringLiteral("A")));
    rack->removePhoto(itemNamed(*rack, QStringLiteral("B")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rack->isBasketFilling(); }, 3000));
    const auto messages = posted(2);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].first, QStringLiteral("Dropped into Basket 🧺"));
    EXPECT_EQ(rack->undoStack().size(), 2);
}

} // namespace
