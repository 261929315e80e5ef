/*
 * Runs metadata commands on real files and checks both the files and the status text the model
 * shows. The commands return before their work is done, so a test starts one, waits for the jobs
 * or for a certain status, and then reads the file. Sidecar marks in the tree come from another
 * queue with a wait of its own. Jobs that change file metadata take turns, and the last two tests
 * check what this means for files and status when several are started together.
 */
#include "core/explorer/metadata/TakeoutFixer.h"

#include "ExplorerFixture.h"
#include "core/batchtools/BatchDateModalState.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "MetadataFixtures.h"
#include "support/Jobs.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The timestamp is in seconds since 1970 in UTC and stands for 13 September 2020, 12:26:40.
const QByteArray kDatedSidecar = R"({"photoTakenTime": {"timestamp": "1600000000"}})";

class MetadataCommandsTest : public ExplorerFixture {
protected:
    // As with folder sizes, the queue is emptied first and the results it posted are delivered
    // after that.
    static void waitForTreeChecks() {
        takeoutMatchQueue().waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    // Keeps the event loop running, since results arrive through it, and gives false after 30
    // seconds. The prefix must not fit the text shown while the work runs: "Strip" would match
    // "Stripping" at once, so the tests wait for "Stripped".
    static bool waitForStatus(FinderExplorerViewModel& model, const QString& prefix) {
        return QTest::qWaitFor([&] { return model.statusMessage().startsWith(prefix); }, 30000);
    }
};

TEST_F(MetadataCommandsTest, TreeMarksMediaFilesThatHaveASidecar) {
    const QString f = dir("F");
    file("F/a.jpg");
    file("F/a.jpg.supplemental-me.json", kDatedSidecar); // cut short: found by listing the folder
    file("F/b.png");
    file("F/notes.txt");
    // This sidecar fits the name notes.txt, so the missing mark can only come from the kind of
    // file.
    file("F/notes.txt.json", kDatedSidecar);
    auto model = modelAt(f);
    waitForTreeChecks();

    const TreeFileNodePtr a = find(model->rootNodes(), "a.jpg");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->hasMatchedJSON());
    EXPECT_EQ(a->matchedJSONDate(), QDateTime::fromSecsSinceEpoch(1600000000, QTimeZone::utc()));
    EXPECT_FALSE(find(model->rootNodes(), "b.png")->hasMatchedJSON());
    EXPECT_FALSE(find(model->rootNodes(), "notes.txt")->hasMatchedJSON()) << "not a media file";

    // A sidecar that arrives later is seen by the next listing, not hidden by the earlier one.
    file("F/b.png.json", "{}");
    model->loadRootNodes(true);
    waitForTreeChecks();
    // Looked up again after the reload instead of relying on a node from the first listing.
    const TreeFileNodePtr b = find(model->rootNodes(), "b.png");
    EXPECT_TRUE(b->hasMatchedJSON());
    // An empty JSON object is enough for a match, but it holds no time, so there is no date.
    EXPECT_FALSE(b->matchedJSONDate().has_value());
}

TEST_F(MetadataCommandsTest, DatesFromNamesReportTheCountAndReload) {
    const QString f = dir("F");
    const QString photo = file("F/IMG_20240305_140709.jpg");
    file("F/notes.txt");
    auto model = modelAt(f);
    // Connected after the model has loaded, so the first listing is not counted as a reload.
    QSignalSpy reloads(model.get(), &FinderExplorerViewModel::rootNodesChanged);

    // Only the photo has a date in its name, so the count in the status is 1 although two files
    // are passed.
    model->syncCreationDateFromFilename({photo, f + "/notes.txt"});
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), "Updated Modification Date from filename for 1 file(s)");
    EXPECT_EQ(reloads.count(), 1);
    // The digits 20240305 and 140709 are read as local time, 5 March 2024 at 14:07:09.
    EXPECT_EQ(find(model->rootNodes(), "IMG_20240305_140709.jpg")->modificationDate(),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
}

TEST_F(MetadataCommandsTest, StripRunsInTheBackgroundAndReportsWhenDone) {
    REQUIRE_EXIFTOOL();
    const QString f = dir("F");
    const QString photo = makeJpeg(f + "/photo.jpg");
    writeTags(photo, {"-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=20", "-GPSLongitudeRef=E"});
    auto model = modelAt(f);

    model->stripGPSAndPrivacyEXIF({});
    // An empty list starts no job, so the status is unchanged.
    EXPECT_EQ(model->statusMessage(), "Ready");
    model->stripGPSAndPrivacyEXIF({photo});
    // Nothing else is queued, so the job's opening text is there as soon as the call returns.
    EXPECT_EQ(model->statusMessage(), "Stripping GPS & privacy EXIF metadata...");
    ASSERT_TRUE(waitForStatus(*model, "Stripped"));
    EXPECT_EQ(model->statusMessage(), "Stripped GPS & privacy metadata from 1 file(s)");
    EXPECT_EQ(readTag(photo, "GPSLatitude"), "");
}

TEST_F(MetadataCommandsTest, TakeoutRestoreReportsProgressAndWritesEachFileOnce) {
    REQUIRE_EXIFTOOL();
    const QString f = dir("Takeout");
    const QString a = makeJpeg(f + "/a.jpg");
    const QString aSidecar = file("Takeout/a.jpg.supplemental-metadata.json", kDatedSidecar);
    makeJpeg(f + "/album/b.jpg");
    const QString bSidecar = file("Takeout/album/b.jpg.json", kDatedSidecar);
    makeJpeg(f + "/album/c.jpg");
    auto model = modelAt(f);
    QStringList statuses;
    QObject::connect(model.get(), &FinderExplorerViewModel::statusMessageChanged,
                     [&](const QString& text) { statuses << text; });

    // The list overlaps on purpose: b.jpg is named directly and again through its folder, and a
    // sidecar is passed along with its photo. Still the total is 2, as b.jpg counts once and c.jpg
    // has no sidecar.
    model->fixGooglePhotosMetadata({a, aSidecar, f + "/album", f + "/album/b.jpg"}, true);
    ASSERT_TRUE(waitForStatus(*model, "Restored"));
    // Progress reports that come faster than the UI takes them are merged: the last one shows.
    ASSERT_GE(statuses.size(), 3);
    EXPECT_EQ(statuses.first(), "Syncing Google Photos EXIF & dates...");
    EXPECT_EQ(statuses.mid(statuses.size() - 2),
              (QStringList{"Restoring EXIF & dates (2/2)...", "Restored Google Takeout date & EXIF for 2 file(s)"}));
    EXPECT_FALSE(QFileInfo::exists(aSidecar));
    EXPECT_FALSE(QFileInfo::exists(bSidecar));
    EXPECT_EQ(QFileInfo(a).lastModified(), QDateTime::fromSecsSinceEpoch(1600000000, QTimeZone::utc()));
    // This tag holds a date without a time zone, so the expected text is the timestamp in local
    // time, while the check above compares moments.
    EXPECT_EQ(readTag(a, "DateTimeOriginal"),
              QDateTime::fromSecsSinceEpoch(1600000000).toString("yyyy:MM:dd HH:mm:ss"));
}

TEST_F(MetadataCommandsTest, AStripAndADateShiftOfTheSamePhotosStartedTogetherKeepBothChanges) {
    REQUIRE_EXIFTOOL();
    const QString f = dir("F");
    const QString original = makeJpeg(f + "/original.jpg");
    writeTags(original, {"-DateTimeOriginal=2021:05:04 10:00:00", "-GPSLatitude=10", "-GPSLatitudeRef=N",
                         "-GPSLongitude=20", "-GPSLongitudeRef=E"});
    QStringList photos;
    for (int i = 0; i < 6; ++i) {
        photos << f + QStringLiteral("/IMG_%1.jpg").arg(i);
        ASSERT_TRUE(QFile::copy(original, photos.last()));
    }
    auto model = modelAt(f);

    // Both jobs rewrite the same six photos. If they overlapped, one could write back a photo it
    // had read before the other's change and so undo that change; every photo must end up without
    // GPS and one day later.
    model->stripGPSAndPrivacyEXIF(photos);
    BatchDateModalState state(QDateTime::currentDateTime());
    state.setShiftDays(1);
    BatchDates::apply(BatchDateModalKind::Case::shift, photos, state, *model, MetadataModifier::shared());
    ASSERT_TRUE(waitForJobs());

    const QDateTime shifted(QDate(2021, 5, 5), QTime(10, 0, 0));
    for (const QString& photo : std::as_const(photos)) {
        SCOPED_TRACE(photo.toStdString());
        const FileEXIFInfo info = MetadataModifier::shared().inspectEXIF(photo);
        EXPECT_FALSE(info.hasGPS());
        EXPECT_EQ(info.exifDateOriginal, shifted);
        // The files were created just now, so a file date in 2021 shows that the shift set it
        // along with the EXIF date.
        EXPECT_EQ(info.fileDate(), shifted);
    }
}

TEST_F(MetadataCommandsTest, AJobWaitingItsTurnSaysNothingUntilItRunsAndOneCancelledMeanwhileNeverRuns) {
    REQUIRE_EXIFTOOL();
    const QString f = dir("F");
    const QString photo = makeJpeg(f + "/photo.jpg");
    writeTags(photo, {"-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=20", "-GPSLongitudeRef=E"});
    const QString notes = file("F/notes.txt");
    const QDateTime notesDate(QDate(2020, 1, 1), QTime(8, 0, 0));
    ASSERT_TRUE(FileOps::system().setFileTimes(notes, notesDate, notesDate));
    auto model = modelAt(f);
    // Gathers every status text as it comes, so one that is quickly replaced is still seen.
    QStringList statuses;
    QObject::connect(model.get(), &FinderExplorerViewModel::statusMessageChanged,
                     [&](const QString& text) { statuses << text; });

    // Another metadata job holds the queue while a date shift and a strip are asked for; the
    // date dialog closes before its job's turn.
    QSemaphore release;
    // Uses the same job name as the metadata commands, so those started after it have to wait. It
    // blocks until the semaphore is released, or for 30 seconds at most.
    JobRunner::shared().start(
        FinderExplorerViewModel::kFileMetadataJob, model.get(),
        [&release](JobControl&) { (void)release.tryAcquire(1, 30000); }, [] {});
    BatchDateModalState state(QDateTime::currentDateTime());
    state.setShiftDays(1);
    const BatchDates::Stop stop =
        BatchDates::apply(BatchDateModalKind::Case::shift, {notes}, state, *model, MetadataModifier::shared());
    model->stripGPSAndPrivacyEXIF({photo});
    // Set while the date job is still waiting, so the job finds the flag when its turn comes.
    stop->store(true);
    // Delivers anything already posted, so that a status sent too early would show up in the check
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(statuses, QStringList()) << "nothing has begun";

    release.release();
    ASSERT_TRUE(waitForJobs());
    // Two texts, both from the strip: the cancelled date job leaves no trace in the status, not
    // even an opening text.
    EXPECT_EQ(statuses, QStringList({"Stripping GPS & privacy EXIF metadata...",
                                     "Stripped GPS & privacy metadata from 1 file(s)"}));
    // A shift that had run would have moved this date to 2 January 2020.
    EXPECT_EQ(QFileInfo(notes).lastModified(), notesDate);
}

} // namespace
