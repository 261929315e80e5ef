/*
 * Drives the rack's conversions with real files in temporary folders and checks the files written,
 * the pasteboard, the notices and the state of the hung items. Hung items go through convertItems
 * and are waited for with waitForJobs, while plain files go through convertFiles, which reports by
 * the fileConversionFinished signal and the files-changed handler. That second path also makes
 * duplicates and moves files to the trash. Every test gets its own rack and drop folder from the
 * fixture, and the refresh counter shows how often a batch announced changed files.
 */
#include "RackFixture.h"
#include "core/conversion/ImageFileCodec.h"
#include "platform/ProcessRunner.h"
#include "support/Jobs.h"
#include "support/MediaFixtures.h"

namespace kelvane {
namespace {

using test::readFile;
using test::writeFile;

class RackConversionTest : public test::RackFixture {
protected:
    std::unique_ptr<PhotoRackManager> rack = makeRack();
    QString folder = test::makeTempFolder(QStringLiteral("drop"));
    // Counts calls of the files-changed handler, which the tests expect once per batch that
    // changed something.
    int refreshes = 0;

    void SetUp() override {
        // The base fixture is set up first, before the handler is attached to the rack.
        RackFixture::SetUp();
        rack->setFilesChangedHandler([this] { ++refreshes; });
    }

    QString at(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // Converts on the worker and waits for the results on the main thread.
    void convertAndWait(const QStringList& paths, const QString& target) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        // The spy must exist before the conversion starts, or a quick finish could be missed and
        // the wait would run into its 60 seconds.
        QSignalSpy finished(rack.get(), &PhotoRackManager::fileConversionFinished);
        rack->convertFiles(urls, target);
        ASSERT_TRUE(finished.wait(60000));
    }

    QList<QUrl> urlsOf(const QStringList& names) const {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(at(name));
        return urls;
    }

    // Lists hidden entries as well, so a leftover temporary file would show up in a check for an
    // empty folder.
    QStringList entries(const QString& where) const {
        return QDir(where).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(RackConversionTest, ItemsNamedAlikeGetNumberedFilesAndPointAtThem) {
    const QString first = writePng(at("Shot.png"));
    RackPhotoItem a;
    a.id = QUuid::createUuid();
    a.name = QStringLiteral("Shot.png");
    a.url = QUrl::fromLocalFile(first);
    a.image = solidImage(8, 6);
    // The second item shares the name "Shot.png" but has its own id and its own file,
    // Shot.gif.png, and is not hung on the rack.
    RackPhotoItem b = a;
    b.id = QUuid::createUuid();
    b.url = QUrl::fromLocalFile(writePng(at("Shot.gif.png")));
    rack->addDroppedItem(a.url);
    settle();
    const QList<RackPhotoItem> hung = rack->items();
    ASSERT_EQ(hung.size(), 1);
    // From here on the test uses the hung item, because the rack finds the item to update by its
    // id and the revision is compared below.
    a = hung.first();

    rack->convertItems({a, b}, "jpeg");
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_TRUE(QFileInfo::exists(at("Shot.jpg")));
    // The output is named after the item's name, not after its file Shot.gif.png. Shot.jpg is
    // taken by the first item by then, so the second becomes Shot_1.jpg.
    EXPECT_TRUE(QFileInfo::exists(at("Shot_1.jpg")));
    EXPECT_EQ(ImageFileCodec::read(at("Shot_1.jpg")).size(), QSize(8, 6));
    EXPECT_EQ(rack->items().first().url, QUrl::fromLocalFile(at("Shot.jpg")));
    // The revision goes up by exactly one when the item moves to its new file.
    EXPECT_EQ(rack->items().first().revision, a.revision + 1);
    EXPECT_EQ(pasteboard.fileUrls(), urlsOf({"Shot.jpg", "Shot_1.jpg"}));
    // This equality is how the rack knows its own write: with the counts alike, the clipboard
    // check below hangs nothing.
    EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
    EXPECT_EQ(posted(1).last(), qMakePair(QStringLiteral("Converted to JPG ✓"),
                                          QStringLiteral("2 files saved & copied to clipboard.")));
    // The rack does not take its own write for a new copy.
    rack->checkClipboardForScreenshot();
    settle();
    EXPECT_EQ(rack->items().size(), 1);
}

TEST_F(RackConversionTest, PdfLeavesItemsAndItemsWithoutFileGoToTheDesktop) {
    rack->addDroppedImage(solidImage(20, 10), QStringLiteral("Dropped Image"));
    settle();
    const RackPhotoItem item = rack->items().first();
    ASSERT_FALSE(item.hasFile());

    rack->convertItems({item}, "pdf");
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_TRUE(QFileInfo::exists(folders.desktop() + QStringLiteral("/Dropped Image.pdf")));
    // A PDF is only written out; the item keeps its url and its revision.
    EXPECT_EQ(rack->items().first().url, item.url);
    EXPECT_EQ(rack->items().first().revision, item.revision);

    rack->convertItems({item}, "png");
    ASSERT_TRUE(test::waitForJobs());
    const QString png = folders.desktop() + QStringLiteral("/Dropped Image.png");
    EXPECT_TRUE(QFileInfo::exists(png));
    // A picture format, unlike the PDF, becomes the item's file.
    EXPECT_EQ(rack->items().first().url, QUrl::fromLocalFile(png));
    EXPECT_EQ(posted(2).last().second, QStringLiteral("1 file saved & copied to clipboard."));
}

TEST_F(RackConversionTest, AWebpMadeFromTheItemsFileKeepsShowingAndCopyingTheCutPicture) {
    if (ProcessRunner::findExecutable({QStringLiteral("cwebp")}).isEmpty() &&
        ProcessRunner::findExecutable({QStringLiteral("ffmpeg")}).isEmpty())
        GTEST_SKIP() << "neither cwebp nor ffmpeg is installed";
    rack->addDroppedItem(QUrl::fromLocalFile(writePng(at("window.png"), windowCapture())));
    settle();
    const RackPhotoItem item = rack->items().first();
    // The part of the 60 × 40 capture inside its margins, as x, y, width and height.
    const QRect box(5, 10, 45, 20);
    ASSERT_EQ(item.contentRect, box);

    // The WebP is made from the whole file, margins and all; the item still shows its window.
    rack->convertItems({item}, "webp");
    ASSERT_TRUE(test::waitForJobs());
    settle();
    const RackPhotoItem converted = rack->items().first();
    EXPECT_EQ(converted.url, QUrl::fromLocalFile(at("window.webp")));
    EXPECT_EQ(ImageFileCodec::read(at("window.webp")).size(), QSize(60, 40));
    // The file now holds the margins again, so the item has to keep the content rectangle for
    // showing and copying the same 45 × 20 cut.
    EXPECT_EQ(converted.contentRect, box);
    EXPECT_EQ(converted.pixelSize, box.size());
    EXPECT_EQ(converted.image.size(), box.size());
    EXPECT_EQ(converted.imageFitting(QSize(1000, 1000)).size(), box.size());

    rack->copyToClipboard(converted);
    settle();
    EXPECT_EQ(pasteboard.picture().size(), box.size());
    rack->convertItems({converted}, "png");
    ASSERT_TRUE(test::waitForJobs());
    // Converting back to PNG writes only the cut, unlike the WebP above. The name is numbered
    // because window.png still exists.
    EXPECT_EQ(ImageFileCodec::read(at("window_1.png")).size(), box.size());
}

TEST_F(RackConversionTest, TextItemsAloneDoNothing) {
    rack->addCopiedText(QStringLiteral("some words"));
    settle();
    // Text has no picture to convert, so neither the clipboard nor the desktop may change.
    const qint64 before = pasteboard.changeCount();
    rack->convertItems(rack->items(), "png");
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_EQ(pasteboard.changeCount(), before);
    EXPECT_TRUE(entries(folders.desktop()).isEmpty());
}

TEST_F(RackConversionTest, FileConversionNotices) {
    writePng(at("a.png"));
    writePng(at("b.png"));
    writeFile(at("broken.png"), "no picture");
    writeFile(at("c.jpg"), "skipped, never read");

    // "JPEG" is treated as JPG, so c.jpg already has the target format and is skipped. It does not
    // count as a failure: the notice says 1 item, not 1 of 2.
    convertAndWait({at("a.png"), at("c.jpg")}, "JPEG");
    EXPECT_EQ(posted(1).last(), qMakePair(QStringLiteral("Converted to JPG ✓"), QStringLiteral("1 item saved & copied.")));
    EXPECT_EQ(pasteboard.fileUrls(), urlsOf({"a.jpg"}));
    EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
    EXPECT_EQ(refreshes, 1);

    convertAndWait({at("b.png"), at("broken.png")}, "bmp");
    // Here broken.png was really tried and failed, so it counts in the total: 1 of 2.
    EXPECT_EQ(posted(2).last(),
              qMakePair(QStringLiteral("Converted to BMP"), QStringLiteral("1 of 2 items converted, saved & copied.")));

    const qint64 before = pasteboard.changeCount();
    // The notice speaks of the files dropped, skipped ones included.
    convertAndWait({at("broken.png"), at("c.jpg")}, "jpg");
    EXPECT_EQ(posted(3).last(), qMakePair(QStringLiteral("Conversion to JPG failed"),
                                          QStringLiteral("Could not convert selected files to JPG.")));
    // A batch in which nothing succeeded must leave the user's clipboard as it was.
    EXPECT_EQ(pasteboard.changeCount(), before);
    convertAndWait({at("broken.png")}, "jpg");
    EXPECT_EQ(posted(4).last().second, QStringLiteral("Could not convert selected file to JPG."));

    // Every file skipped: nothing at all.
    convertAndWait({at("c.jpg")}, "jpg");
    // The finish signal still arrives when every file is skipped, which is why the wait above
    // returns, but no fifth notice follows.
    EXPECT_EQ(posted(4).size(), 4);
    // Four batches have run and only the first two wrote a file, so the handler ran twice.
    EXPECT_EQ(refreshes, 2);

    // Why a file failed follows the counts where they alone would hide it.
    writeFile(at("big.heic"), test::recordingSize(heicBytes(halves()), QSize(20000, 20000)));
    const QString tooLarge = QStringLiteral("big.heic is too large to read whole (20000 × 20000 pixels).");
    convertAndWait({at("big.heic")}, "png");
    EXPECT_EQ(posted(5).last().second, QStringLiteral("Could not convert selected file to PNG. ") + tooLarge);
    convertAndWait({at("a.png"), at("big.heic")}, "gif");
    EXPECT_EQ(posted(6).last().second, QStringLiteral("1 of 2 items converted, saved & copied. ") + tooLarge);
}

// A copy is made at once, while a conversion dropped before it still runs.
TEST_F(RackConversionTest, DuplicateDoesNotWaitForARunningConversion) {
    const QString tools = test::makeTempFolder(QStringLiteral("tool"));
    const QString started = tools + QStringLiteral("/started");
    const QString gate = tools + QStringLiteral("/gate");
    const QString ffmpeg = writeFile(tools + QStringLiteral("/ffmpeg"),
                                     "#!/bin/sh\ntouch '" + QFile::encodeName(started) +
                                         "'\nn=0\nwhile [ ! -e '" + QFile::encodeName(gate) +
                                         "' ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\nexit 1\n");
    QFile::setPermissions(ffmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConversionTools t = ConversionTools::system();
    // Only ffmpeg is found; an empty path for any other tool means it is not installed, which
    // leads the video to the script.
    t.finder = [ffmpeg](const QString& name) { return name == QLatin1String("ffmpeg") ? ffmpeg : QString(); };
    rack->setConversionTools(t);
    writeFile(at("clip.mov"), "a video, for all the route can tell");
    writeFile(at("report.pdf"), "pdf");

    QSignalSpy finished(rack.get(), &PhotoRackManager::fileConversionFinished);
    rack->convertFiles(urlsOf({"clip.mov"}), "mp4");
    // The duplicate is asked for only once the script is known to run; otherwise it might simply
    // go first and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(started); }, 30000));
    rack->convertFiles(urlsOf({"report.pdf"}), "duplicate");
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }, 10000));
    EXPECT_EQ(readFile(at("report copy.pdf")), QByteArray("pdf"));
    // The conversion must still be busy at this point, or the copy could have waited for it
    // unnoticed.
    EXPECT_TRUE(JobRunner::shared().isBusy(PhotoRackManager::kFileConversionJob));
    writeFile(gate);
    // Opening the gate ends the script, and waiting here keeps the job from outliving the rack and
    // the folders.
    ASSERT_TRUE(finished.wait(60000));
}

TEST_F(RackConversionTest, DuplicateAndTrash) {
    writeFile(at("report.pdf"), "pdf");
    // Takes the first copy name, so the duplicate has to move on to "report copy 2.pdf" and leave
    // this file's content alone.
    writeFile(at("report copy.pdf"), "older copy");
    writeFile(at("archive.tar.gz"), "tgz");
    QDir(folder).mkpath(QStringLiteral("Photos/inner"));
    writeFile(at("Photos/inner/a.txt"), "a");
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), at("Photos/link")));

    rack->convertFiles(urlsOf({"report.pdf", "archive.tar.gz", "Photos"}), "duplicate");
    ASSERT_TRUE(test::waitForJobs());
    EXPECT_EQ(readFile(at("report copy 2.pdf")), QByteArray("pdf"));
    EXPECT_EQ(readFile(at("report copy.pdf")), QByteArray("older copy"));
    // The name is split at its last dot only, so "copy" lands between "archive.tar" and ".gz".
    EXPECT_TRUE(QFileInfo::exists(at("archive.tar copy.gz")));
    EXPECT_EQ(readFile(at("Photos copy/inner/a.txt")), QByteArray("a"));
    // A link stays a link and is never followed.
    EXPECT_TRUE(QFileInfo(at("Photos copy/link")).isSymLink());
    EXPECT_EQ(QFileInfo(at("Photos copy/link")).symLinkTarget(), QStringLiteral("/etc/hostname"));
    // Three sources in one call make one refresh, not three.
    EXPECT_EQ(refreshes, 1);

    rack->convertFiles(urlsOf({"report copy 2.pdf", "missing.txt"}), "trash");
    // No wait stands between the call and this check, so the file must be gone when convertFiles
    // returns. The missing file in the list neither stops the other one nor raises a notice.
    EXPECT_FALSE(QFileInfo::exists(at("report copy 2.pdf")));
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(posted(0).isEmpty());
}

} // namespace
} // namespace kelvane
