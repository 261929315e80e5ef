/*
 * Checks the way from a sidecar JSON file to a dated photo: sidecars are paired with media by
 * name, read into match results, and handed to a batch that writes tags through one exiftool
 * session, sets file times and may trash the sidecars. Each test builds its own temporary folders.
 * Most use a fake process runner that captures the session's argument file and answers with a
 * chosen status, so exact arguments and failures can be checked without exiftool. The last two run
 * the installed exiftool and are skipped when there is none.
 */
#include "core/explorer/metadata/GooglePhotosTakeoutService.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/metadata/TakeoutFixer.h"

#include "MetadataFixtures.h"
#include "platform/FileOps.h"
#include "platform/PrivateTemp.h"
#include "support/FakeProcessRunner.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The timestamp is 2020-09-13 12:26:40 UTC. It is a string because a JSON number is not accepted
// there, as the creationTime fallback case in ReadsTheSidecarMembers shows.
const QByteArray kDatedSidecar = R"({"photoTakenTime": {"timestamp": "1600000000"}})";

QDateTime utc(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

// The lambdas capture this, so a Fixture has to stay where it was built. They read exifTool and
// exitCode when called, which lets a test set both after construction. Left alone, exifTool is
// empty, which the service takes as no tool installed.
struct Fixture {
    FakeProcessRunner runner;
    QString exifTool;
    GooglePhotosTakeoutService service{FileOps::system(), runner, [this] { return exifTool; }};
    QStringList argumentFileLines; // the lines of the last argument file exiftool was given

    Fixture() {
        // The session's argument file is read as the session ends, when it holds every block.
        runner.handler = [this](const QString&, const QStringList& arguments) {
            // Four arguments with -@ in third place mark the start of a session. Any other run
            // skips the checks and just gets the successful answer below.
            if (arguments.size() == 4 && arguments[2] == "-@") {
                EXPECT_EQ(arguments.mid(0, 2), (QStringList{"-stay_open", "True"}));
                const QFileInfo file(arguments[3]);
                EXPECT_EQ(file.absolutePath(), privateTempFolder());
                // Qt keeps one hex digit of permission bits per class of user. The mask 0x0077
                // covers the digits for group and others, so a single bit set in either fails the
                // check.
                EXPECT_EQ(file.permissions() & 0x0077, 0) << "readable by the owner only";
                // The file ends with a newline, so the split leaves an empty last entry, which the
                // expected list has to include.
                argumentFileLines = QString::fromUtf8(readFile(arguments[3])).split('\n');
            }
            // The process itself ends well even when a file is meant to fail; that failure is told
            // only by the status in sessionOutput.
            ProcessResult ok;
            ok.started = true;
            ok.exitCode = 0;
            return ok;
        };
        // Each file's command answers with its exit status, then its ready mark.
        runner.sessionOutput = [this](const QByteArray& ready) {
            // With exitCode 1 this still says "updated" but carries "{status 1}", so the failed
            // case below passes only if the service goes by the status and not by the text.
            return std::optional("    1 image files updated\n{status " + QByteArray::number(exitCode) + "}\n" + ready);
        };
    }
    int exitCode = 0;
};

TEST(GooglePhotosTakeout, FindsSidecarsByEveryNameAnExportGives) {
    // The case with this name cuts it to 46 characters, which keeps the dot: 40 p's, then
    // "_1234.", then ".json", so the sidecar's name has two dots in a row.
    const QString fifty = QString(40, 'p') + "_1234.jpeg"; // 50 characters
    // onDisk says whether the lookup for a single media file finds the sidecar, inScan whether the
    // folder scan does. The two search differently, so they are expected apart.
    const struct {
        QString media;
        QString sidecar;
        bool onDisk;
        bool inScan;
    } cases[] = {
        {"IMG_1234.jpg", "IMG_1234.jpg.supplemental-metadata.json", true, true},
        {"IMG_1234.jpg", "IMG_1234.jpg.suppl.json", true, true},
        // Case counts on disk as the file system has it; the scan's index ignores it.
        {"IMG_1234.jpg", "IMG_1234.JSON", false, true},
        {"IMG_1234(1).jpg", "IMG_1234.jpg.supplemental-metadata(1).json", true, true},
        {"IMG_1234(1).jpg", "IMG_1234.jpg(1).json", true, true},
        {"IMG_1234(1).jpg", "IMG_1234(1).json", true, true},
        {fifty, fifty.left(46) + ".json", true, true},
        // Cut short after the media name: only a folder listing finds it.
        {"IMG_1234.jpg", "IMG_1234.jpg.supplemental-me.json", true, false},
        {"IMG_1234.jpg", "IMG_12.json", false, false},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.media + " + " + c.sidecar).toStdString());
        // A new folder per case keeps the sidecar of an earlier case from matching the same media
        // name.
        const QString dir = makeTempFolder();
        const QString media = writeFile(dir + "/" + c.media);
        const QString sidecar = writeFile(dir + "/" + c.sidecar, kDatedSidecar);

        const TakeoutMatchResult direct = f.service.matchForMediaFile(media);
        EXPECT_EQ(direct.jsonURL, c.onDisk ? std::optional(sidecar) : std::nullopt);
        // The sidecar has no title, and in some cases there is no match at all; the title is then
        // the media file's own name.
        EXPECT_EQ(direct.title, c.media);
        EXPECT_EQ(direct.takenDate.has_value(), c.onDisk);

        const QList<TakeoutMatchResult> scanned = f.service.scanDirectoryForPairs(dir);
        // A media file without a sidecar still gives one result, with jsonURL unset, and the
        // unmatched JSON file adds none.
        ASSERT_EQ(scanned.size(), 1);
        EXPECT_EQ(scanned[0].imageURL, media);
        EXPECT_EQ(scanned[0].jsonURL, c.inScan ? std::optional(sidecar) : std::nullopt);
    }
}

// The folder has a name the lookup accepts for a file. Finding it must not end the search: the
// plain "IMG_1.jpg.json" still has to be reached and read.
TEST(GooglePhotosTakeout, AFolderNamedLikeASidecarIsPassedOver) {
    Fixture f;
    const QString dir = makeTempFolder();
    const QString media = writeFile(dir + "/IMG_1.jpg");
    ASSERT_TRUE(QDir(dir).mkdir("IMG_1.jpg.supplemental-metadata.json"));
    const QString sidecar = writeFile(dir + "/IMG_1.jpg.json", kDatedSidecar);
    const TakeoutMatchResult match = f.service.matchForMediaFile(media);
    EXPECT_EQ(match.jsonURL, sidecar);
    EXPECT_EQ(match.takenDate, utc(1600000000));
}

// The photo and its sidecar lie in sibling folders, so the pair can only come from an index over
// the whole tree. The hidden folder's photo and the text file give no result, and a missing folder
// gives an empty list.
TEST(GooglePhotosTakeout, ScanPairsThroughSidecarsAnywhereBelowTheFolder) {
    Fixture f;
    const QString dir = makeTempFolder();
    const QString photo = writeFile(dir + "/photos/a.jpg");
    const QString sidecar = writeFile(dir + "/meta/a.jpg.json", kDatedSidecar);
    writeFile(dir + "/.hidden/b.jpg");
    writeFile(dir + "/notes.txt");
    const QList<TakeoutMatchResult> scanned = f.service.scanDirectoryForPairs(dir);
    ASSERT_EQ(scanned.size(), 1);
    EXPECT_EQ(scanned[0].imageURL, photo);
    EXPECT_EQ(scanned[0].jsonURL, sidecar);
    EXPECT_TRUE(f.service.scanDirectoryForPairs(dir + "/missing").isEmpty());
}

// Each member is judged by itself: a wrong type drops that member and leaves the others. Latitude
// 1 beside longitude "2" gives 1.0 and no longitude. An empty description is kept as an empty
// string, which differs from an absent one. The pad of the last case alone fills one MiB, so the
// text around it takes the file over the limit and nothing is read, although the JSON is valid.
TEST(GooglePhotosTakeout, ReadsTheSidecarMembers) {
    const struct {
        const char* name;
        QByteArray json;
        std::optional<QDateTime> taken;
        std::optional<QString> description;
        std::optional<double> latitude;
        std::optional<double> longitude;
    } cases[] = {
        {"string timestamp",
         R"({"photoTakenTime": {"timestamp": "1600000000"}, "description": "Beach",
             "geoData": {"latitude": -33.5, "longitude": 151.25}})",
         utc(1600000000), "Beach", -33.5, 151.25},
        {"fraction",
         R"({"photoTakenTime": {"timestamp": "1600000000.5"}})",
         utc(1600000000).addMSecs(500),
         {},
         {},
         {}},
        {"number timestamp falls back to creationTime",
         R"({"photoTakenTime": {"timestamp": 1600000000}, "creationTime": {"timestamp": "1500000000"}})",
         utc(1500000000),
         {},
         {},
         {}},
        {"wrong member types",
         R"({"photoTakenTime": "1600000000", "description": 5, "geoData": {"latitude": 1,
             "longitude": "2"}})",
         {},
         {},
         1.0,
         {}},
        {"empty description", R"({"description": ""})", {}, QString(""), {}, {}},
        {"not an object", R"(["photoTakenTime"])", {}, {}, {}, {}},
        {"not JSON", "{photoTakenTime", {}, {}, {}, {}},
        {"over one MiB",
         R"({"photoTakenTime": {"timestamp": "1600000000"}, "pad": ")" + QByteArray(1024 * 1024, 'x') +
             R"("})",
         {},
         {},
         {},
         {}},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = makeTempFolder();
        const QString media = writeFile(dir + "/a.jpg");
        writeFile(dir + "/a.jpg.json", c.json);
        const TakeoutMatchResult match = f.service.matchForMediaFile(media);
        // Pairing goes by name alone, so it holds even where the content cannot be read.
        EXPECT_TRUE(match.jsonURL.has_value());
        EXPECT_EQ(match.takenDate, c.taken);
        EXPECT_EQ(match.description, c.description);
        EXPECT_EQ(match.latitude, c.latitude);
        EXPECT_EQ(match.longitude, c.longitude);
    }
}

TEST(GooglePhotosTakeout, OneArgumentFileCarriesEveryDatedFileExactly) {
    // 12:26:40 UTC becomes 09:26:40 here, so a date written in universal time would fail the
    // comparison below.
    ScopedTimeZone zone("America/Sao_Paulo"); // UTC-3: the metadata gets local time
    Fixture f;
    f.exifTool = "/fake/exiftool";
    const QString dir = makeTempFolder();
    // Builds a match by hand, with a real media file but no sidecar, so coordinates and
    // descriptions can be set freely. With dated false the match has no taken date and should be
    // left out of the batch.
    auto match = [&](const QString& name, std::optional<double> lat, std::optional<double> lon,
                     std::optional<QString> description, bool dated = true) {
        TakeoutMatchResult m;
        m.imageURL = writeFile(dir + "/" + name);
        m.takenDate = dated ? std::optional(utc(1600000000)) : std::nullopt;
        m.latitude = lat;
        m.longitude = lon;
        m.description = description;
        return m;
    };
    // Zero for both coordinates counts as no position, while latitude 0 with longitude 5 is a real
    // place. A longitude without a latitude is dropped, and so is an empty description.
    const QList<TakeoutMatchResult> matches{
        match("zero.jpg", 0.0, 0.0, QString("")),
        match("equator.jpg", 0.0, 5.0, std::nullopt),
        match("south west.jpg", -33.5, -70.25, QString("Line one\nLine two \\ $5")),
        match("undated.jpg", 1.0, 1.0, QString("x"), false),
        match("new\nline.jpg", std::nullopt, 3.0, QString(" lead")),
    };
    QList<std::pair<int, int>> progress;
    const TakeoutBatchReport report = f.service.processBatch(matches, false, [&](int done, int total) {
        progress.append({done, total});
    });

    const QString date = "-DateTimeOriginal=2020:09:13 09:26:40";
    const QStringList head{"-overwrite_original", "-P", date, "-CreateDate=2020:09:13 09:26:40",
                           "-ModifyDate=2020:09:13 09:26:40"};
    // Closes one file's block: exiftool prints the status of that command, and the number in
    // -execute comes back in its ready mark. Numbers follow the files written, so "new\nline.jpg"
    // is 4 although it is fifth in the list.
    auto end = [](int n) { return QStringList{"-echo3", "{status ${status}}", QStringLiteral("-execute%1").arg(n)}; };
    // The argument file holds one argument per line, so a raw newline would split a value in two.
    // Such values get the #[CSTR] prefix with newline and backslash escaped, and a description
    // with a leading space gets it too. Coordinates go in without a sign: -33.5 becomes 33.5 with
    // reference S.
    const QStringList expected =
        head + QStringList{dir + "/zero.jpg"} + end(1) + head +
        QStringList{"-GPSLatitude=0", "-GPSLatitudeRef=N", "-GPSLongitude=5", "-GPSLongitudeRef=E",
                    dir + "/equator.jpg"} +
        end(2) + head +
        QStringList{"-GPSLatitude=33.5",
                    "-GPSLatitudeRef=S",
                    "-GPSLongitude=70.25",
                    "-GPSLongitudeRef=W",
                    "#[CSTR]-ImageDescription=Line one\\nLine two \\\\ $5",
                    dir + "/south west.jpg"} +
        end(3) + head + QStringList{"#[CSTR]-ImageDescription= lead", "#[CSTR]" + dir + "/new\\nline.jpg"} +
        end(4) + QStringList{"-stay_open", "False", ""};
    EXPECT_EQ(f.argumentFileLines, expected);
    EXPECT_TRUE(QDir(privateTempFolder()).entryList({"pindle_exif_batch_*"}).isEmpty())
        << "argument file removed";

    // Five matches went in, but the undated one is in neither the counts nor the progress total.
    EXPECT_EQ(report.matchedCount, 4);
    EXPECT_EQ(report.modifiedCount, 4);
    EXPECT_EQ(report.failedCount, 0);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // The fake exiftool touches no file, so this time can only have been set by the service.
    EXPECT_EQ(QFileInfo(dir + "/zero.jpg").lastModified(), utc(1600000000));
    EXPECT_NE(QFileInfo(dir + "/undated.jpg").lastModified(), utc(1600000000));
}

// The sidecar may go only once its data is in the photo. Without exiftool the file time is still
// set and the file counts as modified, but the sidecar stays because no tag was written. After a
// failed write the file time is left alone too.
TEST(GooglePhotosTakeout, AFileIsDatedAndItsSidecarTrashedOnlyAfterExifToolWroteIt) {
    const struct {
        const char* name;
        QString exifTool;
        int exitCode;
        bool trash;
        bool trashed;
        bool dated;
    } cases[] = {
        {"written, trash asked", "/fake/exiftool", 0, true, true, true},
        {"written, trash not asked", "/fake/exiftool", 0, false, false, true},
        {"exiftool failed", "/fake/exiftool", 1, true, false, false},
        {"no exiftool", "", 0, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.exifTool = c.exifTool;
        f.exitCode = c.exitCode;
        const QString dir = makeTempFolder();
        writeFile(dir + "/dated.jpg");
        const QString datedSidecar = writeFile(dir + "/dated.jpg.json", kDatedSidecar);
        writeFile(dir + "/plain.jpg");
        // This sidecar has a description but no date, so its photo is not part of the batch and
        // the sidecar stays even when trashing is asked for.
        const QString plainSidecar = writeFile(dir + "/plain.jpg.json", R"({"description": "kept"})");

        const TakeoutBatchReport report =
            f.service.processBatch(f.service.scanDirectoryForPairs(dir), c.trash);
        EXPECT_EQ(report.matchedCount, 1);
        EXPECT_EQ(report.modifiedCount, c.dated ? 1 : 0);
        EXPECT_EQ(report.failedCount, c.dated ? 0 : 1);
        EXPECT_EQ(QFileInfo(dir + "/dated.jpg").lastModified() == utc(1600000000), c.dated);
        EXPECT_EQ(QFileInfo::exists(datedSidecar), !c.trashed);
        EXPECT_TRUE(QFileInfo::exists(plainSidecar));
        // The whole batch is one exiftool process, and an empty path starts none.
        EXPECT_EQ(f.runner.calls().size(), c.exifTool.isEmpty() ? 0 : 1);
    }
}

// The album already brings in a.jpg, so selecting that photo and its sidecar again adds nothing. A
// loose photo and its sidecar make one match, while a sidecar whose photo is gone and a text file
// make none.
TEST(GooglePhotosTakeout, SelectionGivesEachMediaFileOnce) {
    Fixture f;
    const QString dir = makeTempFolder();
    const QString album = dir + "/album";
    const QString a = writeFile(album + "/a.jpg");
    writeFile(album + "/a.jpg.supplemental-metadata.json", kDatedSidecar);
    const QString b = writeFile(album + "/sub/b.mov");
    const QString loose = writeFile(dir + "/loose.heic");
    const QString looseSidecar = writeFile(dir + "/loose.heic.suppl.json", kDatedSidecar);
    const QString orphan = writeFile(dir + "/gone.jpg.json", kDatedSidecar);
    const QString other = writeFile(dir + "/notes.txt");

    const QList<TakeoutMatchResult> matches =
        collectTakeoutMatches(f.service, {album, a, album + "/a.jpg.supplemental-metadata.json", loose,
                                          looseSidecar, orphan, other});
    QStringList media;
    for (const TakeoutMatchResult& m : matches)
        media << m.imageURL;
    EXPECT_EQ(media, (QStringList{a, b, loose}));
    EXPECT_EQ(matches[2].jsonURL, looseSidecar);
}

TEST(GooglePhotosTakeout, RealExifToolWritesWhatTheInspectorReadsBack) {
    REQUIRE_EXIFTOOL();
    GooglePhotosTakeoutService service(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    const QString dir = makeTempFolder();
    const QString photo = makeJpeg(dir + "/IMG_0001.jpg");
    // In the raw string, \n is a JSON escape that the parser turns into a newline. The description
    // thus passes through the #[CSTR] form and must come back as two lines.
    const QString sidecar = writeFile(dir + "/IMG_0001.jpg.supplemental-metadata.json", R"({
        "photoTakenTime": {"timestamp": "1600000000"},
        "description": "Two\nlines",
        "geoData": {"latitude": -33.5, "longitude": -70.25}})");

    const TakeoutBatchReport report = service.processBatch(service.scanDirectoryForPairs(dir), true);
    EXPECT_EQ(report.modifiedCount, 1);
    EXPECT_FALSE(QFileInfo::exists(sidecar)) << "trashed after a successful write";

    const FileEXIFInfo info = MetadataModifier::shared().inspectEXIF(photo);
    EXPECT_EQ(info.exifDateOriginal, utc(1600000000));
    ASSERT_TRUE(info.hasGPS());
    // EXIF stores a position as fractions of degrees, minutes and seconds, so the value read back
    // may differ slightly.
    EXPECT_NEAR(*info.latitude, -33.5, 1e-6);
    EXPECT_NEAR(*info.longitude, -70.25, 1e-6);
    EXPECT_FALSE(info.hasDateMismatch());
    EXPECT_EQ(readTag(photo, "ImageDescription"), "Two\nlines");
}

TEST(GooglePhotosTakeout, ACancelledBatchStopsBetweenFilesAndLeavesTheRestAsTheyWere) {
    REQUIRE_EXIFTOOL();
    GooglePhotosTakeoutService service(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    const QString dir = makeTempFolder();
    // Far from the taken date, so a file the batch did not reach can be told by its time.
    const QDateTime before(QDate(2019, 1, 1), QTime(8, 0, 0));
    QStringList photos;
    for (int i = 0; i < 6; ++i) {
        photos << makeJpeg(dir + QStringLiteral("/IMG_%1.jpg").arg(i));
        writeFile(photos.last() + ".json", kDatedSidecar);
        ASSERT_TRUE(FileOps::system().setFileTimes(photos.last(), before, before));
    }

    std::atomic_bool cancel = false;
    const TakeoutBatchReport report = service.processBatch(
        service.scanDirectoryForPairs(dir), true,
        [&cancel](int done, int) {
            // Set from inside the progress call for the second file, so the batch must notice it
            // before it commits a third.
            if (done == 2)
                cancel = true;
        },
        &cancel);
    EXPECT_EQ(report.modifiedCount, 2);
    int restored = 0;
    for (const QString& photo : std::as_const(photos)) {
        SCOPED_TRACE(photo.toStdString());
        // The fixtures are made without EXIF data, so a date found here means the file was
        // written. This sorts the photos without assuming in which order the batch took them.
        if (MetadataModifier::shared().inspectEXIF(photo).exifDateOriginal) {
            ++restored;
            EXPECT_EQ(QFileInfo(photo).lastModified(), utc(1600000000));
            EXPECT_FALSE(QFileInfo::exists(photo + ".json"));
        } else {
            // Not reached: nothing of it was committed.
            EXPECT_EQ(QFileInfo(photo).lastModified(), before);
            EXPECT_TRUE(QFileInfo::exists(photo + ".json"));
        }
    }
    EXPECT_EQ(restored, 2);
    // exiftool writes to a temporary copy with this suffix; none may remain from a file that was
    // under way at the cancel.
    EXPECT_TRUE(QDir(dir).entryList({"*_exiftool_tmp"}).isEmpty());
}

} // namespace
