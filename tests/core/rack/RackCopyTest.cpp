/*
 * Follows a picture from the rack to the places it can go: the pasteboard, an exported file, text
 * recognition, a conversion, or back into its own file with marks drawn in. Much of this runs in
 * the background, so tests start a task, let settle, waitForJobs or a condition run the event
 * loop, and then compare the pasteboard, the notices and the file. Three rules run through the
 * cases: a queued copy gives way to a newer clipboard, a read asked during a markup save sees the
 * marked picture, and a task that cannot get the whole picture writes nothing and says why.
 */
#include "RackFixture.h"
#include "core/explorer/metadata/InPlaceRewrite.h"
#include "platform/ExtendedAttributes.h"
#include "platform/ImageFiles.h"
#include "support/Jobs.h"
#include "support/MediaFixtures.h"

#include <QFile>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class RackCopyTest : public RackFixture {
protected:
    // Builds an item that is not hung on the rack. The fixed id makes export names predictable,
    // ending in "-AB12CD", and the yellow 4 × 4 image is only what the item shows, not what its
    // file holds.
    RackPhotoItem fileItem(const QString& path, const QString& name = {}) {
        RackPhotoItem item;
        item.id = QUuid::fromString(QStringLiteral("ab12cd34-0000-4000-8000-000000000000"));
        item.url = QUrl::fromLocalFile(path);
        item.image = solidImage(4, 4, Qt::yellow);
        item.name = name.isEmpty() ? QFileInfo(path).fileName() : name;
        return item;
    }

    // Saves `markup` as an item's marked picture and waits until the file is written: the reason
    // nothing was written, or an empty text.
    QString saveMarkup(PhotoRackManager& rack, const QUuid& id, const QImage& markup) {
        // Stays empty until the callback runs, which keeps "not finished" apart from the empty
        // text that means success.
        std::optional<QString> outcome;
        rack.updateImage(
            id, rack.markupRevision(id), [markup](const QImage&) { return std::optional(markup); },
            [&outcome](const QString& failure) { outcome = failure; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
        // The callback reports the written file; settling afterwards lets the rack finish its
        // remaining work before items are compared.
        settle();
        return outcome.value_or(QStringLiteral("no outcome"));
    }

    // Marks that black out the whole picture.
    static std::optional<QImage> blackened(const QImage& picture) {
        // The result keeps the picture's size, so the save treats it as marks and not as a crop.
        // RGB32 has no alpha, so the black is opaque.
        QImage marked = picture.convertToFormat(QImage::Format_RGB32);
        marked.fill(Qt::black);
        return marked;
    }

    // Hangs a file as the rack does with a dropped file and returns the hung item.
    RackPhotoItem hangFile(PhotoRackManager& rack, const QString& path) {
        rack.addDroppedItem(QUrl::fromLocalFile(path));
        settle();
        // The newest item hangs at the front.
        return rack.items().front();
    }
};

TEST_F(RackCopyTest, ExportNames) {
    const QUuid id = QUuid::fromString(QStringLiteral("ab12cd34-0000-4000-8000-000000000000"));
    struct Case {
        QString name;
        const char* ext;
        QString expected;
    };
    // The suffix is the first six digits of the id in upper case. Whatever follows the last dot
    // counts as an extension, so "Shot 12.30" loses ".30". Slashes and colons become dashes, a
    // leading dot is dropped, and a name with nothing left becomes "Screenshot".
    const Case cases[] = {
        {QStringLiteral("Photo.JPEG"), "jpg", QStringLiteral("Photo-AB12CD.jpg")},
        {QStringLiteral("a/b:c.png"), "png", QStringLiteral("a-b-c-AB12CD.png")},
        {QString(), "png", QStringLiteral("Screenshot-AB12CD.png")},
        {QStringLiteral("Shot 12.30"), "png", QStringLiteral("Shot 12-AB12CD.png")},
        {QStringLiteral(".hidden"), "png", QStringLiteral("hidden-AB12CD.png")},
        {QStringLiteral(".."), "png", QStringLiteral("Screenshot-AB12CD.png")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RackPhotoItem::exportFileName(c.name, id, QString::fromLatin1(c.ext)), c.expected)
            << c.name.toStdString();

    // The whole name fits a file name's 255 bytes, cut between letters.
    const QString longName = QString(200, QChar(0x00e9)) + QStringLiteral(".png");
    // Each é takes two bytes in UTF-8, so the 200 letters alone need 400. The ending "-AB12CD.png"
    // takes 11 of the 255, which leaves 244 bytes or 122 letters.
    const QString fitted = RackPhotoItem::exportFileName(longName, id, QStringLiteral("png"));
    EXPECT_LE(fitted.toUtf8().size(), 255);
    // A lower bound as well, so that a cut far shorter than needed would fail.
    EXPECT_GT(fitted.toUtf8().size(), 250);
    EXPECT_TRUE(fitted.endsWith(QStringLiteral("-AB12CD.png")));
    EXPECT_TRUE(fitted.startsWith(QString(120, QChar(0x00e9))));
}

TEST_F(RackCopyTest, ExportHandsOutTheOwnFileOrAFreshPrivateEncoding) {
    auto rack = makeRack();
    const QString folder = rack->exportFolder();
    const QString own = writePng(folders.pictures() + QStringLiteral("/own.png"));
    const RackPhotoItem item = fileItem(own);
    // With neither JPEG nor stripping asked for, the item's own file is handed out and no new one
    // is written.
    EXPECT_EQ(item.exportFile(false, false, folder, 200).url, QUrl::fromLocalFile(own));
    const auto stripped = item.exportFile(false, true, folder, 200).url;
    ASSERT_TRUE(stripped.has_value());
    // Stripping metadata needs a new encoding, which goes into the export folder under the export
    // name and leaves the original alone.
    EXPECT_EQ(stripped->toLocalFile(), folder + QStringLiteral("/own-AB12CD.png"));
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0); // nobody else may read or plant files there
    const auto jpeg = item.exportFile(true, false, folder, 200).url;
    ASSERT_TRUE(jpeg.has_value());
    // FF D8 are the first two bytes of a JPEG, so this checks the content and not just the name.
    EXPECT_TRUE(readFile(jpeg->toLocalFile()).startsWith("\xFF\xD8"));

    // A JPEG comes out as a fresh JPEG.
    const RackPhotoItem photo = fileItem(writePng(folders.pictures() + QStringLiteral("/Photo.JPEG")));
    // JPEG is not asked for here; the format follows the item's own file name, and ".JPEG" becomes
    // ".jpg".
    const auto fresh = photo.exportFile(false, true, folder, 200).url;
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(QFileInfo(fresh->toLocalFile()).fileName(), QStringLiteral("Photo-AB12CD.jpg"));
    EXPECT_TRUE(readFile(fresh->toLocalFile()).startsWith("\xFF\xD8"));

    // A failed write gives no location, and says so.
    const QString notAFolder = writeFile(folders.documents() + QStringLiteral("/plain file"));
    // A plain file stands where the folder should be, so nothing can be created below it, whatever
    // rights the test runs with.
    const ExportedFile unwritten = item.exportFile(false, true, notAFolder, 200);
    EXPECT_FALSE(unwritten.url.has_value());
    EXPECT_EQ(unwritten.failure, QStringLiteral("A file for own.png could not be written."));
}

TEST_F(RackCopyTest, CopiesRaiseTheChangeCountOnceAndAreNotHungAgain) {
    // With this setting on, a copied text would be hung as a new item, so the text cases below
    // also show that the rack recognises its own writes.
    settings->setHangCopiedTextOnRack(true);
    auto rack = makeRack();
    const QString shot = writePng(folders.pictures() + QStringLiteral("/shot.png"));
    const QString other = writePng(folders.pictures() + QStringLiteral("/other.png"));
    const QString text = writeFile(folders.documents() + QStringLiteral("/notes.txt"), "words");
    const RackPhotoItem file = hangFile(*rack, shot);
    rack->addCopiedText(QStringLiteral("some text"));
    // Taken from the front right after adding, so this is the text item and the picture file hangs
    // behind it.
    const RackPhotoItem square = rack->items().front();

    struct Case {
        const char* what;
        std::function<void()> copy;
        bool image;
        QList<QUrl> urls;
        std::optional<QString> text;
        QPair<QString, QString> notification;
    };
    const Case cases[] = {
        {"text item",
         [&] { rack->copyToClipboard(square); },
         false,
         {},
         QStringLiteral("some text"),
         {QStringLiteral("Copied Text 📋"), QStringLiteral("some text ready to paste!")}},
        {"file item",
         [&] { rack->copyToClipboard(file); },
         true,
         {QUrl::fromLocalFile(shot)},
         std::nullopt,
         {QStringLiteral("Copied from Rack 👔"), QStringLiteral("shot.png ready to paste!")}},
        {"one image file",
         [&] { rack->copyFilesToClipboard({QUrl::fromLocalFile(shot)}); },
         true,
         {QUrl::fromLocalFile(shot)},
         std::nullopt,
         {QStringLiteral("Copied to Clipboard 📋"), QStringLiteral("1 item ready to paste.")}},
        {"one other file",
         [&] { rack->copyFilesToClipboard({QUrl::fromLocalFile(text)}); },
         false,
         {QUrl::fromLocalFile(text)},
         std::nullopt,
         {QStringLiteral("Copied to Clipboard 📋"), QStringLiteral("1 item ready to paste.")}},
        {"two image files",
         [&] {
             // Two pictures cannot share the one picture slot of a clipboard, so only the file
             // list is written.
             rack->copyFilesToClipboard({QUrl::fromLocalFile(shot), QUrl::fromLocalFile(other)});
         },
         false,
         {QUrl::fromLocalFile(shot), QUrl::fromLocalFile(other)},
         std::nullopt,
         {QStringLiteral("Copied to Clipboard 📋"), QStringLiteral("2 items ready to paste.")}},
        {"file path",
         [&] { rack->copyFilePath(file); },
         false,
         {},
         shot,
         {QStringLiteral("Copied File Path"), shot}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Notices from the previous case are dropped, since exactly one is expected for each copy.
        notifier.posted.clear();
        const qint64 before = pasteboard.changeCount();
        c.copy();
        settle();
        EXPECT_EQ(pasteboard.changeCount(), before + 1);
        // The rack has to note the count of its own write; the clipboard check further down relies
        // on it to add nothing.
        EXPECT_EQ(rack->lastClipboardChangeCount(), before + 1);
        const PasteboardContents& written = pasteboard.contents();
        EXPECT_EQ(!written.png.isEmpty(), c.image);
        EXPECT_EQ(written.fileUrls, c.urls);
        EXPECT_EQ(written.text, c.text);
        rack->checkClipboardForScreenshot();
        // Still the two items hung at the start: neither a copied picture nor a copied text came
        // back as a new one.
        EXPECT_EQ(rack->items().size(), 2);
        EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{c.notification}));
    }

    const qint64 before = pasteboard.changeCount();
    // An empty file list and a text item without a path have nothing to copy, so the clipboard
    // must not even be cleared.
    rack->copyFilesToClipboard({});
    rack->copyFilePath(square); // no file
    EXPECT_EQ(pasteboard.changeCount(), before);
}

TEST_F(RackCopyTest, AQueuedImageCopyLandsOnlyOntoTheClipboardItWasAskedOver) {
    auto rack = makeRack();
    hangNamed(*rack, QStringLiteral("AB"));
    const RackPhotoItem a = itemNamed(*rack, QStringLiteral("A"));
    const RackPhotoItem b = itemNamed(*rack, QStringLiteral("B"));

    // Another program copies while the picture is read.
    rack->copyToClipboard(a);
    // The copy was only queued, so this lands first. When the picture is ready, the clipboard is
    // no longer the one the copy was asked over, and the rack drops its write.
    pasteboard.copyFromElsewhere({{}, {}, QStringLiteral("copied elsewhere")});
    settle();
    // So it does while a dragged file's picture is read, which is not read on the main thread, or
    // a new screenshot's.
    const QString shot = writePng(folders.pictures() + QStringLiteral("/shot.png"));
    rack->copyFilesToClipboard({QUrl::fromLocalFile(shot)});
    // Nothing is written when the call returns, which shows that the picture is read later and
    // leaves a gap for the other program's copy.
    EXPECT_TRUE(pasteboard.writes.isEmpty());
    pasteboard.copyFromElsewhere({{}, {}, QStringLiteral("copied elsewhere again")});
    settle();
    // A screenshot's copy that gives way still says it is done: its file waits for that to be filed.
    bool screenshotCopyDone = false;
    rack->copyScreenshot(QUrl::fromLocalFile(shot), readFile(shot), QImage(shot),
                         [&] { screenshotCopyDone = true; });
    pasteboard.copyFromElsewhere({{}, {}, QStringLiteral("copied elsewhere once more")});
    settle();
    // The callback must run for a dropped copy too, or whoever waits to file the screenshot would
    // wait for good.
    EXPECT_TRUE(screenshotCopyDone);
    // A text the rack puts there meanwhile is newer as well.
    rack->copyToClipboard(a);
    rack->copyPlainText(QStringLiteral("copied here"));
    settle();
    EXPECT_EQ(pasteboard.contents().text, QStringLiteral("copied here"));
    // Of the four image copies asked for so far none was written. The single recorded write is the
    // plain text, as copies from elsewhere are not recorded here.
    EXPECT_EQ(pasteboard.writes.size(), 1);

    // Of two image copies the later one lands.
    rack->copyToClipboard(a);
    rack->copyToClipboard(b);
    settle();
    // Only one write is added for two requests, so the copy of A was given up and did not land
    // before B.
    ASSERT_EQ(pasteboard.writes.size(), 2);
    EXPECT_FALSE(pasteboard.picture().isNull());
    EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
    // Copies that gave way post no notice: telling the user that a picture is ready to paste would
    // be untrue.
    EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{
                             {QStringLiteral("Copied from Rack 👔"), QStringLiteral("B ready to paste!")}}));
}

TEST_F(RackCopyTest, MarkupIsWrittenIntoRasterFilesAndNextToOthers) {
    auto rack = makeRack();
    const QImage markup = solidImage(9, 7, Qt::magenta);
    const QString jpg = writePng(folders.pictures() + QStringLiteral("/photo.jpg"));
    const QString png = writePng(folders.pictures() + QStringLiteral("/shot.PNG"));
    // A real HEIC, which the rack can read but does not write back, so the marks need a second
    // file.
    const QString heic = writeFile(folders.pictures() + QStringLiteral("/x.heic"), heicBytes(halves()));
    const QString fakeHeic = writeFile(folders.pictures() + QStringLiteral("/damaged.heic"), "heic bytes");
    // Occupies the name the HEIC's marks would take, which forces x_1.png.
    writeFile(folders.pictures() + QStringLiteral("/x.png"), "someone else's");
    const QString txt = writeFile(folders.documents() + QStringLiteral("/notes.txt"), "plain words");

    struct Case {
        const char* what;
        QString path;
        QString expectedFile; // where the item points afterwards
        const char* magic;
    };
    const Case cases[] = {
        {"jpg in place", jpg, jpg, "\xFF\xD8"},
        {"png in place", png, png, "\x89PNG"},
        {"heic: a PNG next to it, never over another file", heic, folders.pictures() + QStringLiteral("/x_1.png"),
         "\x89PNG"},
        {"not an image", txt, folders.documents() + QStringLiteral("/notes.png"), "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RackPhotoItem item = hangFile(*rack, c.path);
        std::optional<RackAnimation> animation;
        // The animation is read inside the signal, at the moment a view would ask for it; after
        // the call it might already be reset.
        const auto connection = QObject::connect(rack.get(), &PhotoRackManager::itemsChanged,
                                                 [&] { animation = rack->currentAnimation(); });
        EXPECT_EQ(saveMarkup(*rack, item.id, markup), QString());
        // The slot refers to a variable of this loop round, so it must be cut off before the
        // variable goes out of scope.
        QObject::disconnect(connection);
        const RackPhotoItem updated = rack->items().front();
        // One save is one revision, however many steps the writing takes.
        EXPECT_EQ(updated.revision, item.revision + 1);
        EXPECT_EQ(updated.image.size(), QSize(9, 7));
        EXPECT_EQ(animation, RackAnimation::spring(0.24, 0.75));
        EXPECT_EQ(updated.filePath(), c.expectedFile);
        // The first bytes tell the real format, which has to match the file the item points at.
        EXPECT_TRUE(readFile(updated.filePath()).startsWith(c.magic));
    }
    EXPECT_EQ(readFile(folders.pictures() + QStringLiteral("/x.png")), "someone else's");
    // The original HEIC is left as it was, since its marks went into the PNG.
    EXPECT_TRUE(isHeifImage(readFile(heic)));
    EXPECT_EQ(readFile(txt), "plain words");

    // An item without a file gets one.
    rack->addDroppedImage(solidImage(3, 3), QStringLiteral("Dropped Image"));
    settle();
    const RackPhotoItem loose = rack->items().front();
    // With no file of its own to write to, the item is given one in the export folder, named like
    // any export.
    EXPECT_EQ(saveMarkup(*rack, loose.id, markup), QString());
    EXPECT_EQ(
        rack->items().front().filePath(),
        rack->exportFolder() + QLatin1Char('/') +
            RackPhotoItem::exportFileName(QStringLiteral("Dropped Image"), loose.id, QStringLiteral("png")));

    // Nothing is written, and the reason given, for an item that is gone, marks that could not be
    // drawn, a file that vanished or a picture file the reader refused: the marks never land in an
    // export of what the rack shows, nor on the icon such a file hangs by.
    const QString vanished = writePng(folders.pictures() + QStringLiteral("/gone.png"));
    // Hung while the file still exists and removed only afterwards, so the item shows a picture
    // that is no longer on disk.
    const RackPhotoItem gone = hangFile(*rack, vanished);
    QFile::remove(vanished);
    const RackPhotoItem refused = hangFile(*rack, fakeHeic);
    // Items and export folder are noted before the four refused saves, so that any change to an
    // item or any stray file shows up below.
    const auto before = rack->items();
    const QStringList exports = QDir(rack->exportFolder()).entryList(QDir::Files);
    EXPECT_EQ(saveMarkup(*rack, QUuid::createUuid(), markup), QStringLiteral("The screenshot is no longer on the rack."));
    // A null image stands for marks that could not be drawn.
    EXPECT_EQ(saveMarkup(*rack, loose.id, QImage()), QStringLiteral("The marks could not be drawn into Dropped Image."));
    EXPECT_EQ(saveMarkup(*rack, gone.id, markup), QStringLiteral("gone.png is no longer on disk."));
    EXPECT_EQ(saveMarkup(*rack, refused.id, markup), QStringLiteral("damaged.heic could not be read."));
    EXPECT_EQ(readFile(fakeHeic), "heic bytes");
    EXPECT_EQ(rack->items(), before);
    EXPECT_EQ(QDir(rack->exportFolder()).entryList(QDir::Files), exports);
    // The save must not bring a vanished file back by writing to its old path.
    EXPECT_FALSE(QFileInfo::exists(vanished));
}

TEST_F(RackCopyTest, MarkupKeepsEveryPixelTheFileHeld) {
    // A window capture: its content inside transparent margins with a faint shadow.
    QImage capture(60, 40, QImage::Format_ARGB32);
    // Alpha 5 is faint but not zero, so the margin holds data that a save could lose.
    capture.fill(QColor(0, 0, 0, 5));
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 50; ++x)
            capture.setPixel(x, y, qRgb(255, 255, 255));
    const QString path = writePng(folders.pictures() + QStringLiteral("/window.png"), capture);
    auto rack = makeRack();
    const RackPhotoItem item = hangFile(*rack, path);
    // The white block covers x from 10 to 49 and y from 10 to 29, so the rack shows 40 × 20 of the
    // 60 × 40 file.
    ASSERT_EQ(item.pixelSize, QSize(40, 20));

    // Marks without a crop land in the content; the shadow around it stays.
    EXPECT_EQ(saveMarkup(*rack, item.id, solidImage(40, 20, Qt::blue)), QString());
    QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(60, 40));
    // The pixel (30, 20) lies inside the content and turns blue; (2, 2) lies in the shadow and
    // must keep its alpha of 5.
    EXPECT_EQ(saved.pixel(30, 20), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(saved.pixel(2, 2)), 5);
    EXPECT_EQ(rack->items().front().pixelSize, QSize(40, 20));
    // The item still cuts its content from the file, so its first pixel is marked content and not
    // shadow.
    EXPECT_EQ(rack->items().front().fullPicture(0).image.pixel(0, 0), qRgb(0, 0, 255));

    // A crop is what the user asked for: the file is the cut.
    EXPECT_EQ(saveMarkup(*rack, item.id, solidImage(10, 5, Qt::green)), QString());
    EXPECT_EQ(QImage(path).size(), QSize(10, 5));
}

TEST_F(RackCopyTest, MarkupWaitsForAnotherRewriteOfTheFileAndKeepsItsTagsAndPermissions) {
    const QString path =
        writePng(folders.pictures() + QStringLiteral("/tagged.png"), solidImage(8, 6, Qt::white));
    const ExtendedAttributeList tags{{"user.xdg.tags", "Trip,Work"}};
    // Needs a temporary folder on a file system that takes user attributes; without them there
    // would be nothing to keep.
    ASSERT_TRUE(writeExtendedAttributes(path, tags));
    // The group's read right is set on purpose: a replacement file created with default rights
    // could easily differ from it.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    auto rack = makeRack();
    const RackPhotoItem item = hangFile(*rack, path);

    std::optional<QString> outcome;
    {
        // A metadata job rewrites the photo, reached through a link: the save waits for it.
        const QString link = folders.documents() + QStringLiteral("/link.png");
        QDir().mkpath(folders.documents());
        ASSERT_TRUE(QFile::link(path, link));
        // Holds the file until the end of this block. It is taken through the link, so the two
        // writers must agree on the real file and not on the path's spelling.
        const InPlaceRewrite other(link);
        rack->updateImage(
            item.id, item.revision, [](const QImage&) { return std::optional(solidImage(8, 6, Qt::blue)); },
            [&outcome](const QString& failure) { outcome = failure; });
        // Gives a save that does not wait enough time to show itself: the outcome has to be open
        // still and the photo white.
        QTest::qWait(300);
        EXPECT_FALSE(outcome.has_value());
        EXPECT_EQ(QImage(path).pixel(0, 0), qRgb(255, 255, 255));
    }
    // Leaving the block has released the file, and only now may the save go through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
    EXPECT_EQ(*outcome, QString());
    EXPECT_EQ(QImage(path).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(readExtendedAttributes(path), tags);
    // The mask leaves only the owner, group and other bits, because Qt also reports the current
    // user's rights, which would spoil the comparison.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

TEST_F(RackCopyTest, QuittingDuringAMarkupSaveOfA48MegapixelPhotoLeavesTheMarksInTheFile) {
    const QString path = whitePhoto(QSize(8000, 6000));
    auto rack = makeRack();
    const RackPhotoItem item = hangFile(*rack, path);
    ASSERT_EQ(item.pixelSize, QSize(8000, 6000));

    std::optional<QString> outcome;
    rack->updateImage(item.id, item.revision, blackened,
                      [&outcome](const QString& failure) { outcome = failure; });
    // The program quits at once: its exit lets the save finish and takes in its result.
    rack->settleAtExit();
    EXPECT_EQ(outcome, QString());
    // The item took in the result as well; a write that reached only the disk would leave the
    // revision unchanged.
    EXPECT_EQ(rack->items().front().revision, item.revision + 1);
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(8000, 6000));
    // A bound instead of exact black leaves room for the small errors of a lossy encoding.
    EXPECT_LT(qGray(saved.pixel(4000, 3000)), 20);
}

TEST_F(RackCopyTest, ReadsAskedDuringAMarkupSaveHandOutTheMarkedPicture) {
    // A 12-megapixel photo: its save is still being written when the reads are asked.
    auto rack = makeRack();
    const RackPhotoItem item = hangFile(*rack, whitePhoto(QSize(4000, 3000)));
    // Takes the outcome by reference, so the variable passed in must live until the save has
    // reported.
    auto markup = [&rack](const RackPhotoItem& on, std::optional<QString>& outcome) {
        rack->updateImage(on.id, on.revision, blackened,
                          [&outcome](const QString& failure) { outcome = failure; });
    };
    // Checks size and centre together: a reduced copy fails on the first, the unmarked white photo
    // on the second.
    auto isMarked = [](const QImage& image) {
        return image.size() == QSize(4000, 3000) && qGray(image.pixel(2000, 1500)) < 20;
    };

    // Save to Hanger, then at once, with the item as the rack view still holds it: a drag-out with
    // Alt and Shift, a copy, text recognition and a conversion.
    std::optional<QString> saved;
    markup(item, saved);
    // All four reads pass the item as it was before the save, with its old revision and picture.
    // Each has to wait for the running save and read the file afterwards, or the unmarked photo
    // would get out.
    const QFuture<ExportedFile> exported = rack->exportFile(item, true, true);
    rack->copyToClipboard(item);
    rack->ocrTextToClipboard(item);
    rack->convertItems({item}, QStringLiteral("jpg"));
    // The marks went into photo.jpg itself, so a JPG made from it gets the next free name.
    const QString converted = folders.pictures() + QStringLiteral("/photo_1.jpg");
    // The conversion has landed once its file is on the pasteboard.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The export, the recognition and the conversion finish on their own, in no fixed
            // order, so all three are waited for together.
            return exported.isFinished() && recognizer.calls() == 1 &&
                   pasteboard.fileUrls() == QList<QUrl>{QUrl::fromLocalFile(converted)};
        },
        30000));
    settle();
    EXPECT_EQ(saved, QString());
    ASSERT_TRUE(exported.result().url);
    EXPECT_TRUE(isMarked(QImage(exported.result().url->toLocalFile())));
    // One write is the copied picture, the other the conversion's file list. The picture was asked
    // for first and is the one checked next.
    ASSERT_EQ(pasteboard.writes.size(), 2);
    EXPECT_TRUE(isMarked(QImage::fromData(pasteboard.writes.front().png)));
    EXPECT_EQ(recognizer.lastSize(), QSize(4000, 3000));
    EXPECT_LT(qGray(recognizer.lastCentre()), 20);
    EXPECT_TRUE(isMarked(QImage(converted)));
    // The conversion read the marked item: it stands for the new file from now on.
    const RackPhotoItem marked = rack->items().front();
    EXPECT_EQ(marked.filePath(), converted);
    // Two steps: the markup save raised the revision once and the move to the converted file once
    // more.
    EXPECT_EQ(marked.revision, item.revision + 2);

    // A conversion asked before a save of the item lands after the save was asked: the item keeps
    // the file its marks went into.
    rack->convertItems({marked}, QStringLiteral("jpg"));
    // Without the reset the old outcome would satisfy the wait below at once.
    saved.reset();
    markup(marked, saved);
    ASSERT_TRUE(test::waitForJobs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000));
    settle();
    EXPECT_EQ(saved, QString());
    // The converted file is still written, as a JPG of photo_1.jpg, but the item does not move to
    // it.
    EXPECT_TRUE(QFileInfo::exists(folders.pictures() + QStringLiteral("/photo_1_1.jpg")));
    EXPECT_EQ(rack->items().front().filePath(), converted);
    // Only the save counts. Had the conversion moved the item too, the revision would be two
    // higher and later marks would go into a file without the earlier ones.
    EXPECT_EQ(rack->items().front().revision, marked.revision + 1);
}

TEST_F(RackCopyTest, TasksReadTheWholePictureFromTheFileWhileTheItemKeepsWhatItShows) {
    auto rack = makeRack();
    QImage picture(3840, 2160, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // One red pixel in the last corner makes any scaling visible, even if the picture was enlarged
    // back to full size.
    picture.setPixel(3839, 2159, qRgb(255, 0, 0)); // lost in any reduced copy
    const QString path = writePng(folders.pictures() + QStringLiteral("/4k.png"), picture);
    rack->addPhoto(QUrl::fromLocalFile(path));
    settle();
    const RackPhotoItem item = rack->items().front();
    EXPECT_EQ(item.pixelSize, QSize(3840, 2160));
    // The item itself holds only a reduced picture, so what the tasks hand out below cannot come
    // from it.
    EXPECT_LE(std::max(item.image.width(), item.image.height()), rack->displaySide());
    auto isWhole = [](const QImage& image) {
        return image.size() == QSize(3840, 2160) && image.pixel(3839, 2159) == qRgb(255, 0, 0);
    };

    rack->copyToClipboard(item);
    settle();
    EXPECT_TRUE(isWhole(pasteboard.picture()));
    const auto jpeg = item.exportFile(true, false, rack->exportFolder(), 200).url;
    ASSERT_TRUE(jpeg.has_value());
    // Only the size is checked, since JPEG does not keep a single pixel's colour exactly.
    EXPECT_EQ(QImage(jpeg->toLocalFile()).size(), QSize(3840, 2160));
    rack->convertItems({item}, QStringLiteral("png"));
    ASSERT_TRUE(test::waitForJobs());
    // The source 4k.png sits in the same folder, so the converted file is numbered instead of
    // replacing it.
    EXPECT_TRUE(isWhole(QImage(folders.pictures() + QStringLiteral("/4k_1.png"))));
    rack->ocrTextToClipboard(item);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recognizer.lastSize().isValid(); }, 30000));
    EXPECT_EQ(recognizer.lastSize(), QSize(3840, 2160));
}

TEST_F(RackCopyTest, TasksWithoutTheWholePictureSayWhyAndHandOutNothing) {
    auto rack = makeRack();
    // 256 million pixels in a few kilobytes: over the bound, so the rack hangs its icon.
    QImage huge(16000, 16000, QImage::Format_Mono);
    huge.fill(0);
    const QString big = writePng(folders.pictures() + QStringLiteral("/big.png"), huge);
    // The start of a JPEG followed by filler: it looks like a picture file but cannot be decoded.
    // The length of 11 is given because the header contains zero bytes, at which a plain C string
    // would end.
    const QString damaged = writeFile(folders.pictures() + QStringLiteral("/damaged.jpg"),
                                      QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(64, 'x'));
    const QString vanished = writePng(folders.pictures() + QStringLiteral("/shot.png"), solidImage(800, 600));
    // A real HEIC whose container records 16000 × 16000 pixels: refused before it is decoded.
    const QString bigHeif = writeFile(folders.pictures() + QStringLiteral("/big.heic"),
                                      recordingSize(heicBytes(halves()), QSize(16000, 16000)));
    const QString exportFolder = rack->exportFolder();

    struct Source {
        QString path;
        // Tells whether the file was already refused when it was hung. The vanished file hung
        // normally and is lost only later.
        bool hangsAsIcon;
        QString reason;
    };
    const Source sources[] = {
        {big, true, QStringLiteral("big.png is too large to read whole (16000 × 16000 pixels).")},
        {bigHeif, true, QStringLiteral("big.heic is too large to read whole (16000 × 16000 pixels).")},
        {damaged, true, QStringLiteral("damaged.jpg could not be read.")},
        {vanished, false, QStringLiteral("shot.png is no longer on disk.")},
    };
    // Noted up front, since the recognizer must not be called for any of these sources.
    const int recognized = recognizer.calls();
    for (const Source& source : sources) {
        SCOPED_TRACE(source.path.toStdString());
        const RackPhotoItem item = hangFile(*rack, source.path);
        EXPECT_EQ(item.isFileIcon, source.hangsAsIcon);
        // Read before the vanished file is removed, so that the comparison after the tasks has the
        // original content.
        const QByteArray bytes = readFile(source.path);
        if (source.path == vanished)
            QFile::remove(vanished);
        // A plain drag and Share hand out the file itself while it is there.
        const ExportedFile plain = rack->exportFile(item, false, false).result();
        // Handing out the file as it is needs no decoding, so it works for the oversized and
        // damaged pictures and fails only when the file is gone.
        EXPECT_EQ(plain.url, source.path == vanished ? std::nullopt : std::optional(item.url));

        auto exportAs = [&](bool asJPEG, bool stripEXIF) {
            const ExportedFile file = rack->exportFile(item, asJPEG, stripEXIF).result();
            EXPECT_FALSE(file.url.has_value());
            // Posts the export's reason as a notice, so that all six tasks can be checked in the
            // same way.
            rack->reportFailure(QStringLiteral("Export Failed"), file.failure);
        };
        struct Task {
            const char* what;
            std::function<void()> run;
            QString title;
        };
        // Each task needs the whole picture and meets the same obstacle. The titles differ, while
        // the reason must be worded the same in all of them.
        const Task tasks[] = {
            {"copy", [&] { rack->copyToClipboard(item); }, QStringLiteral("Copy Failed")},
            {"recognition", [&] { rack->ocrTextToClipboard(item); }, QStringLiteral("OCR Failed")},
            {"conversion", [&] { rack->convertItems({item}, QStringLiteral("jpg")); },
             QStringLiteral("Conversion to JPG failed")},
            {"markup",
             [&] {
                 rack->reportFailure(QStringLiteral("Markup Not Saved"),
                                     saveMarkup(*rack, item.id, solidImage(9, 7, Qt::magenta)));
             },
             QStringLiteral("Markup Not Saved")},
            {"export as JPEG", [&] { exportAs(true, false); }, QStringLiteral("Export Failed")},
            {"export without metadata", [&] { exportAs(false, true); }, QStringLiteral("Export Failed")},
        };
        for (const Task& task : tasks) {
            SCOPED_TRACE(task.what);
            notifier.posted.clear();
            task.run();
            ASSERT_TRUE(test::waitForJobs());
            // Conversions are jobs and the other tasks are not, so both waits are needed before
            // the notices are read.
            settle();
            EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{{task.title, source.reason}}));
        }
        if (source.path != vanished) {
            // No failed task may touch the source file, least of all the markup save, which would
            // write into it.
            EXPECT_EQ(readFile(source.path), bytes);
        }
        EXPECT_EQ(rack->items().front().revision, item.revision);
    }
    // Still 0 after all sources and tasks: nothing was copied, not even an icon in place of a
    // picture.
    EXPECT_EQ(pasteboard.changeCount(), 0);
    EXPECT_EQ(recognizer.calls(), recognized);
    // Only the three sources that were not removed remain, so no task left a converted or marked
    // file behind.
    EXPECT_EQ(QDir(folders.pictures()).entryList(QDir::Files), (QStringList{"big.heic", "big.png", "damaged.jpg"}));
    EXPECT_TRUE(QDir(exportFolder).entryList(QDir::Files).isEmpty());

    // A file that is no picture at all still hangs by its icon, which is all there is to it.
    const QString text = writeFile(folders.documents() + QStringLiteral("/notes.txt"), "plain words");
    const RackPhotoItem note = hangFile(*rack, text);
    EXPECT_TRUE(note.isFileIcon);
    EXPECT_EQ(note.image.size(), QSize(256, 256));
    // For a file that is no picture the icon counts as the whole picture, so here it is handed out
    // and not refused.
    EXPECT_EQ(rack->fullPicture(note).image, note.image);
}

TEST_F(RackCopyTest, RecognitionResultsAreReported) {
    const QString shot = writePng(folders.pictures() + QStringLiteral("/shot.png"));
    struct Case {
        RecognizedText result;
        std::optional<QString> text;
        QPair<QString, QString> notification;
    };
    // Found lines are joined with line breaks, and the notice says "line" or "lines" by their
    // number. An empty result with an error text is a failure, while one without it only means
    // that there was nothing to read.
    const Case cases[] = {
        {{{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, {}},
         QStringLiteral("one\ntwo\nthree"),
         {QStringLiteral("Copied OCR Text 🔍"), QStringLiteral("Extracted 3 lines from shot.png.")}},
        {{{QStringLiteral("alone")}, {}},
         QStringLiteral("alone"),
         {QStringLiteral("Copied OCR Text 🔍"), QStringLiteral("Extracted 1 line from shot.png.")}},
        {{{}, {}},
         std::nullopt,
         {QStringLiteral("No Text Found"), QStringLiteral("Could not recognize readable text in shot.png.")}},
        {{{}, QStringLiteral("engine broke")},
         std::nullopt,
         {QStringLiteral("OCR Failed"), QStringLiteral("engine broke")}},
    };
    for (const Case& c : cases) {
        notifier.posted.clear();
        // A new pasteboard starts counting at 0 again, so the expected count is simply 1 with text
        // and 0 without.
        pasteboard = FakePasteboard();
        recognizer.result = c.result;
        auto rack = makeRack();
        rack->ocrTextToClipboard(fileItem(shot));
        EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{c.notification}));
        EXPECT_EQ(pasteboard.text(), c.text);
        // Without recognised text nothing is written, so what the user copied before stays.
        EXPECT_EQ(pasteboard.changeCount(), c.text ? 1 : 0);
        EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
    }
    RackPhotoItem blank = fileItem(QStringLiteral("/nowhere/shot.png"));
    // With neither a file nor an image there is nothing to read, so the request ends without a
    // notice and without calling the recognizer.
    blank.url = QUrl();
    blank.image = QImage();
    const int calls = recognizer.calls();
    notifier.posted.clear();
    makeRack()->ocrTextToClipboard(blank);
    EXPECT_TRUE(posted(0).isEmpty());
    EXPECT_EQ(recognizer.calls(), calls);
}

} // namespace
