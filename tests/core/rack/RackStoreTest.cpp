/*
 * Checks how the rack's entries get to disk and back. Tests either drive a rack and compare the
 * bytes of its store, or write a store by hand and look at the items a rack built afterwards
 * restores. The store path and the rack folder are shared by the racks of a test, so a second rack
 * sees what the first one saved. Saves are delayed and pictures are read in the background, so
 * tests wait with waitForStore() or settle() before they look.
 */
#include "RackFixture.h"

#include "core/rack/RackStore.h"

#include <QThread>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class RackStoreTest : public RackFixture {};

TEST_F(RackStoreTest, TextFileAndAssetEntriesRoundTripInTheStoredShape) {
    // The stored date counts seconds from the start of 2001 in UTC: 9444 days of 86400 seconds,
    // plus 52348.5 for 14:32:28.5, make 816013948.5. The half second shows that fractions are
    // kept.
    clock.set(QDateTime(QDate(2026, 11, 10), QTime(14, 32, 28, 500), QTimeZone::utc()));
    settings->setHangCopiedTextOnRack(true);
    const QString shot = writePng(folders.pictures() + QStringLiteral("/shot.png"));
    QString assetId, fileId, textId;
    {
        // The rack is confined to this block, so the items of the second rack below have to come
        // from the disk.
        auto rack = makeRack();
        rack->addDroppedImage(solidImage(5, 5, Qt::blue), QStringLiteral("Dropped Image"));
        settle();
        // The name in front is changed before each of the next two additions, and each entry must
        // store the one current when it was added. The dropped image stores none.
        frontmost.name = QStringLiteral("Files");
        rack->addPhoto(QUrl::fromLocalFile(shot));
        settle();
        frontmost.name = QStringLiteral("Editor");
        pasteboard.copyFromElsewhere({{}, {}, QStringLiteral("  \"quoted\" text\n")});
        rack->checkClipboardForScreenshot();
        ASSERT_EQ(rack->items().size(), 3);
        textId = canonicalIdString(rack->items()[0].id);
        fileId = canonicalIdString(rack->items()[1].id);
        assetId = canonicalIdString(rack->items()[2].id);
        // The comparison is byte for byte, so it also fixes the order of the keys and the absence
        // of spaces. Newest entries come first, the copied text is trimmed, and a value an entry
        // lacks has its key left out instead of written as null.
        const QByteArray expected =
            "[{\"id\":\"" + textId.toUtf8() +
            "\",\"name\":\"\\\"quoted\\\" text\",\"date\":816013948.5,\"isPinned\":false,"
            "\"copiedText\":\"\\\"quoted\\\" text\",\"sourceApp\":\"Editor\"},"
            "{\"id\":\"" +
            fileId.toUtf8() + "\",\"urlPath\":\"" + shot.toUtf8() +
            "\",\"name\":\"shot.png\",\"date\":816013948.5,\"isPinned\":false,\"sourceApp\":\"Files\"},"
            "{\"id\":\"" +
            assetId.toUtf8() + "\",\"name\":\"Dropped Image\",\"date\":816013948.5,\"isPinned\":false}]";
        ASSERT_TRUE(waitForStore([&](const QByteArray& bytes) { return bytes == expected; }))
            << readFile(storePath()).toStdString();
    }
    EXPECT_EQ(textId, textId.toUpper());
    // An image without a file of its own is kept as a PNG named after the entry's id. An entry
    // with a path relies on that file, and no copy is made.
    EXPECT_TRUE(
        QFileInfo::exists(rackFolder() + QStringLiteral("/assets/") + assetId + QStringLiteral(".png")));
    EXPECT_FALSE(
        QFileInfo::exists(rackFolder() + QStringLiteral("/assets/") + fileId + QStringLiteral(".png")));

    auto restored = makeRack();
    const auto items = restored->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(canonicalIdString(items[0].id), textId);
    EXPECT_EQ(items[0].copiedText, QStringLiteral("\"quoted\" text"));
    EXPECT_FALSE(items[0].hasFile());
    EXPECT_EQ(items[1].filePath(), shot);
    EXPECT_EQ(items[1].sourceApp, QStringLiteral("Files"));
    EXPECT_FALSE(items[2].sourceApp.has_value());
    // The revision is not stored and starts again at 0. The clock has not moved since the entries
    // were added, so each restored date must equal it to the half second.
    for (const RackPhotoItem& item : items) {
        EXPECT_EQ(item.revision, 0);
        EXPECT_EQ(item.date, clock.now());
    }
    // Text squares are drawn again shortly after start.
    settle();
    EXPECT_EQ(restored->items()[0].revision, 1);
    EXPECT_EQ(restored->items()[1].revision, 0);
    EXPECT_EQ(restored->items()[2].image.size(), QSize(5, 5));
}

TEST_F(RackStoreTest, EntriesThatCannotBeRestoredAreDroppedAndPinsKept) {
    const QString kept = writePng(folders.desktop() + QStringLiteral("/kept.png"));
    // The second entry's file does not exist, and the third has neither path nor text and no asset
    // under its id, so two of the four remain. The third also has a lower-case id: that must still
    // decode, since one malformed entry would empty the whole rack.
    const QByteArray store =
        "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"urlPath\":\"" + kept.toUtf8() +
        "\",\"name\":\"kept.png\",\"date\":1,\"isPinned\":true},"
        "{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445567\",\"urlPath\":\"/nowhere/"
        "gone.png\",\"name\":\"gone\","
        "\"date\":2,\"isPinned\":false},"
        "{\"id\":\"8d1a4e0c-1b2c-4d3e-8f40-112233445568\",\"name\":\"no "
        "asset\",\"date\":3,\"isPinned\":false},"
        "{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445569\",\"urlPath\":\"" +
        kept.toUtf8() + "\",\"name\":\"t\",\"date\":4,\"isPinned\":false,\"copiedText\":\"both\"}]";
    writeFile(storePath(), store);
    auto rack = makeRack();
    const auto items = rack->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].isPinned);
    EXPECT_EQ(items[0].filePath(), kept);
    // A text entry with a path is a text square without a file.
    EXPECT_EQ(items[1].copiedText, QStringLiteral("both"));
    EXPECT_FALSE(items[1].hasFile());
}

TEST_F(RackStoreTest, AStartUpReadThatLandsAfterTheItemChangedIsDropped) {
    // A large window capture, so that its start-up read is still going when the item changes.
    QImage capture(4000, 3000, QImage::Format_ARGB32);
    capture.fill(Qt::transparent);
    // Blue fills columns 50 to 3049 of rows 100 to 1999 and leaves a transparent border. Writing
    // through QRgb pointers relies on the 32-bit format, and 50 + 3000 pixels stay within the row
    // of 4000.
    for (int y = 100; y < 2000; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(capture.scanLine(y)) + 50, 3000, qRgb(0, 0, 255));
    const QString shot = writePng(folders.pictures() + QStringLiteral("/shot.png"), capture);
    const QString other = writePng(folders.pictures() + QStringLiteral("/other.png"), solidImage(10, 10, Qt::green));
    const QUuid id = QUuid::createUuid();
    writeFile(storePath(), "[{\"id\":\"" + canonicalIdString(id).toUtf8() + "\",\"urlPath\":\"" +
                               shot.toUtf8() + "\",\"name\":\"shot.png\",\"date\":1,\"isPinned\":false}]");
    // Nothing may run the event loop between this line and the change of file, or the first read
    // could land while it is still valid.
    auto rack = makeRack();
    // The item is pointed at another file (a new revision) before the read of the first one lands.
    rack->updateItemURL(QUrl::fromLocalFile(shot), QUrl::fromLocalFile(other));
    // Sleeping blocks this thread without running its event loop, which gives the slow read time
    // to finish. Its result is then met by settle(), after the item has moved on.
    QThread::msleep(300);
    settle();

    const RackPhotoItem item = rack->items().first();
    // One change of file raises the revision from 0 to 1. The size, content box and pixels below
    // must all belong to the green picture, with nothing left over from the large one.
    EXPECT_EQ(item.revision, 1);
    EXPECT_EQ(item.pixelSize, QSize(10, 10));
    EXPECT_TRUE(item.contentRect.isNull());
    ASSERT_EQ(item.image.size(), QSize(10, 10));
    EXPECT_EQ(item.image.pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(RackStoreTest, AMalformedEntryRestoresNothingAndTheStoreIsKeptAside) {
    const QString kept = writePng(folders.desktop() + QStringLiteral("/kept.png"));
    // The second entry has no name, which makes it malformed, unlike an entry whose file is merely
    // gone. The valid, pinned first entry is not restored either: decoding is all or nothing.
    const QByteArray store =
        "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"urlPath\":\"" + kept.toUtf8() +
        "\",\"name\":\"kept.png\",\"date\":1,\"isPinned\":true},"
        "{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445567\",\"date\":2,\"isPinned\":false}]";
    writeFile(storePath(), store);
    auto rack = makeRack();
    EXPECT_TRUE(rack->items().isEmpty());

    const QStringList aside =
        QDir(rackFolder()).entryList({QStringLiteral("rack_items.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The copy must hold the original bytes, because the emptied rack then saves itself as []
    // under the usual name.
    EXPECT_EQ(readFile(rackFolder() + QLatin1Char('/') + aside[0]), store);
    EXPECT_TRUE(waitForStore([](const QByteArray& bytes) { return bytes == "[]"; }));
}

TEST_F(RackStoreTest, FlushWritesAPendingSaveAtOnceAndNothingWhenNoneIsPending) {
    auto rack = makeRack();
    // The new rack's own first save has to be over before the image is added, otherwise the flush
    // below could be writing that one.
    ASSERT_TRUE(waitForStore([](const QByteArray& bytes) { return bytes == "[]"; }));
    rack->addDroppedImage(solidImage(2, 2), QStringLiteral("Kept"));
    settle();
    ASSERT_EQ(rack->items().size(), 1);
    ASSERT_EQ(readFile(storePath()), "[]"); // still within the debounce

    rack->flushPendingSave();
    EXPECT_TRUE(readFile(storePath()).contains("\"name\":\"Kept\""));

    // The flush took the pending save: nothing is written again later, nor by a second flush.
    ASSERT_TRUE(QFile::remove(storePath()));
    rack->flushPendingSave();
    // Any late write would create the removed file again, so its absence after this wait shows
    // that no save was left scheduled.
    QTest::qWait(500);
    EXPECT_FALSE(QFileInfo::exists(storePath()));
}

TEST_F(RackStoreTest, DecodingIsStrictAboutTypes) {
    // In order: the top level is not an array, an element is not an object, the date is a string,
    // the pin is a number, the id has braces, and the text is a number. QUuid itself would parse
    // the braced id, so the decoder has to check that form separately.
    const char* bad[] = {
        "{}",
        "[1]",
        "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"name\":\"a\",\"date\":\"1\",\"isPinned\":false}"
        "]",
        "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"name\":\"a\",\"date\":1,\"isPinned\":0}]",
        "[{\"id\":\"{8D1A4E0C-1B2C-4D3E-8F40-112233445566}\",\"name\":\"a\",\"date\":1,\"isPinned\":false}]",
        "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"name\":\"a\",\"date\":1,\"isPinned\":false,"
        "\"copiedText\":5}]",
    };
    for (const char* bytes : bad)
        EXPECT_FALSE(RackStore::decode(bytes).has_value()) << bytes;
    // A null optional value counts as absent, and an unknown key is ignored.
    const auto ok =
        RackStore::decode("[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"name\":\"a\",\"date\":1,"
                          "\"isPinned\":false,\"sourceApp\":null,\"extra\":1}]");
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(ok->at(0).sourceApp.has_value());
}

// Items with the same id and revision are equal whatever their picture, path, name or date. Code
// that compares items therefore notices a new picture only if the revision was raised with it.
TEST_F(RackStoreTest, EqualityIgnoresImageFileNameAndDate) {
    RackPhotoItem a;
    a.id = QUuid::createUuid();
    RackPhotoItem b = a;
    b.image = solidImage(2, 2);
    b.url = QUrl::fromLocalFile(QStringLiteral("/x.png"));
    b.name = QStringLiteral("other");
    b.date = clock.now();
    EXPECT_EQ(a, b);
    b.revision = 1;
    EXPECT_FALSE(a == b);
}

} // namespace
