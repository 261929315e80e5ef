/*
 * Checks reading a file's metadata into a FileEXIFInfo, and two rules that go with it: when
 * capture and file dates disagree, and how an exposure time is written. The first test puts real
 * tags into small JPEGs and reads them back, so it depends on ExifTool. The others work on an
 * untagged file, a struct filled by hand or bare numbers. Absent values stay empty optionals,
 * except that fileSize becomes 0.
 */
#include "core/explorer/metadata/FileEXIFInfo.h"

#include "MetadataFixtures.h"
#include "platform/FileOps.h"

#include <cmath>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(FileEXIFInfo, ReadsTheCameraExposureDateAndPosition) {
    REQUIRE_EXIFTOOL();
    const QString dir = makeTempFolder();
    const struct {
        const char* name;
        QStringList tags;
        std::optional<double> latitude;
        std::optional<double> longitude;
        std::optional<QDateTime> date;
    } cases[] = {
        // Lower-case reference s; no longitude reference means east.
        {"full.jpg",
         {"-Make= Canon\t", "-Model=EOS R", "-LensModel=RF 35mm", "-ISO=200", "-ExposureTime=0.004",
          "-FNumber=2.8", "-FocalLength=35", "-DateTimeOriginal=2024:03:05 14:07:09",
          "-ExifIFD:CreateDate=2000:01:01 00:00:00", "-GPSLatitude=48.2", "-GPSLatitudeRef#=s",
          "-GPSLongitude=2.35"},
         -48.2,
         2.35,
         QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
        {"southwest.jpg",
         {"-GPSLatitude=33.5", "-GPSLatitudeRef=S", "-GPSLongitude=70.25", "-GPSLongitudeRef=W"},
         -33.5,
         -70.25,
         std::nullopt},
        {"digitized.jpg",
         {"-ExifIFD:CreateDate=2010:10:10 10:10:10"},
         {},
         {},
         QDateTime(QDate(2010, 10, 10), QTime(10, 10, 10))},
        {"bad-original.jpg",
         {"-DateTimeOriginal#=sometime", "-ExifIFD:CreateDate=2010:10:10 10:10:10"},
         {},
         {},
         std::nullopt},
        {"latitude-only.jpg", {"-GPSLatitude=10"}, {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString path = makeJpeg(dir + "/" + c.name);
        writeTags(path, c.tags);
        const FileEXIFInfo info = readFileEXIFInfo(path, FileOps::system());
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.pixelWidth, 16);
        EXPECT_EQ(info.pixelHeight, 8);
        // Measured after writeTags, because adding tags changes the length of the file.
        EXPECT_EQ(info.fileSize, QFileInfo(path).size());
        // The original date wins over the creation date, so full.jpg gives 2024 and not 2000. The
        // creation date fills in when there is no original, as in digitized.jpg, but not when the
        // original is present and unreadable, as in bad-original.jpg.
        EXPECT_EQ(info.exifDateOriginal, c.date);
        // A position needs both coordinates, so latitude-only.jpg has none. The assertion also
        // stops the test before an empty optional is read below. South and west turn negative:
        // 33.5 S becomes -33.5.
        ASSERT_EQ(info.hasGPS(), c.latitude.has_value());
        if (c.latitude) {
            EXPECT_NEAR(*info.latitude, *c.latitude, 1e-6);
            EXPECT_NEAR(*info.longitude, *c.longitude, 1e-6);
        }
    }
    const FileEXIFInfo full = readFileEXIFInfo(dir + "/full.jpg", FileOps::system());
    // The tag was written with a blank in front and a tab behind, and both are trimmed.
    EXPECT_EQ(full.cameraMake, "Canon");
    EXPECT_EQ(full.cameraModel, "EOS R");
    EXPECT_EQ(full.lensModel, "RF 35mm");
    EXPECT_EQ(full.iso, 200);
    // 0.004 seconds is shown as its reciprocal: 1 / 0.004 = 250.
    EXPECT_EQ(full.exposureTime, "1/250s");
    EXPECT_NEAR(full.fNumber.value_or(0), 2.8, 1e-6);
    EXPECT_NEAR(full.focalLength.value_or(0), 35, 1e-6);
}

TEST(FileEXIFInfo, OtherFilesGiveTheirAttributesOnly) {
    const QString dir = makeTempFolder();
    const QString text = writeFile(dir + "/notes.txt", "hello");
    const FileEXIFInfo info = readFileEXIFInfo(text, FileOps::system());
    EXPECT_EQ(info.fileSize, 5);
    EXPECT_TRUE(info.fsCreationDate.has_value());
    EXPECT_EQ(info.fsModificationDate, QFileInfo(text).lastModified());
    EXPECT_FALSE(info.pixelWidth || info.cameraMake || info.exifDateOriginal || info.hasGPS());

    const FileEXIFInfo missing = readFileEXIFInfo(dir + "/missing.jpg", FileOps::system());
    // A path that does not exist gives an empty result instead of an error.
    EXPECT_EQ(missing.fileSize, 0);
    EXPECT_FALSE(missing.fsCreationDate || missing.fsModificationDate);
}

TEST(FileEXIFInfo, MismatchNeedsMoreThanAMinuteBetweenCaptureAndFileDate) {
    FileEXIFInfo info;
    const QDateTime captured(QDate(2024, 1, 1), QTime(12, 0, 0));
    info.exifDateOriginal = captured;
    EXPECT_FALSE(info.hasDateMismatch()) << "no file date";
    // The limit itself is still a match, in both directions: 60 seconds apart is accepted, 61 is
    // not.
    for (const auto& [offset, mismatch] : {std::pair{60, false}, {-60, false}, {61, true}, {-61, true}}) {
        info.fsModificationDate = captured.addSecs(offset);
        EXPECT_EQ(info.hasDateMismatch(), mismatch) << offset;
    }
}

TEST(FileEXIFInfo, ExposureTimeTexts) {
    // Below one second the text uses the rounded reciprocal, so a third gives 1/3s. From one
    // second on it is a decimal with one digit, and zero or negative times have no text. The 1e-12
    // case needs a denominator larger than 32 bits can hold.
    const struct {
        double seconds;
        std::optional<QString> text;
    } cases[] = {
        {0.004, "1/250s"},           {2.5, "2.5s"},     {1, "1.0s"},
        {1.0 / 3, "1/3s"},           {0, std::nullopt}, {-1, std::nullopt},
        {1e-12, "1/1000000000000s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatExposureTime(c.seconds), c.text) << c.seconds;
    // The reciprocal is about 1e300, and converting that to an integer type would be undefined
    // behaviour. The exact text is left open here.
    EXPECT_TRUE(formatExposureTime(1e-300).has_value())
        << "a reciprocal beyond any integer still gives a text";
}

} // namespace
