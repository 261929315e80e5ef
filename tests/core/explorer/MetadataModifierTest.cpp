/*
 * Exercises the dating and stripping of photos in two ways. Tests on a fake runner check which
 * exiftool commands are sent and how their exit codes affect the returned counts; tests on the
 * system's runner rewrite real JPEGs and read the tags back. Each test builds its files in a
 * temporary folder, calls the modifier, then compares dates, tags, permission bits and leftover
 * files with what was set up before. The setup order matters: file dates are set after the tags
 * and entries are written, since writing would change them again.
 */
#include "core/explorer/metadata/MetadataModifier.h"

#include "MetadataFixtures.h"
#include "core/explorer/metadata/GooglePhotosTakeoutService.h"
#include "core/explorer/metadata/InPlaceRewrite.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "support/FakeProcessRunner.h"

#include <QDir>
#include <QTimeZone>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <atomic>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Builds the moment in the machine's own time zone, so expected values hold wherever the tests
// run. Anything that needs a fixed instant uses UTC instead.
QDateTime local(int y, int m, int d, int h, int min, int s) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Makes a new QFileInfo on each call, so a date cached before a rewrite is not returned after it.
QDateTime modified(const QString& path) {
    return QFileInfo(path).lastModified();
}

// Gives the same moment for both times the call takes. A failed assertion ends only this helper,
// and the calling test runs on.
void setModified(const QString& path, const QDateTime& date) {
    ASSERT_TRUE(FileOps::system().setFileTimes(path, date, date));
}

// What a rewrite of the file must keep besides its contents: a tag and unusual permission bits.
void giveTagAndPermissions(const QString& path) {
    // The attribute holds the tags as one comma-separated text, which is read back as the two
    // names Trip and Work. It is stored without a terminating null, as the size passed is that of
    // the text alone.
    const QByteArray tags = "Trip,Work";
    ASSERT_EQ(
        ::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", tags.constData(), tags.size(), 0),
        0);
    // This is mode 0640. A new file under the common umask 022 gets 0644, so a replacement that
    // did not take over the old mode would show.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
}

// Counterpart of giveTagAndPermissions: call it after the rewrite, on the file itself.
void expectTagAndPermissionsKept(const QString& path) {
    EXPECT_EQ(FileTags::system().tagNames(path), QStringList({"Trip", "Work"}));
    // Qt also reports what the current user may do, in bits of their own. The mask leaves just the
    // nine owner, group and other bits, so the comparison does not depend on who runs the tests.
    const auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                          QFile::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & modeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// An exiftool that fails on the files named "bad"; with `listsTypes` it names JPEG as the one type
// it writes, else the list cannot be read.
ProcessResult failsOnBadFiles(const QStringList& arguments, bool listsTypes = true) {
    // Answers two kinds of call: the query for the writable types, known by its being the one
    // argument, and a rewrite, where the last argument is the file.
    ProcessResult result;
    result.started = true;
    if (arguments == QStringList{"-listwf"}) {
        result.exitCode = listsTypes ? 0 : 1;
        result.standardOutput = listsTypes ? "Writable file extensions:\n  JPEG JPG\n" : "";
        return result;
    }
    // Goes by the name without its last suffix, so bad.jpg and bad.avi both fail while good.jpg
    // succeeds.
    result.exitCode = QFileInfo(arguments.last()).completeBaseName() == "bad" ? 1 : 0;
    return result;
}

// Fits the two-argument handler of the fake runner. A default argument is lost when a function is
// passed on as a pointer, so this wrapper leaves listsTypes at true.
ProcessResult failsOnBadJpg(const QString&, const QStringList& arguments) {
    return failsOnBadFiles(arguments);
}

// Stands in for exiftool stuck on a file: it has begun the file's replacement, then hangs.
QString writeStuckExifTool(const QString& dir) {
    // The empty loop leaves the last argument, the photo, in f. The script then creates the
    // temporary file beside the photo under the name exiftool uses. With exec, sleep takes over
    // the shell's process, so ending that process leaves no child sleeping on.
    const QString stuck = writeFile(dir + "/stuck-exiftool", "#!/bin/sh\nfor f; do :; done\n"
                                                             "echo new > \"${f}_exiftool_tmp\"\nexec sleep 30\n");
    // Without the execute bit the script could not be started as a program.
    QFile::setPermissions(stuck, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return stuck;
}

// The system's runner, except that with `endSecond` the second in-place rewrite is ended in the
// middle of its file at a short limit, and a quit (`stop`) comes meanwhile.
class EndsTheSecondRewrite final : public ProcessRunner {
public:
    ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs,
                      const QString& workingDirectory) override {
        return ProcessRunner::system().run(program, arguments, timeoutMs, workingDirectory);
    }
    // Counts calls only while endSecond is set, because the left side of the condition is tested
    // first. The first rewrite then runs normally, the second is swapped for the stuck script, and
    // a third would run normally again.
    ProcessResult runInPlaceRewrite(const QString& program, const QStringList& arguments, int timeoutMs) override {
        if (!endSecond || ++m_rewrites != 2)
            return ProcessRunner::system().runInPlaceRewrite(program, arguments, timeoutMs);
        // Raised before the stuck run starts, so the batch finds the flag set as soon as that run
        // returns.
        stop = true;
        // The arguments are passed on as they are, so the script finds the same photo as the last
        // one. It lies in a temporary folder of its own, to add nothing to the folder under test.
        // The limit of 500 ms passes long before the 30 seconds of sleep.
        return ProcessRunner::system().runInPlaceRewrite(writeStuckExifTool(makeTempFolder()), arguments, 500);
    }
    std::unique_ptr<ProgramSession> startSession(const QString& program, const QStringList& arguments) override {
        return ProcessRunner::system().startSession(program, arguments);
    }
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override {
        return ProcessRunner::system().startDetached(program, arguments, workingDirectory);
    }

    bool endSecond = false;
    // The test hands the address of this flag to the modifier, so the runner has to outlive that
    // call.
    std::atomic_bool stop = false;

private:
    int m_rewrites = 0;
};

// The modifier keeps to this object's runner and reads exifTool through a lambda that holds this,
// so a copied or moved fixture would still point at the old one. As the path is read when the
// lambda is called, a test can set it after construction.
struct Fixture {
    FakeProcessRunner runner;
    QString exifTool;
    MetadataModifier modifier{FileOps::system(), runner, [this] { return exifTool; }};
};

TEST(MetadataModifier, DatesFromFileNames) {
    // The same instant written as seconds has 10 digits and as milliseconds 13: 1700000000 gives
    // this value, 1700000000123 gives 123 ms more. The row with 11 digits yields no date.
    const QDateTime unix = QDateTime::fromMSecsSinceEpoch(1700000000000LL, QTimeZone::utc());
    // A name with a date but no time stands for noon, as 2024-03-05 gives 12:00:00. A soft hyphen
    // within a dashed date is passed over, but one within a run of digits yields no date. Month 13
    // is refused, though day 31 of February rolls over to 3 March.
    const struct {
        QString name;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"Screenshot 2024-03-05 at 14.07.09", local(2024, 3, 5, 14, 7, 9)},
        {"Screenshot 2024-03-05 om 14.07.09", local(2024, 3, 5, 14, 7, 9)},
        {"Screenshot 2024-03-05 AT 14.07.09", local(2024, 3, 5, 14, 7, 9)},
        {"signal-2023-11-02-101530-2", local(2023, 11, 2, 10, 15, 30)},
        {"2024-03-05", local(2024, 3, 5, 12, 0, 0)},
        {"2024-03-05T08:09:10", local(2024, 3, 5, 8, 9, 10)},
        {"IMG_20240305_140709", local(2024, 3, 5, 14, 7, 9)},
        {"IMG_20240305", local(2024, 3, 5, 12, 0, 0)},
        {"2024-13-05", std::nullopt},
        {"1700000000", unix},
        {"1700000000123", unix.addMSecs(123)},
        {"17000000001", std::nullopt},
        {QStringLiteral("2024-03\u00AD-05"), local(2024, 3, 5, 12, 0, 0)},
        {QStringLiteral("17000\u00AD00000"), std::nullopt},
        // The calendar is lenient: days and hours past their range roll over.
        {"2023-02-31", local(2023, 3, 3, 12, 0, 0)},
        {"2024-03-05 at 25.00.00", local(2024, 3, 6, 1, 0, 0)},
        {"holiday", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> date = MetadataModifier::extractDateFromFilename(c.name);
        EXPECT_EQ(date.has_value(), c.expected.has_value()) << c.name.toStdString();
        // The check above does not stop the test, so both values must be present before they are
        // read.
        if (date && c.expected) {
            // Milliseconds since the epoch compare the instants themselves, whichever time zone
            // each value is held in.
            EXPECT_EQ(date->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << c.name.toStdString();
        }
    }
}

// Covers the three outcomes a caller can tell apart: date found and set, no date in the name, and
// a date found that could not be set.
TEST(MetadataModifier, UpdateFromFilenameSetsTheFileDateAndReports) {
    Fixture f;
    const QString dir = makeTempFolder();
    const QString dated = writeFile(dir + "/IMG_20240305_140709.jpg");
    const FilenameDateResult ok = f.modifier.updateFileCreationDateFromFilename(dated);
    EXPECT_TRUE(ok.success);
    EXPECT_EQ(modified(dated), local(2024, 3, 5, 14, 7, 9));
    // The message gives the date in UTC, while the time in the file name is read as local time.
    EXPECT_EQ(ok.message, "Successfully updated modification date to " +
                              local(2024, 3, 5, 14, 7, 9).toUTC().toString("yyyy-MM-dd HH:mm:ss") + " +0000");

    const QString plain = writeFile(dir + "/notes.txt");
    const FilenameDateResult none = f.modifier.updateFileCreationDateFromFilename(plain);
    EXPECT_FALSE(none.success);
    EXPECT_FALSE(none.date.has_value());
    EXPECT_EQ(none.message, "No recognizable date found in filename 'notes.txt'");

    // No such file was created. The name still yields a date, so date is filled although success
    // is false.
    const FilenameDateResult missing = f.modifier.updateFileCreationDateFromFilename(dir + "/2024-01-02.jpg");
    EXPECT_FALSE(missing.success);
    EXPECT_TRUE(missing.date.has_value());
    EXPECT_EQ(missing.message, "Error setting file attributes for '2024-01-02.jpg'");
}

TEST(MetadataModifier, DatesFromNamesForFoldersSkipHiddenItemsAndCountEachItemOnce) {
    Fixture f;
    const QString root = makeTempFolder();
    const QString trip = root + "/2024-03-05 trip";
    const QString photo = writeFile(trip + "/IMG_20240101_101010.jpg");
    const QString hidden = writeFile(trip + "/.2020-01-01.jpg");
    writeFile(root + "/notes.txt");
    // The hidden name holds a date of its own, so the file would visibly change if it were not
    // skipped.
    const QDateTime hiddenBefore = modified(hidden);

    // The photo is reached twice, through root and by its own path, but counts once. With the trip
    // folder that makes 2; notes.txt has no date in its name, and the hidden file is skipped.
    EXPECT_EQ(f.modifier.updateCreationDatesFromFilenames({root, photo}), 2);
    EXPECT_EQ(modified(trip), local(2024, 3, 5, 12, 0, 0));
    EXPECT_EQ(modified(photo), local(2024, 1, 1, 10, 10, 10));
    EXPECT_EQ(modified(hidden), hiddenBefore);
}

TEST(MetadataModifier, SequentialDatesFollowTheNaturalNameOrderAndSkipFolders) {
    Fixture f;
    // A path is enough here: the fake runner records the calls and starts nothing.
    f.exifTool = "/fake/exiftool";
    const QString dir = makeTempFolder();
    const QString b = writeFile(dir + "/b.jpg");
    const QString a10 = writeFile(dir + "/a10.jpg");
    const QString a2 = writeFile(dir + "/a2.jpg");
    QDir().mkpath(dir + "/folder");
    const QDateTime start = local(2022, 6, 1, 9, 0, 0);

    // The numbers in the names are compared as numbers, so a2 comes before a10, which plain text
    // order would reverse. The folder takes up no step: the three files get 0, 60 and 120 seconds
    // after the start.
    EXPECT_EQ(f.modifier.applySequentialDates({b, dir + "/folder", a10, a2}, start, 60), 3);
    EXPECT_EQ(modified(a2), start);
    EXPECT_EQ(modified(a10), start.addSecs(60));
    EXPECT_EQ(modified(b), start.addSecs(120));

    const auto calls = f.runner.calls();
    // One query for the writable types and one rewrite for each of the three files.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].arguments, QStringList({"-listwf"})); // once for the batch
    EXPECT_EQ(calls[1].program, "/fake/exiftool");
    EXPECT_EQ(calls[1].arguments, QStringList({"-overwrite_original", "-AllDates=2022:06:01 09:00:00", a2}));
    EXPECT_EQ(calls[3].arguments.last(), b);
}

// exiftool writes a JPEG by its content, whatever its name says.
TEST(MetadataModifier, ShiftStartsFromTheCaptureDateElseTheFileDate) {
    REQUIRE_EXIFTOOL();
    MetadataModifier modifier(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    const QString dir = makeTempFolder();
    // The same JPEG content under a usual suffix, a rarer one and none at all.
    const QStringList photos{dir + "/captured.jpg", dir + "/photo.jfif", dir + "/photo"};
    for (const QString& photo : photos)
        writeTags(makeJpeg(photo), {"-DateTimeOriginal=2021:05:04 10:00:00"});
    const QString plain = writeFile(dir + "/plain.txt"); // a type exiftool cannot write
    setModified(plain, local(2020, 1, 1, 8, 0, 0));

    // The shift is -5400 seconds. The photos go from their capture time 10:00 to 08:30, and the
    // text file, having no capture date, from its file date 08:00 to 06:30. The folder is not
    // counted, which leaves 4.
    EXPECT_EQ(modifier.shiftDates(photos + QStringList{plain, dir}, -1.5 * 3600), 4);
    for (const QString& photo : photos) {
        // The file date follows the shifted capture date, not the file's own earlier date.
        EXPECT_EQ(modified(photo), local(2021, 5, 4, 8, 30, 0)) << photo.toStdString();
        EXPECT_EQ(readTag(photo, "DateTimeOriginal"), "2021:05:04 08:30:00") << photo.toStdString();
    }
    EXPECT_EQ(modified(plain), local(2020, 1, 1, 6, 30, 0));
}

TEST(MetadataModifier, StripWithExifToolKeepsOtherTagsAndTheFileDates) {
    REQUIRE_EXIFTOOL();
    MetadataModifier modifier(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    const QString dir = makeTempFolder();
    const QString photo = makeJpeg(dir + "/photo.jpg");
    // Artist and CameraOwnerName hold the same text, so the checks below show that tags are
    // removed by their name and not by their value.
    writeTags(photo,
              {"-Make=Kodak", "-Artist=Ann", "-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=20",
               "-GPSLongitudeRef=E", "-BodySerialNumber=X123", "-CameraOwnerName=Ann"});
    const QDateTime date = local(2019, 7, 7, 7, 7, 7);
    // Has to come after writeTags, which rewrites the file. Setting a tag and permissions
    // afterwards leaves the modification date alone.
    setModified(photo, date);
    giveTagAndPermissions(photo);

    EXPECT_EQ(modifier.stripGPSAndPrivacyEXIF({photo}), 1);
    expectTagAndPermissionsKept(photo);
    const FileEXIFInfo info = modifier.inspectEXIF(photo);
    EXPECT_FALSE(info.hasGPS());
    EXPECT_EQ(info.cameraMake, "Kodak");
    EXPECT_EQ(readTag(photo, "Artist"), "Ann");
    EXPECT_EQ(readTag(photo, "BodySerialNumber"), "");
    EXPECT_EQ(readTag(photo, "CameraOwnerName"), "");
    EXPECT_EQ(modified(photo), date);
}

TEST(MetadataModifier, StripWithoutExifToolRewritesImagesWithoutGps) {
    REQUIRE_EXIFTOOL(); // only for writing the fixture
    // No exiftool path is set in this fixture, so the modifier has to rewrite the images itself.
    Fixture f;
    const QString dir = makeTempFolder();
    const QString located = makeJpeg(dir + "/located.jpg");
    writeTags(located, {"-Make=Kodak", "-GPSLatitude=10", "-GPSLatitudeRef=S", "-GPSLongitude=20"});
    const QString bare = makeJpeg(dir + "/bare.jpg");
    const QString text = writeFile(dir + "/notes.txt", "not an image");
    const QDateTime date = local(2018, 2, 3, 4, 5, 6);
    setModified(located, date);
    giveTagAndPermissions(located);

    // Counts the two images, also the one that had no location to remove. The text file and the
    // folder are not counted.
    EXPECT_EQ(f.modifier.stripGPSAndPrivacyEXIF({located, bare, text, dir}), 2);
    expectTagAndPermissionsKept(located);
    const FileEXIFInfo info = f.modifier.inspectEXIF(located);
    EXPECT_FALSE(info.hasGPS());
    EXPECT_EQ(info.cameraMake, "Kodak");
    // The picture keeps its width after being written again.
    EXPECT_EQ(info.pixelWidth, 16);
    EXPECT_EQ(modified(located), date);
    EXPECT_EQ(readFile(text), "not an image");
    // The three are the two images and the text file. Hidden files are listed too, so a temporary
    // file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file is left";
    EXPECT_TRUE(f.runner.calls().isEmpty());
}

TEST(MetadataModifier, StripCountsOnlyFilesExifToolWrote) {
    Fixture f;
    f.exifTool = "/fake/exiftool";
    f.runner.handler = failsOnBadJpg;
    const QString dir = makeTempFolder();
    const QString good = writeFile(dir + "/good.jpg");
    const QString bad = writeFile(dir + "/bad.jpg");
    // Both files are tried, but the exit code 1 for bad.jpg keeps it out of the count.
    EXPECT_EQ(f.modifier.stripGPSAndPrivacyEXIF({good, bad}), 1);
    // The very first call is already the rewrite of the first file: stripping does not ask for the
    // list of writable types beforehand.
    EXPECT_EQ(f.runner.calls().first().arguments,
              QStringList({"-overwrite_original", "-P", "-gps:all=", "-xmp:geotag=", "-Exif:CameraOwnerName=",
                           "-Exif:BodySerialNumber=", good}));
}

TEST(MetadataModifier, AFolderIsStrippedFileByFileAndEachPhotoKeepsItsTags) {
    REQUIRE_EXIFTOOL();
    // Run to the end, and ended in the middle of its second photo.
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended midway" : "whole");
        const QString folder = makeTempFolder() + "/Trip";
        // The hidden photo is part of the batch: stripping a folder takes it along, unlike dating
        // from file names.
        const QStringList photos{folder + "/a.jpg", folder + "/.b.jpg", folder + "/c.jpg"};
        for (const QString& photo : photos) {
            makeJpeg(photo);
            writeTags(photo, {"-Make=Kodak", "-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=20",
                              "-GPSLongitudeRef=E"});
            giveTagAndPermissions(photo);
        }
        const QString notes = writeFile(folder + "/notes.txt", "notes"); // not a type exiftool writes
        const QString nested = makeJpeg(folder + "/sub/d.jpg");
        writeTags(nested, {"-GPSLatitude=10", "-GPSLatitudeRef=N"});
        // Left alone: a link (to a photo elsewhere), and a FIFO that no one writes to.
        const QString elsewhere = makeJpeg(makeTempFolder() + "/elsewhere.jpg");
        writeTags(elsewhere, {"-GPSLatitude=10", "-GPSLatitudeRef=N"});
        ASSERT_TRUE(QFile::link(elsewhere, folder + "/link.jpg"));
        // Opening a FIFO to read waits until someone writes to it, so the test would hang if the
        // modifier opened this one. Its name ends in .jpg, so the suffix alone cannot rule it out.
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/x.jpg").constData(), 0600), 0);
        const QDateTime folderDate = local(2019, 7, 7, 7, 7, 7);
        // Comes after everything was created in the folder, as each new entry changes the folder's
        // own date.
        setModified(folder, folderDate);

        EndsTheSecondRewrite runner;
        runner.endSecond = ended;
        MetadataModifier modifier(FileOps::system(), runner, &locateExifTool);
        // The folder counts as one item. When the run is ended midway the result is 0, although
        // one of its photos has been stripped by then.
        EXPECT_EQ(modifier.stripGPSAndPrivacyEXIF({folder}, {nullptr, &runner.stop}), ended ? 0 : 1);

        int stripped = 0;
        for (const QString& photo : photos) {
            SCOPED_TRACE(photo.toStdString());
            stripped += readTag(photo, "GPSLatitude").isEmpty() ? 1 : 0;
            EXPECT_EQ(readTag(photo, "Make"), "Kodak");
            expectTagAndPermissionsKept(photo);
        }
        // Ended midway, one photo is done, the second is as it was and the third was not begun.
        // The photos are counted, not named, so the test does not depend on the order in which
        // they are taken.
        EXPECT_EQ(stripped, ended ? 1 : 3);
        EXPECT_EQ(readTag(nested, "GPSLatitude"), "10") << "sub-folders are not entered";
        EXPECT_EQ(readTag(elsewhere, "GPSLatitude"), "10");
        EXPECT_TRUE(QFileInfo(folder + "/link.jpg").isSymLink());
        EXPECT_EQ(readFile(notes), "notes");
        // Putting replacements in place changes a folder's date, so it has to be set back
        // afterwards, also when the run was ended early.
        EXPECT_EQ(modified(folder), folderDate);
        // Hidden entries are listed because the temporary file of .b.jpg would itself start with a
        // dot.
        EXPECT_TRUE(QDir(folder).entryList({"*_exiftool_tmp"}, QDir::Files | QDir::Hidden).isEmpty());
        // exiftool takes every photo again.
        const ProcessResult again =
            ProcessRunner::system().run(installedExifTool(), QStringList{"-overwrite_original", "-Artist=x"} + photos);
        EXPECT_TRUE(again.succeeded()) << again.standardError.toStdString();
    }
}

TEST(MetadataModifier, WithExifToolAFileIsDatedOnlyAfterItsEXIFDatesWereWritten) {
    // Shift and sequential dates alike: a file of a type exiftool writes that it failed on keeps
    // its dates and is not counted. A failure on any other type, or where the list of types
    // cannot be read, is the type's: the file is dated and counted.
    for (const bool listed : {true, false}) {
        for (const bool sequential : {false, true}) {
            SCOPED_TRACE(std::string(sequential ? "sequential" : "shift") + (listed ? "" : ", no list"));
            Fixture f;
            f.exifTool = "/fake/exiftool";
            // Takes listed by value, so the handler does not refer to the loop variable.
            f.runner.handler = [listed](const QString&, const QStringList& arguments) {
                return failsOnBadFiles(arguments, listed);
            };
            const QString dir = makeTempFolder();
            const QDateTime before = local(2020, 1, 1, 8, 0, 0);
            const QStringList files{writeFile(dir + "/good.jpg"), writeFile(dir + "/bad.jpg"),
                                    writeFile(dir + "/bad.avi")};
            for (const QString& file : files)
                setModified(file, before);
            const int count = sequential ? f.modifier.applySequentialDates(files, local(2022, 6, 1, 9, 0, 0), 60)
                                         : f.modifier.shiftDates(files, 3600);
            // With the list, good.jpg and bad.avi count and bad.jpg does not, as JPG is on the
            // list. Without it, nothing shows that bad.jpg is of a writable type, so all three
            // count.
            EXPECT_EQ(count, listed ? 2 : 3);
            EXPECT_NE(modified(files[0]), before);
            // Exactly when the list could be read does bad.jpg keep its date.
            EXPECT_EQ(modified(files[1]) == before, listed);
            EXPECT_NE(modified(files[2]), before);
            // A list that cannot be read is not asked for again with the next file, and a failure
            // on one file does not end the batch.
            EXPECT_EQ(f.runner.calls().size(), 4) << "the list, then every file";
        }
    }
}

// Named through a link, the file it points to is rewritten and the link stays a link.
TEST(MetadataModifier, EveryInPlaceRewriteKeepsTheFilesTagsAndPermissions) {
    REQUIRE_EXIFTOOL();
    MetadataModifier modifier(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    GooglePhotosTakeoutService takeout(FileOps::system(), ProcessRunner::system(), &locateExifTool);
    const struct {
        const char* name;
        std::function<int(const QString& photo)> rewrite; // the number of files it rewrote
        QString tag;                                     // what it writes, and the value then read
        QString value;
        // Rows that leave this out use the photo's own path.
        bool throughLink = false;
    } cases[] = {
        {"strip", [&](const QString& photo) { return modifier.stripGPSAndPrivacyEXIF({photo}); }, "GPSLatitude",
         ""},
        {"date shift", [&](const QString& photo) { return modifier.shiftDates({photo}, 86400); },
         "DateTimeOriginal", "2021:05:05 10:00:00"},
        {"sequential dates",
         [&](const QString& photo) { return modifier.applySequentialDates({photo}, local(2022, 6, 1, 9, 0, 0), 60); },
         "DateTimeOriginal", "2022:06:01 09:00:00"},
        {"Takeout restore",
         [&](const QString& photo) {
             // The sidecar is written only in this case. Its timestamp counts seconds from the
             // epoch, while the tag is expected as that instant in local time.
             writeFile(photo + ".json", R"({"photoTakenTime": {"timestamp": "1600000000"}})");
             return takeout.processBatch({takeout.matchForMediaFile(photo)}, false).modifiedCount;
         },
         "DateTimeOriginal", QDateTime::fromSecsSinceEpoch(1600000000).toString("yyyy:MM:dd HH:mm:ss")},
        {"strip through a link", [&](const QString& link) { return modifier.stripGPSAndPrivacyEXIF({link}); },
         "GPSLatitude", "", true},
        {"date shift through a link", [&](const QString& link) { return modifier.shiftDates({link}, 86400); },
         "DateTimeOriginal", "2021:05:05 10:00:00", true},
        {"sequential dates through a link",
         [&](const QString& link) { return modifier.applySequentialDates({link}, local(2022, 6, 1, 9, 0, 0), 60); },
         "DateTimeOriginal", "2022:06:01 09:00:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new photo, so no rewrite sees what an earlier one left.
        const QString dir = makeTempFolder();
        const QString photo = makeJpeg(dir + "/photo.jpg");
        writeTags(photo, {"-DateTimeOriginal=2021:05:04 10:00:00", "-GPSLatitude=10", "-GPSLatitudeRef=N",
                          "-GPSLongitude=20", "-GPSLongitudeRef=E"});
        giveTagAndPermissions(photo);
        const QString link = dir + "/link.jpg";
        // The target is relative and is resolved from the folder of the link, where the photo
        // lies.
        ASSERT_TRUE(QFile::link("photo.jpg", link));
        EXPECT_EQ(c.rewrite(c.throughLink ? link : photo), 1);
        EXPECT_EQ(readTag(photo, c.tag), c.value);
        expectTagAndPermissionsKept(photo);
        // Had the link been replaced by a regular file, it would have no target any more.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(photo).canonicalFilePath());
    }
}

TEST(MetadataModifier, ARewriteEndedMidFileLeavesNoTemporaryFileBehind) {
    const QString dir = makeTempFolder();
    const QString stuck = writeStuckExifTool(dir);
    const QString photo = writeFile(dir + "/photo.jpg", "old");
    // The script writes only to the temporary file and then sleeps, so the run is ended at 500 ms.
    // The photo must still hold its old content, and the half-made replacement must be gone.
    EXPECT_FALSE(rewriteWithExifTool(ProcessRunner::system(), stuck, {photo}, photo, 500));
    EXPECT_EQ(readFile(photo), "old");
    EXPECT_FALSE(QFileInfo::exists(photo + "_exiftool_tmp"));

    // A temporary file that was there before the run is not this run's to remove.
    const QString failing = writeFile(dir + "/failing-exiftool", "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString earlier = writeFile(photo + "_exiftool_tmp", "earlier");
    // This script exits with 1 at once and touches no file, so the temporary file found afterwards
    // can only be the earlier one.
    EXPECT_FALSE(rewriteWithExifTool(ProcessRunner::system(), failing, {photo}, photo, 5000));
    EXPECT_EQ(readFile(earlier), "earlier");
}

} // namespace
