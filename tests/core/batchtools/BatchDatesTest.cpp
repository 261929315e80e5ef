/*
 * Tests the EXIF inspector's display data and the batch date tools, from plain formatting up to
 * real files. The inspector tests fill a FileEXIFInfo by hand and compare the rows built from it.
 * The batch tests follow the path of a run: expandFiles turns the chosen paths into an ordered
 * list, a preview shows the dates to come, and apply starts a job that changes the files and
 * reports through the explorer model. List order matters, because a file's position decides its
 * sequential date. The job outlasts the call to apply, so its results are read after waitForJobs.
 */
#include "core/batchtools/BatchDateModalState.h"
#include "core/batchtools/EXIFInspectorContent.h"
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/MetadataFixtures.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "support/FakeProcessRunner.h"
#include "support/Jobs.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// No zone is given, so these are local times and the expected texts hold in whatever zone the
// tests run.
QDateTime local(int y, int m, int d, int h, int min, int s) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

QStringList names(const QStringList& paths) {
    QStringList result;
    for (const QString& path : paths)
        result << QFileInfo(path).fileName();
    return result;
}

// The creation date lies about ten months from the EXIF date, so a mismatch check that looked at
// it would fire even at 60 seconds.
FileEXIFInfo datedInfo(qint64 secondsApart) {
    FileEXIFInfo info;
    info.url = "/photos/a.jpg";
    info.exifDateOriginal = local(2024, 3, 5, 14, 7, 9);
    info.fsModificationDate = info.exifDateOriginal->addSecs(secondsApart);
    info.fsCreationDate = local(2025, 1, 1, 0, 0, 0);
    return info;
}

} // namespace

TEST(EXIFInspectorContent, TheMismatchBadgeComesAfterSixtySeconds) {
    // Exactly 60 seconds, here 14:06:09 against 14:07:09, still counts as the same moment; 61
    // seconds the other way is a mismatch.
    const EXIFInspectorContent within = EXIFInspectorContent::from(datedInfo(-60));
    EXPECT_FALSE(within.dateMismatch);
    for (const EXIFRow& row : within.timestamps)
        EXPECT_FALSE(row.highlight) << row.label.toStdString();

    const EXIFInspectorContent apart = EXIFInspectorContent::from(datedInfo(61));
    EXPECT_TRUE(apart.dateMismatch);
    ASSERT_EQ(apart.timestamps.size(), 3);
    EXPECT_EQ(apart.timestamps[0], (EXIFRow{"EXIF Original", "2024-03-05 14:07:09", true}));
    // Linux cannot set a birth time: it is shown as it is; the modification time is what syncs.
    EXPECT_EQ(apart.timestamps[1], (EXIFRow{"FS Created", "2025-01-01 00:00:00", false}));
    // 14:07:09 plus 61 seconds. This row is highlighted together with the EXIF row, as the pair
    // that disagrees.
    EXPECT_EQ(apart.timestamps[2], (EXIFRow{"FS Modified", "2024-03-05 14:08:10", true}));

    FileEXIFInfo folder;
    folder.url = "/photos/Trip";
    folder.fsModificationDate = local(2024, 1, 1, 9, 0, 0);
    const EXIFInspectorContent plain = EXIFInspectorContent::from(folder);
    EXPECT_EQ(plain.timestamps[0].value, "None");
    EXPECT_TRUE(plain.camera.isEmpty());
    EXPECT_EQ(plain.fileName, "Trip");
}

TEST(EXIFInspectorContent, CameraAndLocationSections) {
    FileEXIFInfo makeOnly;
    makeOnly.cameraMake = "Kodak";
    EXPECT_EQ(EXIFInspectorContent::from(makeOnly).camera, (QList<EXIFRow>{{"Camera", "Kodak"}}));

    // Exposure values alone don't open the camera section; in the full record below they appear
    // once make and model are there.
    FileEXIFInfo apertureOnly;
    apertureOnly.fNumber = 2.8;
    apertureOnly.focalLength = 35;
    EXPECT_TRUE(EXIFInspectorContent::from(apertureOnly).camera.isEmpty());

    FileEXIFInfo full;
    full.cameraMake = "Kodak";
    full.cameraModel = "DC40";
    full.lensModel = "Zoom";
    full.fNumber = 2.8;
    full.exposureTime = "1/250s";
    full.iso = 200;
    // Shown in whole millimetres, so 35.4 becomes 35 mm. The size below uses decimal units:
    // 2500000 bytes are 2.5 MB, not 2.4.
    full.focalLength = 35.4;
    full.pixelWidth = 4032;
    full.pixelHeight = 3024;
    full.fileSize = 2500000;
    const EXIFInspectorContent content = EXIFInspectorContent::from(full);
    EXPECT_EQ(content.camera, (QList<EXIFRow>{{"Camera", "Kodak DC40"},
                                              {"Lens", "Zoom"},
                                              {"Aperture", QString::fromUtf8("\u0192/2.8")},
                                              {"Shutter", "1/250s"},
                                              {"ISO", "200"},
                                              {"Focal", "35 mm"}}));
    EXPECT_EQ(content.dimensions, QString::fromUtf8("4032 \u00d7 3024"));
    EXPECT_EQ(content.sizeText, "2.5 MB");

    // A latitude without a longitude is no place, so no coordinates are given.
    FileEXIFInfo half;
    half.latitude = 48.8;
    EXPECT_FALSE(EXIFInspectorContent::from(half).coordinates);

    FileEXIFInfo southWest;
    southWest.latitude = -33.856784;
    southWest.longitude = -70.651123;
    const EXIFInspectorContent place = EXIFInspectorContent::from(southWest);
    // The text is shortened to five decimals, while the link keeps the six that were given.
    EXPECT_EQ(place.coordinates, "-33.85678, -70.65112");
    EXPECT_EQ(place.mapLink, QUrl("geo:-33.856784,-70.651123"));
}

TEST(EXIFInspectorContent, StripTargetsTheSelectionElseTheInspectedFile) {
    // A selection wins over the inspected file and comes back sorted. inspectedPath below has it
    // the other way round: the inspected path wins, and the selection serves as a fallback.
    EXPECT_EQ(stripTargets({"/f/c", "/f/a", "/f/b"}, "/f/z"), (QStringList{"/f/a", "/f/b", "/f/c"}));
    EXPECT_EQ(stripTargets({}, "/f/z"), QStringList{"/f/z"});
    EXPECT_TRUE(stripTargets({}, QString()).isEmpty());
    EXPECT_EQ(inspectedPath("/f/z", {"/f/a"}), "/f/z");
    EXPECT_EQ(inspectedPath(QString(), {"/f/a"}), "/f/a");
    EXPECT_TRUE(inspectedPath(QString(), {}).isEmpty());
}

TEST(EXIFInspectorCache, ReadsAFileAgainOnlyWhenItOrTheTickChanges) {
    const QString path = writeFile(makeTempFolder() + "/a.jpg", "one");
    int reads = 0;
    EXIFInspectorCache cache([&](const QString& p) {
        ++reads;
        FileEXIFInfo info;
        info.url = p;
        return info;
    });
    cache.info(path, 0);
    cache.info(path, 0);
    EXPECT_EQ(reads, 1);
    cache.info(path, 1);
    EXPECT_EQ(reads, 2);
    // Path and tick stay the same here; new file times alone have to cause another read. This
    // needs a real file on disk.
    ASSERT_TRUE(FileOps::system().setFileTimes(path, local(2001, 1, 1, 0, 0, 0), local(2001, 1, 1, 0, 0, 0)));
    cache.info(path, 1);
    EXPECT_EQ(reads, 3);
    cache.clear();
    cache.info(path, 1);
    EXPECT_EQ(reads, 4);
}

TEST(BatchDates, FilesInNameOrderEachOnceFoldersForTheirFiles) {
    const QString dir = makeTempFolder("expand");
    for (const char* name : {"IMG_10.jpg", "IMG_2.jpg", "b.jpg", "A.jpg", ".hidden.jpg"})
        writeFile(dir + "/pics/" + name);
    writeFile(dir + "/pics/sub/deep.jpg");
    QDir().mkpath(dir + "/only-folders/one");
    QDir().mkpath(dir + "/only-folders/two");
    const QString missing = dir + "/gone.jpg";

    // The folder's direct files are taken, while sub/deep.jpg and the hidden file stay out. The
    // order ignores case and reads digits as numbers, so b.jpg comes before IMG_2.jpg and
    // IMG_2.jpg before IMG_10.jpg.
    EXPECT_EQ(names(BatchDates::expandFiles({dir + "/pics"})),
              (QStringList{"A.jpg", "b.jpg", "IMG_2.jpg", "IMG_10.jpg"}));
    EXPECT_TRUE(BatchDates::expandFiles({dir + "/only-folders"}).isEmpty());
    // A file chosen together with its own folder is listed once; a missing path stays.
    const QStringList once = BatchDates::expandFiles({dir + "/pics/b.jpg", dir + "/pics", missing});
    EXPECT_EQ(names(once), (QStringList{"A.jpg", "b.jpg", "gone.jpg", "IMG_2.jpg", "IMG_10.jpg"}));
    EXPECT_EQ(once.count(dir + "/pics/b.jpg"), 1);
    EXPECT_TRUE(BatchDates::expandFiles({}).isEmpty());
}

TEST(BatchDates, PreviewsShowTheFirstRowsAndNameDatesCountOnlyMatches) {
    const QString dir = makeTempFolder("preview");
    QStringList files;
    for (int i = 0; i < 40; ++i)
        files << writeFile(dir + QStringLiteral("/f%1.txt").arg(i));
    const QDateTime date = local(2020, 1, 1, 8, 0, 0);
    // Stands in for reading metadata: files that exist have one fixed date, others have none,
    // which is how the missing row gets Unknown and No date.
    const BatchDates::Inspect inspect = [&](const QString& path) {
        FileEXIFInfo info;
        info.url = path;
        if (QFileInfo::exists(path))
            info.fsModificationDate = date;
        return info;
    };
    const QList<BatchDatePreviewRow> shift = BatchDates::shiftPreview(files, 3600, inspect);
    ASSERT_EQ(shift.size(), 30);
    EXPECT_EQ(shift[0].before, "2020-01-01 08:00:00");
    EXPECT_EQ(shift[0].after, "2020-01-01 09:00:00");
    EXPECT_EQ(BatchDates::shiftPreview({dir + "/missing.jpg"}, 60, inspect),
              (QList<BatchDatePreviewRow>{{"missing.jpg", "Unknown", "No date"}}));

    const QList<BatchDatePreviewRow> sequence = BatchDates::sequentialPreview(files, date, 300, inspect);
    ASSERT_EQ(sequence.size(), 30);
    EXPECT_EQ(sequence[0].after, "2020-01-01 08:00:00");
    // The third file gets two steps of 300 seconds, ten minutes after the start.
    EXPECT_EQ(sequence[2].after, "2020-01-01 08:10:00");

    // The number in the first name is read as seconds since the epoch, the longer one as
    // milliseconds, and the last name as a local date and time. holiday.jpg has no date, yet it
    // keeps its row, marked as unmatched.
    const QStringList named{dir + "/shot 1700000000.png", dir + "/clip 1700000000123.mov",
                            dir + "/holiday.jpg", dir + "/IMG_20240305_140709.jpg"};
    const BatchDates::NamePreview dry = BatchDates::namePreview(named, inspect);
    EXPECT_EQ(dry.matched, 3);
    ASSERT_EQ(dry.rows.size(), 4);
    // The expected text goes through formatDate because the way an epoch time reads depends on the
    // zone.
    const QDateTime seconds = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(dry.rows[0].after, BatchDates::formatDate(seconds));
    EXPECT_EQ(dry.rows[1].after, BatchDates::formatDate(seconds.addMSecs(123)));
    EXPECT_EQ(dry.rows[2],
              (BatchDatePreviewRow{"holiday.jpg", QString::fromUtf8("\u2014"), "No pattern", false}));
    EXPECT_EQ(dry.rows[3].after, "2024-03-05 14:07:09");
    EXPECT_EQ(BatchDates::applyTitle(BatchDateModalKind::Case::filenamePreview, dry.matched),
              "Apply to 3 Matched File(s)");

    // Rows stop at 50, but matched counts the whole list, so the button can name the real number
    // of files.
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << dir + QStringLiteral("/x %1.jpg").arg(1700000000 + i);
    const BatchDates::NamePreview capped = BatchDates::namePreview(many, inspect);
    EXPECT_EQ(capped.rows.size(), 50);
    EXPECT_EQ(capped.matched, 60);
}

TEST(BatchDates, StateClampsItsSteppers) {
    BatchDateModalState state(local(2024, 1, 1, 0, 0, 0));
    // Values past the limits are pulled back to 3650 days, -23 hours and 59 minutes. The parts are
    // then added with their signs: 315360000 - 82800 + 3540 = 315280740 seconds.
    state.setShiftDays(5000);
    state.setShiftHours(-30);
    state.setShiftMinutes(61);
    EXPECT_EQ(state.shiftDays(), 3650);
    EXPECT_EQ(state.shiftHours(), -23);
    EXPECT_EQ(state.shiftMinutes(), 59);
    EXPECT_EQ(state.offsetSeconds(), 3650LL * 86400 - 23 * 3600 + 59 * 60);
    // The default step; the ExifTool test below relies on it when it expects files 60 seconds
    // apart.
    EXPECT_EQ(state.seqStepSeconds(), 60);
}

class BatchDatesApply : public ExplorerFixture {};

TEST_F(BatchDatesApply, FortyFilesShowThirtyRowsAndAllFortyChange) {
    const QString folder = dir("forty");
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << writeFile(folder + QStringLiteral("/f%1.txt").arg(i));
        ASSERT_TRUE(FileOps::system().setFileTimes(files.last(), local(2020, 1, 1, 8, 0, 0),
                                                   local(2020, 1, 1, 8, 0, 0)));
    }
    // The 41st path has no file behind it. It stays in the list through expansion, which gives the
    // progress text its total of 41.
    files << folder + "/missing.txt";
    FakeProcessRunner runner;
    MetadataModifier metadata(FileOps::system(), runner, [] { return QString(); });
    auto model = modelAt(folder);
    model->setActiveBatchDateModal(BatchDateModalKind{BatchDateModalKind::Case::shift, files});

    BatchDateModalState state(local(2024, 1, 1, 0, 0, 0));
    state.setShiftDays(1);
    const QStringList list = BatchDates::expandFiles(files);
    EXPECT_EQ(BatchDates::shiftPreview(list, state.offsetSeconds(),
                                       [&](const QString& p) { return metadata.inspectEXIF(p); })
                  .size(),
              30);
    QStringList progress;
    BatchDates::apply(BatchDateModalKind::Case::shift, list, state, *model, metadata,
                      [&progress](const QString& text) { progress << text; });
    EXPECT_TRUE(model->activeBatchDateModal()); // open while the job runs
    ASSERT_TRUE(waitForJobs());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), "Shifting dates \u2014 40 of 41");
    EXPECT_EQ(model->statusMessage(), "Shifted dates on 40 file(s)"); // the missing file is not counted
    EXPECT_FALSE(model->activeBatchDateModal());
    for (const QString& path : files.mid(0, 40))
        EXPECT_EQ(QFileInfo(path).lastModified(), local(2020, 1, 2, 8, 0, 0)) << path.toStdString();

    // The finished job closed the modal, so it is opened again for the second run.
    model->setActiveBatchDateModal(BatchDateModalKind{BatchDateModalKind::Case::sequential, files});
    state.setSeqStartDate(local(2021, 6, 1, 12, 0, 0));
    state.setSeqStepSeconds(10);
    BatchDates::apply(BatchDateModalKind::Case::sequential, list, state, *model, metadata);
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), QString("Assigned sequential dates to 40 file(s)"));
    EXPECT_EQ(QFileInfo(folder + "/f0.txt").lastModified(), local(2021, 6, 1, 12, 0, 0));
    EXPECT_EQ(QFileInfo(folder + "/f1.txt").lastModified(), local(2021, 6, 1, 12, 0, 10));
    EXPECT_EQ(QFileInfo(folder + "/f2.txt").lastModified(), local(2021, 6, 1, 12, 0, 20));
    // f10 is the eleventh file, ten steps of 10 seconds after the start, hence 12:01:40. In text
    // order it would follow f1 and get 12:00:20.
    EXPECT_EQ(QFileInfo(folder + "/f10.txt").lastModified(),
              local(2021, 6, 1, 12, 1, 40)); // name order, not text order
}

TEST_F(BatchDatesApply, WithExifToolEveryFileTypeIsDatedAndCounted) {
    REQUIRE_EXIFTOOL();
    const QString folder = dir("mixed");
    const QString photo = makeJpeg(folder + "/a.jpg");
    writeTags(photo, {"-DateTimeOriginal=2020:01:01 08:00:00"});
    ASSERT_TRUE(writeVideo(folder + "/b.avi", QSize(32, 32), 0.2));
    ASSERT_TRUE(writeAudio(folder + "/c.mp3", 0.2));
    writeFile(folder + "/d.txt", "notes");
    const QStringList files = BatchDates::expandFiles({folder});
    // The leading :: finds the helper at the top of this file, past any member the fixture class
    // may have under that name. The order checked here also fixes the index that date(i) uses
    // below.
    ASSERT_EQ(::names(files), QStringList({"a.jpg", "b.avi", "c.mp3", "d.txt"}));
    // Set last, because writing the files and tags above changes their modification times.
    for (const QString& path : files)
        ASSERT_TRUE(FileOps::system().setFileTimes(path, local(2020, 1, 1, 8, 0, 0), local(2020, 1, 1, 8, 0, 0)));
    MetadataModifier& metadata = MetadataModifier::shared();
    const BatchDates::Inspect inspect = [&](const QString& path) { return metadata.inspectEXIF(path); };
    auto model = modelAt(folder);
    BatchDateModalState state(local(2024, 1, 1, 0, 0, 0));
    state.setShiftDays(1);
    state.setSeqStartDate(local(2021, 6, 1, 12, 0, 0));

    // Shift has to run first: it expects the starting dates set above, while the sequential run
    // writes absolute dates and doesn't depend on what it finds.
    const struct {
        BatchDateModalKind::Case kind;
        QString status;
        std::function<QDateTime(int)> date; // of the i-th file afterwards
    } cases[] = {
        {BatchDateModalKind::Case::shift, "Shifted dates on 4 file(s)", [](int) { return local(2020, 1, 2, 8, 0, 0); }},
        {BatchDateModalKind::Case::sequential, "Assigned sequential dates to 4 file(s)",
         [](int i) { return local(2021, 6, 1, 12, 0, 0).addSecs(60 * i); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // Taken before apply, since the preview reads the files' present dates. Afterwards the
        // shift preview would start from 2 January and show the 3rd.
        const QList<BatchDatePreviewRow> preview =
            c.kind == BatchDateModalKind::Case::shift
                ? BatchDates::shiftPreview(files, state.offsetSeconds(), inspect)
                : BatchDates::sequentialPreview(files, state.seqStartDate(), state.seqStepSeconds(), inspect);
        BatchDates::apply(c.kind, files, state, *model, metadata);
        ASSERT_TRUE(waitForJobs());
        EXPECT_EQ(model->statusMessage(), c.status);
        for (int i = 0; i < files.size(); ++i) {
            EXPECT_EQ(QFileInfo(files[i]).lastModified(), c.date(i)) << files[i].toStdString();
            EXPECT_EQ(preview[i].after, BatchDates::formatDate(c.date(i))) << files[i].toStdString();
        }
        // In the photo the EXIF tag must move along with the file time. It is a.jpg, the first
        // file, hence date(0).
        EXPECT_EQ(readTag(photo, "DateTimeOriginal"), c.date(0).toString("yyyy:MM:dd HH:mm:ss"));
    }
}
