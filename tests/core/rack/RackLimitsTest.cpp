/*
 * Checks what takes items off a rack, and how items follow a file that has moved. The two rules, a
 * greatest number of items and a greatest age, are first tested as plain functions on lists built
 * from short names, then through a live rack that applies them to its items and its selection. In
 * both rules pins come first: age does not remove them, and they are counted before the others
 * when places are short.
 */
#include "RackFixture.h"

#include "core/rack/RackLimits.h"

#include <limits>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class RackLimitsTest : public RackFixture {};

// Items named by a letter: upper case is pinned.
QList<RackPhotoItem> rackOf(const QString& spec) {
    QList<RackPhotoItem> items;
    for (const QString& name : spec.split(QLatin1Char(' '))) {
        RackPhotoItem item;
        item.id = QUuid::createUuid();
        item.name = name;
        // The first letter decides: P1 and P-old are pinned, U1 and U-old are not.
        item.isPinned = name.startsWith(QLatin1Char('P'));
        items.append(item);
    }
    return items;
}

QString namesOf(const QList<RackPhotoItem>& items) {
    QStringList out;
    for (const RackPhotoItem& item : items)
        out << item.name;
    return out.join(QLatin1Char(' '));
}

// With 5 places for "U1 P1 U2 P2 U3 U4 U5", the two pins take 2 and the 3 left go to U1, U2 and
// U3; the result keeps the order of the input. Pins are cut as well once they alone exceed the
// limit, as P3 is with 2 places.
TEST_F(RackLimitsTest, TrimKeepsPinsFirstThenTheFrontMostAndNeverReorders) {
    struct Case {
        const char* rack;
        qint64 max;
        const char* expected;
    };
    const Case cases[] = {
        {"U1 P1 U2 P2 U3 U4 U5", 5, "U1 P1 U2 P2 U3"},
        {"P1 P2 U1 P3 U2", 2, "P1 P2"},
        {"U1 U2 U3", 3, "U1 U2 U3"},
        {"U1 P1 U2", 0, "P1"}, // assigned below 1: one item
        {"U1 U2", -7, "U1"},
        {"U1 U2", std::numeric_limits<qint64>::max(), "U1 U2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(trimmedToMax(rackOf(c.rack), c.max)), c.expected) << c.rack << " max " << c.max;
}

// An item exactly as old as the limit stays: at 10080 minutes, which is 7 days, U-edge is kept and
// U-old is not. The largest value must keep everything, although turning it into seconds would
// overflow, and the smallest removes even U-new, hung 30 seconds ago.
TEST_F(RackLimitsTest, RetentionBoundaries) {
    struct Case {
        qint64 minutes;
        const char* expected;
    };
    // U-old was hung 7 days and 1 minute ago, U-edge exactly 7 days ago.
    const Case cases[] = {
        {10080, "P-old U-edge U-new"},
        {10081, "P-old U-old U-edge U-new"},
        {11520, "P-old U-old U-edge U-new"},
        {1, "P-old U-new"},
        {std::numeric_limits<qint64>::max(), "P-old U-old U-edge U-new"},
        {std::numeric_limits<qint64>::min(), "P-old"},
    };
    const QDateTime now = clock.now();
    QList<RackPhotoItem> items = rackOf(QStringLiteral("P-old U-old U-edge U-new"));
    items[0].date = now.addDays(-30);
    items[1].date = now.addSecs(-(10080 + 1) * 60);
    items[2].date = now.addSecs(-10080 * 60);
    items[3].date = now.addSecs(-30);
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(withinRetention(items, c.minutes, now)), c.expected) << c.minutes;
}

TEST_F(RackLimitsTest, LimitsPassRemovesExpiredItemsAndPrunesTheSelection) {
    settings->setHangCopiedTextOnRack(true);
    settings->setRackRetentionMinutes(10080);
    auto rack = makeRack();
    for (const char* text : {"first", "second", "third"}) {
        pasteboard.copyFromElsewhere({{}, {}, QString::fromLatin1(text)});
        rack->checkClipboardForScreenshot();
        // A minute after each text gives the three items different ages: 3, 2 and 1 minutes when
        // the loop ends.
        clock.advance(60);
    }
    ASSERT_EQ(names(*rack), (QStringList{"third", "second", "first"}));
    rack->selectAll();
    // Made after the items hang, so that it counts the changes of the limit passes alone.
    QSignalSpy changes(rack.get(), &PhotoRackManager::itemsChanged);

    clock.advance(10080 * 60 - 120); // "first" is now 10081 minutes old
    // "second" is now exactly 10080 minutes old and stays, "third" is a minute younger. The id of
    // "first" has to leave the selection too, which goes from 3 to 2.
    rack->applyLimits();
    EXPECT_EQ(names(*rack), (QStringList{"third", "second"}));
    EXPECT_EQ(rack->selectedIDs().size(), 2);
    rack->applyLimits();
    EXPECT_EQ(changes.count(), 1); // a pass that removes nothing publishes nothing

    // No applyLimits() here: the rack reacts to the changed setting by itself once the main loop
    // runs.
    settings->setRackMaxHangers(1);
    settle();
    EXPECT_EQ(names(*rack), QStringList{"third"});
}

// Two items share the file a.png, and both must follow it to the new place while b.png is left
// alone.
TEST_F(RackLimitsTest, MovedFilesAreRepointedEverywhere) {
    const QString a = writePng(folders.desktop() + QStringLiteral("/a.png"));
    const QString b = writePng(folders.desktop() + QStringLiteral("/b.png"));
    QByteArray store = "[";
    for (const QString& path : {a, b, a})
        store += "{\"id\":\"" + canonicalIdString(QUuid::createUuid()).toUtf8() + "\",\"urlPath\":\"" +
                 path.toUtf8() + "\",\"name\":\"n\",\"date\":1,\"isPinned\":false},";
    // Each entry ends in a comma; the last one is overwritten to close the array.
    store[store.size() - 1] = ']';
    writeFile(storePath(), store);
    auto rack = makeRack();
    ASSERT_EQ(rack->items().size(), 3);
    const QUrl moved = QUrl::fromLocalFile(folders.pictures() + QStringLiteral("/a.png"));
    ASSERT_TRUE(QFile::rename(a, moved.toLocalFile()));
    // The old path is written with "/./" in it, so paths have to be compared in their normal form
    // and not as text.
    rack->updateItemURL(QUrl::fromLocalFile(folders.desktop() + QStringLiteral("/./a.png")), moved);
    EXPECT_EQ(rack->items()[0].url, QUrl::fromLocalFile(a)); // the change waits for the main loop
    settle();
    const auto items = rack->items();
    EXPECT_EQ(items[0].url, moved);
    EXPECT_EQ(items[2].url, moved);
    EXPECT_EQ(items[1].url, QUrl::fromLocalFile(b));
    // The revision goes up by one on an item that was repointed; the item of b.png keeps its 0.
    EXPECT_EQ(items[0].revision, 1);
    EXPECT_EQ(items[1].revision, 0);
}

} // namespace
