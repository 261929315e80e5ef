/*
 * Drives a photo rack through the ways pictures, texts and files come into it: pasteboard polls,
 * added files, drops, promised files and the scan of the Desktop when it is made. The tests share
 * the fixture's fake pasteboard, clock, settings and folders, so what a rack should find at start,
 * such as a store file or a setting, is put in place before makeRack(). Intake finishes on the
 * main loop, which is why settle() comes between an intake and the check of its items. Lists of
 * names read from the front of the rack, newest intake first.
 */
#include "RackFixture.h"
#include "support/FifoWatch.h"

#include <QFile>
#include <QMimeData>
#include <QSignalSpy>

#include <sys/stat.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class RackIntakeTest : public RackFixture {};

// Polls twice after a single copy. A case that hangs something expects one name, so the second
// poll, which meets an unchanged count, must add nothing.
TEST_F(RackIntakeTest, PollHangsEachNewCopyOnce) {
    struct Case {
        const char* what;
        PasteboardContents contents;
        bool hangText;
        // Decides on which side of makeRack() the copy is made. A rack takes the count it meets at
        // start as already seen.
        bool copiedBeforeStart; // what is on the pasteboard at start is never hung
        QStringList expected;
    };
    const QString file = writePng(folders.desktop() + QStringLiteral("/copied.png"));
    // The text "  hello \n" hangs under the name "hello", while " \n\t" has nothing left once
    // trimmed and hangs nothing. File URLs win over an image beside them, so that copy is not
    // taken for a screenshot.
    const Case cases[] = {
        {"unchanged count", {solidImage(4, 4), {}, {}}, false, true, {}},
        {"file URLs with an image", {solidImage(4, 4), {QUrl::fromLocalFile(file)}, {}}, false, false, {}},
        {"an image", {solidImage(4, 4), {}, {}}, false, false, {"Clipboard screenshot"}},
        {"text, setting off", {{}, {}, QStringLiteral("hello")}, false, false, {}},
        {"text, setting on", {{}, {}, QStringLiteral("  hello \n")}, true, false, {"hello"}},
        {"blank text", {{}, {}, QStringLiteral(" \n\t")}, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pasteboard for each case, so that neither the contents nor the count of the case
        // before is carried over.
        pasteboard = FakePasteboard();
        settings->setHangCopiedTextOnRack(c.hangText);
        if (c.copiedBeforeStart)
            pasteboard.copyFromElsewhere(c.contents);
        auto rack = makeRack();
        settle();
        // Watched from after the rack has settled, so that pops posted while it starts are not
        // counted.
        QSignalSpy pops(&AppEvents::shared(), &AppEvents::autoPopRack);
        if (!c.copiedBeforeStart)
            pasteboard.copyFromElsewhere(c.contents);
        rack->checkClipboardForScreenshot();
        rack->checkClipboardForScreenshot();
        // The count is taken over even when nothing hangs, as with text while the setting is off.
        // Otherwise each later poll would look at the same contents again.
        EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
        settle();
        EXPECT_EQ(names(*rack), c.expected);
        // One pop for each item hung: 1 for the image and the accepted text, 0 for the rest.
        EXPECT_EQ(pops.count(), c.expected.size());
    }
}

// Two separate copies of equal pictures are two items with ids of their own: equal pixels alone do
// not merge one pasteboard picture with another. Both land in front of the older dropped image.
TEST_F(RackIntakeTest, PasteboardImageHangsAtTheFrontWithItsSource) {
    auto rack = makeRack();
    rack->addDroppedImage(solidImage(3, 3), QStringLiteral("Dropped Image"));
    settle();
    // Set before the poll, because the name of the front program at that time becomes the item's
    // source.
    frontmost.name = QStringLiteral("Browser");
    pasteboard.copyFromElsewhere({solidImage(10, 10), {}, {}});
    rack->checkClipboardForScreenshot();
    pasteboard.copyFromElsewhere({solidImage(10, 10), {}, {}});
    rack->checkClipboardForScreenshot();
    settle();
    ASSERT_EQ(names(*rack), (QStringList{"Clipboard screenshot", "Clipboard screenshot", "Dropped Image"}));
    const RackPhotoItem front = rack->items()[0];
    EXPECT_EQ(front.sourceApp, QStringLiteral("Browser"));
    EXPECT_FALSE(front.hasFile());
    EXPECT_EQ(front.date, clock.now());
    EXPECT_NE(front.id, rack->items()[1].id);
}

// The store gives the rack a pinned shot.png. Adding other.png makes the order other, shot; adding
// shot.png again brings it to the front as shot, other. The item that returns has a new id and the
// present date, and of the old one it keeps the pin. Both additions post a pop, also the one that
// adds no further item.
TEST_F(RackIntakeTest, TheSameScreenshotHungTwiceMovesToTheFrontKeepingItsPin) {
    const QString shot = writePng(folders.documents() + QStringLiteral("/shot.png"));
    const QString other = writePng(folders.documents() + QStringLiteral("/other.png"));
    const QByteArray oldId = "8D1A4E0C-1B2C-4D3E-8F40-112233445566";
    // Written before makeRack(), since the rack restores its items from this file as it is made.
    writeFile(storePath(), "[{\"id\":\"" + oldId + "\",\"urlPath\":\"" + shot.toUtf8() +
                               "\",\"name\":\"shot.png\",\"date\":1,\"isPinned\":true}]");
    auto rack = makeRack();
    QSignalSpy pops(&AppEvents::shared(), &AppEvents::autoPopRack);
    rack->addPhoto(QUrl::fromLocalFile(other));
    rack->addPhoto(QUrl::fromLocalFile(shot));
    settle();
    ASSERT_EQ(names(*rack), (QStringList{"shot.png", "other.png"}));
    EXPECT_TRUE(rack->items()[0].isPinned);
    EXPECT_FALSE(rack->items()[1].isPinned);
    EXPECT_NE(canonicalIdString(rack->items()[0].id), QString::fromUtf8(oldId));
    EXPECT_EQ(rack->items()[0].date, clock.now());
    EXPECT_EQ(pops.count(), 2);
}

// A desktop's screenshot tool saves each capture and copies its picture too, in either order: the
// copy of a capture hung moments before or after is that capture, once.
TEST_F(RackIntakeTest, ACaptureAndTheDesktopsCopyOfItHangAsOneItem) {
    struct Case {
        const char* what;
        bool copyFirst;
        // Measured on the fake clock. The cases use 9 and 11 seconds to stand on either side of
        // the time in which a file and a copy can be one capture.
        double secondsBetween;
        bool changePixel;
        // A hung file takes in one copy at most. With 2 copies the first is absorbed by the file,
        // and the second hangs as a picture the user copied again.
        int copies;
        QStringList expected; // front first
    };
    const QString capture = QStringLiteral("Screenshot.png");
    const QString copied = QStringLiteral("Clipboard screenshot");
    const Case cases[] = {
        {"file, then its copy", false, 9, false, 1, {capture}},
        {"copy, then its file", true, 9, false, 1, {capture}},
        {"file, then a copy one pixel apart", false, 9, true, 1, {copied, capture}},
        {"copy one pixel apart, then the file", true, 9, true, 1, {capture, copied}},
        {"file, then its copy after ten seconds", false, 11, false, 1, {copied, capture}},
        {"copy, then its file after ten seconds", true, 11, false, 1, {capture, copied}},
        {"file, then the same picture copied twice", false, 3, false, 2, {copied, capture}},
    };
    // A window capture in its shadow; the copy comes in another pixel format.
    const QImage shot = windowCapture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(storePath()); // the rack of the case before may have saved its items
        auto rack = makeRack();
        // Counts the picture files the rack keeps for items without a file of their own. The
        // folder is shared by all cases, so a case compares with the count it began with.
        const auto assets = [this] {
            return QDir(rackFolder() + QStringLiteral("/assets")).entryList(QDir::Files).size();
        };
        const qsizetype assetsBefore = assets();
        const QString file =
            writePng(makeTempFolder(QStringLiteral("shots")) + QLatin1Char('/') + capture, shot);
        // The two pictures differ in their bytes but not in what they show, so a match has to
        // compare pixels and not raw memory.
        QImage copy = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // One changed pixel is enough to make it another picture: file and copy then hang side by
        // side, even 9 seconds apart.
        if (c.changePixel)
            copy.setPixel(20, 15, qRgb(0, 0, 254));
        // Settles before returning, so the file's picture has been read and hung before the clock
        // moves or the copy arrives.
        auto hangFile = [&] {
            rack->addPhoto(QUrl::fromLocalFile(file));
            settle();
        };
        auto copyPicture = [&] {
            for (int i = 0; i < c.copies; ++i) {
                pasteboard.copyFromElsewhere({copy, {}, {}});
                // Polled after each copy. Two copies followed by one poll would be seen as a
                // single change.
                rack->checkClipboardForScreenshot();
                settle();
            }
        };
        if (c.copyFirst) {
            copyPicture();
            // A pin given to the copy stays with the item that takes its place.
            rack->togglePin(rack->items().front());
            // The clock moves between the two intakes; without this step both would carry the same
            // time and no case could fall outside the limit.
            clock.advance(c.secondsBetween);
            hangFile();
        } else {
            hangFile();
            clock.advance(c.secondsBetween);
            copyPicture();
        }
        EXPECT_EQ(names(*rack), c.expected);
        // Looked up by name, because the capture is at the front in some cases and second in
        // others.
        const RackPhotoItem item = itemNamed(*rack, capture);
        // Whichever came first, the item that stays is the one with the file, so a copy hung
        // earlier gives way to it.
        EXPECT_EQ(item.filePath(), file);
        // The pin was given to the copy. It passes to the capture where the two became one item;
        // where both hang, as after 11 seconds, the capture stays unpinned.
        EXPECT_EQ(item.isPinned, c.copyFirst && c.expected.size() == 1);
        // A copy that never hung leaves no picture behind.
        if (!c.copyFirst) {
            // The number of new picture files equals the number of copies that hang: 0 for a copy
            // absorbed after 9 seconds, 1 for a copy after 11, and 1 for the picture copied twice.
            EXPECT_EQ(assets() - assetsBefore, c.expected.count(copied));
        }
    }
}

// The rack has one hanger and a pinned item on it. The new screenshot goes to the front and is cut
// again at once, since the pin is kept first, yet the pop is still posted for it.
TEST_F(RackIntakeTest, AutoPopIsPostedEvenWhenTheTrimCutsTheNewItem) {
    settings->setRackMaxHangers(1);
    settings->setAutoPopRackOnScreenshot(true);
    // An item with copied text and no path, so the rack can restore it without a file on disk.
    writeFile(storePath(), "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"name\":\"p\",\"date\":1,"
                           "\"isPinned\":true,\"copiedText\":\"pinned\"}]");
    auto rack = makeRack();
    settle();
    QSignalSpy pops(&AppEvents::shared(), &AppEvents::autoPopRack);
    rack->addPhoto(QUrl::fromLocalFile(writePng(folders.desktop() + QStringLiteral("/new.png"))));
    settle();
    EXPECT_EQ(names(*rack), QStringList{"p"});
    EXPECT_EQ(pops.count(), 1);

    // With the setting off the next screenshot posts nothing, so the count stays at the 1 from
    // before.
    settings->setAutoPopRackOnScreenshot(false);
    pasteboard.copyFromElsewhere({solidImage(2, 2), {}, {}});
    rack->checkClipboardForScreenshot();
    settle();
    EXPECT_EQ(pops.count(), 1);
}

// Of five ordinary files and a pipe, one new item hangs. "notes.png" has no screenshot name, the
// .gif has no accepted ending, and "screenshot d.png" is on the rack already. The older
// "Screenshot a.png" stays out although three hangers would have room for it.
TEST_F(RackIntakeTest, StartScanTakesTheNewestScreenshotsAndSkipsThoseHung) {
    settings->setRackMaxHangers(3);
    const QString desktop = folders.desktop();
    // Uses the real time, not the fake clock, because the pipe made below gets its time from the
    // system. The times given by touch() end 20 minutes after base, 40 minutes before now, so the
    // pipe is the newest entry.
    const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Sets a file's modification time to the given minutes after base. Qt changes the time through
    // an open file, hence the open() first.
    auto touch = [&](const QString& path, int minutes) {
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(base.addSecs(minutes * 60), QFileDevice::FileModificationTime);
    };
    const QString oldest = writePng(desktop + QStringLiteral("/Screenshot a.png"));
    touch(oldest, 1);
    // Covers the other accepted name, "Screen Capture", and an ending in upper case, so neither
    // check may depend on case.
    const QString middle = writePng(desktop + QStringLiteral("/Screen Capture b.JPG"));
    touch(middle, 5);
    const QString newest = writePng(desktop + QStringLiteral("/screenshot d.png"));
    touch(newest, 9);
    touch(writePng(desktop + QStringLiteral("/notes.png")), 20);
    touch(writePng(desktop + QStringLiteral("/screenshot e.gif")), 20);
    // Newest of all, and must not block the scan.
    ASSERT_EQ(::mkfifo(QFile::encodeName(desktop + QStringLiteral("/screenshot fifo.png")).constData(), 0600),
              0);
    // The screenshot folder named twice adds no second pass over the Desktop.
    screenshots.locationValue = desktop + QStringLiteral("/");
    // The stored name differs from the file name on purpose: finding "restored" in the list shows
    // that the item came from the store and was not hung anew by the scan.
    writeFile(storePath(), "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"urlPath\":\"" +
                               newest.toUtf8() + "\",\"name\":\"restored\",\"date\":1,\"isPinned\":true}]");

    auto rack = makeRack();
    // Read without settle(): the scan's items are there as soon as makeRack() returns.
    EXPECT_EQ(names(*rack), (QStringList{"restored", "Screen Capture b.JPG"}));
    const RackPhotoItem found = rack->items()[1];
    EXPECT_EQ(found.filePath(), middle);
    // A scanned item is dated by its file, here 5 minutes or 300 seconds after base, and not by
    // the time of the scan.
    EXPECT_EQ(found.date, base.addSecs(300));
    EXPECT_FALSE(found.sourceApp.has_value());
}

TEST_F(RackIntakeTest, TheOpaqueContentIsCutOutWhereverThePictureIsRead) {
    const QString path = writePng(folders.pictures() + QStringLiteral("/window.png"), windowCapture());
    // Checks the size and two opposite corners. A cut that is shifted by a pixel, or leaves some
    // of the shadow, fails on one or the other.
    auto isContent = [](const QImage& image) {
        return image.size() == QSize(45, 20) && image.pixel(0, 0) == qRgb(0, 0, 255) &&
               image.pixel(44, 19) == qRgb(0, 0, 255);
    };
    // Declared outside the block so that it outlives the first rack and can be compared with the
    // restored item.
    QString assetPath;
    {
        auto rack = makeRack();
        rack->addPhoto(QUrl::fromLocalFile(path));
        settle();
        // Copied later than a desktop copies a capture: an item of its own.
        clock.advance(PhotoRackManager::kSameCaptureSeconds + 1);
        pasteboard.copyFromElsewhere({windowCapture(), {}, {}});
        rack->checkClipboardForScreenshot();
        settle();
        ASSERT_EQ(names(*rack), (QStringList{"Clipboard screenshot", "window.png"}));
        // Both the reduced picture and the full one must be cut. The file on disk still holds the
        // window with its shadow, so its item has to be cut on reading.
        for (const RackPhotoItem& item : rack->items()) {
            SCOPED_TRACE(item.name.toStdString());
            EXPECT_EQ(item.pixelSize, QSize(45, 20));
            EXPECT_TRUE(isContent(item.image));
            EXPECT_TRUE(isContent(item.fullPicture(0).image));
        }
        // A copied picture is kept as its content alone, before it hangs.
        assetPath = rack->items()[0].assetPath;
        EXPECT_TRUE(isContent(QImage(assetPath)));
        // Writes the store before this rack goes away, since the rack made next restores from it.
        rack->flushPendingSave();
    }
    // Restored, the file's content is found again.
    auto restored = makeRack();
    settle();
    ASSERT_EQ(names(*restored), (QStringList{"Clipboard screenshot", "window.png"}));
    for (const RackPhotoItem& item : restored->items()) {
        SCOPED_TRACE(item.name.toStdString());
        EXPECT_TRUE(isContent(item.image));
        EXPECT_TRUE(isContent(item.fullPicture(0).image));
    }
    // The restored item still points to the same kept picture; no second file is made for it.
    EXPECT_EQ(restored->items()[0].assetPath, assetPath);
}

// Each dropped thing goes to the front, so the list reads backwards: the text file, dropped first,
// ends up last. In each case canAcceptPasteboard() and handlePasteboardDrop() have to give the
// same answer.
TEST_F(RackIntakeTest, DropsHangFilesImagesAndIcons) {
    auto rack = makeRack();
    const QString text = writeFile(folders.documents() + QStringLiteral("/notes.txt"), "plain words");
    const QString image = writePng(folders.documents() + QStringLiteral("/pic.png"));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(image)});
    EXPECT_TRUE(rack->canAcceptPasteboard(files));
    EXPECT_TRUE(rack->handlePasteboardDrop(files));
    QMimeData picture;
    picture.setImageData(solidImage(6, 6));
    EXPECT_TRUE(rack->canAcceptPasteboard(picture));
    EXPECT_TRUE(rack->handlePasteboardDrop(picture));
    QMimeData words;
    // Plain text is refused as a drop, although the pasteboard poll can hang text when the setting
    // is on.
    words.setText(QStringLiteral("no file here"));
    EXPECT_FALSE(rack->canAcceptPasteboard(words));
    EXPECT_FALSE(rack->handlePasteboardDrop(words));
    QMimeData stale;
    // A URL whose file does not exist counts as nothing to drop.
    stale.setUrls({QUrl::fromLocalFile(folders.documents() + QStringLiteral("/gone.png"))});
    EXPECT_FALSE(rack->canAcceptPasteboard(stale));
    EXPECT_FALSE(rack->handlePasteboardDrop(stale));
    settle();

    ASSERT_EQ(names(*rack), (QStringList{"Dropped Image", "pic.png", "notes.txt"}));
    // The text file is shown by an icon of 256 by 256, while pic.png shows its own 8 by 6 pixels.
    EXPECT_EQ(rack->items()[2].image.size(), QSize(256, 256));
    EXPECT_EQ(rack->items()[1].image.size(), QSize(8, 6));
    EXPECT_FALSE(rack->items()[0].hasFile());
    // Drops never pop the rack open, and a dropped image has no source.
    EXPECT_FALSE(rack->items()[0].sourceApp.has_value());
}

// Four intakes give three items, because the dropped file and the added file are the same path.
// The last addPhoto() therefore moves photo.heic to the front instead of hanging it twice.
TEST_F(RackIntakeTest, HeicHangsAsItsPictureFromThePasteboardDropsAndFiles) {
    auto rack = makeRack();
    const QByteArray heic = heicBytes(halves());
    const QString file = writeFile(folders.pictures() + QStringLiteral("/photo.heic"), heic);

    pasteboard.copyImageBytesFromElsewhere(heic);
    rack->checkClipboardForScreenshot();
    settle();
    QMimeData bytes;
    bytes.setData(QStringLiteral("image/heic"), heic);
    EXPECT_TRUE(rack->canAcceptPasteboard(bytes));
    EXPECT_TRUE(rack->handlePasteboardDrop(bytes));
    settle();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    // No time has passed on the clock since the copy was polled, yet the copied picture keeps its
    // own item: a dropped file does not take the place of a copy as an added one does.
    EXPECT_TRUE(rack->handlePasteboardDrop(files));
    settle();
    // Long after the copy: not the desktop's copy of this capture.
    clock.advance(PhotoRackManager::kSameCaptureSeconds + 1);
    rack->addPhoto(QUrl::fromLocalFile(file));
    settle();

    ASSERT_EQ(names(*rack), (QStringList{"photo.heic", "Dropped Image", "Clipboard screenshot"}));
    for (const RackPhotoItem& item : rack->items()) {
        SCOPED_TRACE(item.name.toStdString());
        EXPECT_FALSE(item.isFileIcon);
        EXPECT_EQ(item.pictureSize(), QSize(64, 48));
        expectHalves(item.image);
        // Read apart from the item's small image, so the decoder is checked on both paths. An
        // empty failure means that the whole picture was read.
        const WholePicture whole = rack->fullPicture(item);
        EXPECT_EQ(whole.failure, QString());
        expectHalves(whole.image);
    }
}

// Sends the same drawing through four ways in: copied bytes, dropped bytes, an added file and a
// dropped file. The references are chosen to be noticed if followed: a pipe makes its reader wait,
// /dev/zero has no end, and the last would need the network.
TEST_F(RackIntakeTest, SvgThatNamesAnythingOutsideItselfIsRefusedAndTheNextIntakeStillHangs) {
    FifoWatch fifo(makeTempFolder(QStringLiteral("svg")) + QStringLiteral("/pipe"));
    // Without the pipe, the check at the end that it was not opened would prove nothing.
    ASSERT_TRUE(fifo.made());
    auto rack = makeRack();
    // Numbers the files, so that each round has a path of its own. A repeated path would move the
    // earlier item instead of adding one.
    int n = 0;
    for (const QString& reference :
         {fifo.path(), QStringLiteral("/dev/zero"), QStringLiteral("http://127.0.0.1:9/picture.png")}) {
        SCOPED_TRACE(reference.toStdString());
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"9\" "
                               "height=\"9\"><image xlink:href=\"" +
                               reference.toUtf8() + "\" width=\"9\" height=\"9\"/></svg>";
        pasteboard.copyImageBytesFromElsewhere(svg);
        rack->checkClipboardForScreenshot();
        QMimeData dropped;
        dropped.setData(QStringLiteral("image/svg+xml"), svg);
        rack->handlePasteboardDrop(dropped);
        const QUrl file = QUrl::fromLocalFile(
            writeFile(folders.pictures() + QStringLiteral("/screenshot-%1.svg").arg(++n), svg));
        rack->addPhoto(file);
        rack->addDroppedItem(file);
    }
    // An ordinary picture after all the refused ones. It can only hang if no earlier intake is
    // still holding up the work.
    rack->addDroppedImage(solidImage(6, 4), QStringLiteral("next"));
    settle();

    // Only the dropped files hang, by their icons; no picture was read through them.
    EXPECT_EQ(names(*rack),
              (QStringList{"next", "screenshot-3.svg", "screenshot-2.svg", "screenshot-1.svg"}));
    // The three drawings have a file and must show an icon; "next" has no file and must show its
    // picture.
    for (const RackPhotoItem& item : rack->items())
        EXPECT_EQ(item.isFileIcon, item.hasFile()) << item.name.toStdString();
    EXPECT_FALSE(fifo.opened());
}

// A promise carries no file yet: the rack asks the other program to write one into a folder, and
// hangs it when the answer comes. Both drops are made before either is answered, so two requests
// are open at once.
TEST_F(RackIntakeTest, APromisedFileLandsInTheDropsFolderUnderAFreeNameAndHangs) {
    auto rack = makeRack();
    QMimeData promise;
    // The data is empty; the presence of the type is enough for the rack to accept the drag.
    promise.setData(DragOffers::promiseType(), {});
    EXPECT_TRUE(rack->canAcceptPasteboard(promise));

    // Two drops of the same name: each program writes into an empty folder of its own.
    ASSERT_TRUE(rack->handlePasteboardDrop(promise));
    ASSERT_TRUE(rack->handlePasteboardDrop(promise));
    ASSERT_EQ(dragOffers.requests.size(), 2);
    const QString drops = rack->promisedFilesFolder();
    for (const auto& request : std::as_const(dragOffers.requests)) {
        EXPECT_EQ(QFileInfo(request.folder).absolutePath(), drops);
        EXPECT_TRUE(QDir(request.folder).isEmpty());
    }
    EXPECT_NE(dragOffers.requests[0].folder, dragOffers.requests[1].folder);
    // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else, so the folder must
    // be open to its owner alone.
    EXPECT_EQ((QFileInfo(drops).permissions() & 0x0077).toInt(), 0);
    // The file is written first and then reported. Its 8 by 6 pixels, against the 4 by 4 of the
    // second, tell later which picture ended up under which name.
    dragOffers.answer(0, writePng(dragOffers.requests[0].folder + QStringLiteral("/harbour.png")));
    dragOffers.answer(1, writePng(dragOffers.requests[1].folder + QStringLiteral("/harbour.png"), solidImage(4, 4)));
    settle();

    // The second never replaces the first, and nothing else is left in the folder.
    ASSERT_EQ(names(*rack), (QStringList{"harbour_1.png", "harbour.png"}));
    EXPECT_EQ(rack->items()[1].filePath(), drops + QStringLiteral("/harbour.png"));
    EXPECT_EQ(QImage(drops + QStringLiteral("/harbour.png")).size(), QSize(8, 6));
    EXPECT_EQ(QImage(drops + QStringLiteral("/harbour_1.png")).size(), QSize(4, 4));
    // Hidden entries are listed too, so a request folder left behind under a dotted name would
    // show up here.
    EXPECT_EQ(QDir(drops).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"harbour.png", "harbour_1.png"}));
}

TEST_F(RackIntakeTest, AFailedPromiseHangsNothingAndLeavesNothing) {
    auto rack = makeRack();
    QMimeData promise;
    promise.setData(DragOffers::promiseType(), {});
    // The program wrote part of the file, then failed.
    ASSERT_TRUE(rack->handlePasteboardDrop(promise));
    ASSERT_EQ(dragOffers.requests.size(), 1);
    writeFile(dragOffers.requests[0].folder + QStringLiteral("/half.png"), "\x89PNG");
    // An empty path is the answer for a promise that failed. The half-written file must then go
    // together with its request folder.
    dragOffers.answer(0, QString());
    settle();
    EXPECT_TRUE(rack->items().isEmpty());
    EXPECT_TRUE(QDir(rack->promisedFilesFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Files on the drag come first; without a drop of another program to ask, the drop takes
    // what else it carries.
    const QString file = writePng(folders.documents() + QStringLiteral("/pic.png"));
    // Carries both a file and a promise. The file hangs and the number of requests stays at 1, so
    // the other program was not asked.
    QMimeData both;
    both.setData(DragOffers::promiseType(), {});
    both.setUrls({QUrl::fromLocalFile(file)});
    EXPECT_TRUE(rack->handlePasteboardDrop(both));
    // With no drop under way there is nobody to ask, and a drag that holds a promise and nothing
    // else is refused.
    dragOffers.dropUnderWay = false;
    EXPECT_FALSE(rack->handlePasteboardDrop(promise));
    settle();
    EXPECT_EQ(dragOffers.requests.size(), 1);
    EXPECT_EQ(names(*rack), QStringList{"pic.png"});
    EXPECT_TRUE(QDir(rack->promisedFilesFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
