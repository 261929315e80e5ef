#include "core/common/JobRunner.h"
#include "core/explorer/metadata/GooglePhotosTakeoutService.h"
#include "core/explorer/metadata/MetadataModifier.h"

#include "MetadataFixtures.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

using namespace kelvane;
using namespace kelvane::test;

namespace {

constexpr int kPhotos = 40;
constexpr int kTakeoutPhotos = 200;

const QDateTime kFileDate(QDate(2019, 1, 1), QTime(8, 0, 0));
const QDateTime kTaken(QDate(2021, 5, 4), QTime(10, 0, 0));

// `count` copies of `original` in a folder of their own, each with the same file date.
QStringList copies(const QString& original, const QString& name, int count) {
    const QString folder = makeTempFolder(name);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << folder + QStringLiteral("/IMG_%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        QFile::copy(original, paths.last());
        FileOps::system().setFileTimes(paths.last(), kFileDate, kFileDate);
    }
    return paths;
}

// What the child found wrong, told on its standard error, which the death test shows.
class Findings {
public:
    void check(bool ok, const QString& what) {
        if (!ok)
            m_problems << what;
    }
    int exitCode() const {
        for (const QString& problem : m_problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        return m_problems.isEmpty() ? 0 : 1;
    }

private:
    QStringList m_problems;
};

// Strips, shifts and restores many photos as jobs, quits the way the program does while each job
// is in the middle of its photos, and checks what the photos were left as.
int quitDuringRewrites() {
    const QString templates = makeTempFolder("templates");
    const QString tagged = makeJpeg(templates + "/tagged.jpg");
    writeTags(tagged, {"-DateTimeOriginal=2021:05:04 10:00:00", "-GPSLatitude=10", "-GPSLatitudeRef=N",
                       "-GPSLongitude=20", "-GPSLongitudeRef=E"});
    const QStringList stripped = copies(tagged, "strip", kPhotos);
    const QStringList shifted = copies(tagged, "shift", kPhotos);
    const QStringList restored = copies(makeJpeg(templates + "/plain.jpg"), "takeout", kTakeoutPhotos);
    for (const QString& photo : restored)
        writeFile(photo + ".json", R"({"photoTakenTime": {"timestamp": "1600000000"}})");

    JobRunner runner;
    QObject receiver;
    MetadataModifier& metadata = MetadataModifier::shared();
    GooglePhotosTakeoutService& takeout = GooglePhotosTakeoutService::shared();
    qint64 stripDone = 0, shiftDone = 0, restoreDone = 0;
    runner.start(
        "strip", &receiver, [&](JobControl& control) { return metadata.stripGPSAndPrivacyEXIF(stripped, &control); },
        [](int) {}, [&](qint64 done, qint64) { stripDone = done; });
    runner.start(
        "shift", &receiver, [&](JobControl& control) { return metadata.shiftDates(shifted, 86400, &control); },
        [](int) {}, [&](qint64 done, qint64) { shiftDone = done; });
    (void)QTest::qWaitFor([&] { return stripDone >= 2 && shiftDone >= 2; }, 120000);
    runner.start(
        "takeout", &receiver,
        [&](JobControl& control) {
            return takeout
                .processBatch(takeout.scanDirectoryForPairs(QFileInfo(restored.first()).path()), true,
                              [&control](int done, int total) { control.progress(done, total); },
                              &control.cancelFlag())
                .modifiedCount;
        },
        [](int) {}, [&](qint64 done, qint64) { restoreDone = done; });
    (void)QTest::qWaitFor([&] { return restoreDone >= 3; }, 120000);

    // Quitting: the runner cancels every job, then the external programs are ended; the jobs are
    // waited for once the event loop is over.
    runner.cancelAll();
    ProcessRunner::endAll();
    runner.shutdown();

    Findings found;
    found.check(stripDone >= 2 && shiftDone >= 2 && restoreDone >= 3, "the jobs never got going");
    int strippedCount = 0;
    for (const QString& photo : stripped) {
        const FileEXIFInfo info = metadata.inspectEXIF(photo);
        strippedCount += info.hasGPS() ? 0 : 1;
        found.check(info.fsModificationDate == kFileDate, photo + ": the strip changed the file date");
        found.check(info.exifDateOriginal == kTaken, photo + ": the strip lost the capture date");
    }
    int shiftedCount = 0;
    for (const QString& photo : shifted) {
        const FileEXIFInfo info = metadata.inspectEXIF(photo);
        const bool whole = info.exifDateOriginal == kTaken.addDays(1) && info.fsModificationDate == kTaken.addDays(1);
        const bool untouched = info.exifDateOriginal == kTaken && info.fsModificationDate == kFileDate;
        shiftedCount += whole ? 1 : 0;
        found.check(whole || untouched, photo + ": half shifted");
    }
    int restoredCount = 0;
    const QDateTime restoredDate = QDateTime::fromSecsSinceEpoch(1600000000, QTimeZone::utc());
    for (const QString& photo : restored) {
        const FileEXIFInfo info = metadata.inspectEXIF(photo);
        const bool sidecar = QFileInfo::exists(photo + ".json");
        const bool whole = info.exifDateOriginal == restoredDate && info.fsModificationDate == restoredDate && !sidecar;
        const bool untouched = !info.exifDateOriginal && info.fsModificationDate == kFileDate && sidecar;
        restoredCount += whole ? 1 : 0;
        found.check(whole || untouched, photo + ": half restored");
    }
    // The quit came in the middle of each batch.
    found.check(strippedCount >= 2 && strippedCount < kPhotos, QStringLiteral("stripped %1").arg(strippedCount));
    found.check(shiftedCount >= 2 && shiftedCount < kPhotos, QStringLiteral("shifted %1").arg(shiftedCount));
    found.check(restoredCount >= 3 && restoredCount < kTakeoutPhotos,
                QStringLiteral("restored %1").arg(restoredCount));

    // No temporary file is left, and exiftool takes every photo again (the runner refuses new
    // programs after quitting, so it is started directly).
    const QStringList all = stripped + shifted + restored;
    for (const QStringList* photos : {&stripped, &shifted, &restored})
        found.check(QDir(QFileInfo(photos->first()).path()).entryList({"*_exiftool_tmp"}).isEmpty(),
                    "a temporary file is left");
    QProcess check;
    check.start(installedExifTool(), QStringList{"-overwrite_original", "-Artist=check"} + all);
    found.check(check.waitForFinished(120000) && check.exitCode() == 0,
                "exiftool refuses a photo: " + QString::fromUtf8(check.readAllStandardError()));
    return found.exitCode();
}

TEST(QuitDuringRewritesDeathTest, QuittingMidBatchLeavesEveryPhotoWholeAndWritable) {
    REQUIRE_EXIFTOOL();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child of the test: after quitting, no program can be started in that process any more.
    EXPECT_EXIT(std::exit(quitDuringRewrites()), ::testing::ExitedWithCode(0), "");
}

} // namespace
