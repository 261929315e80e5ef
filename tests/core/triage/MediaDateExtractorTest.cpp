/*
 * Checks which date a photo or video is named after and how that date is laid out in the new name.
 * Each test asks the extractor through one helper, with a fixed clock, a fixed offset from UTC and
 * made-up creation dates, so the expected names are exact. A date or Unix time read from the file
 * name comes first, then the file's creation date, then the clock.
 */
#include "core/triage/MediaDateExtractor.h"

#include "core/settings/AppSettings.h"
#include "support/FakeClock.h"
#include "support/FakeFileOps.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class MediaDateExtractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.setRenamePhotos(true);
        settings.setPhotoNamingFormat(PhotoNamingFormat::prefixDate);
        // Dates are written with ASCII digits whatever the user's locale.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QString name(const QString& fileName, const QString& type = "Photo", const QString& prefix = "Photo") {
        return extractor.resolveDateName(folder + "/" + fileName, type, prefix);
    }

    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder()};
    FakeScreenshotLocations screenshots;
    AppSettings settings{defaults, folders, screenshots};
    FakeFileOps fileOps;
    FakeClock clock{QDateTime(QDate(2026, 11, 10), QTime(14, 32, 28), QTimeZone::utc())};
    // 7200 seconds is UTC+2: the clock's 14:32:28 appears as 16:32:28 in a name, and a creation
    // time of 08:00:05 as 10:00:05.
    MediaDateExtractor extractor{settings, fileOps, clock, QTimeZone(7200)};
    QString folder = makeTempFolder();
};

TEST_F(MediaDateExtractorTest, NamesFromTheBestDateFound) {
    const QDateTime created(QDate(2023, 7, 4), QTime(8, 0, 5), QTimeZone::utc());
    struct Case {
        const char* fileName;
        const char* type;
        const char* expected;
    };
    // Unix times count in seconds or milliseconds: 1714567890 is 12:51:30 UTC, so 14:51:30 here.
    // Digits that follow IMG_ are not read as a date, so those two cases take the creation date.
    const Case cases[] = {
        {"IMG_20240501_123456.jpg", "Photo", "Photo_2023-07-04_10-00-05.jpg"},
        {"Screenshot 2024-05-01 at 12.34.56.png", "Photo", "Photo_2024-05-01.png"},
        {"2024-05-01_12-30-45.HEIC", "Photo", "Photo_2024-05-01_12-30-45.heic"},
        {"2024.05.01T12.30.45.jpg", "Photo", "Photo_2024-05-01_12-30-45.jpg"},
        {"2024-13-45.jpg", "Photo", "Photo_2024-13-45.jpg"},
        {"1714567890.jpg", "Photo", "Photo_2024-05-01_14-51-30.jpg"},
        {"clip-1714567890123.MP4", "Video", "Video_2024-05-01_14-51-30.mp4"},
        {"IMG_1714567890.jpg", "Photo", "Photo_2023-07-04_10-00-05.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // Set for every case, so a name that carries its own date also shows that it outranks the
        // creation date.
        fileOps.setCreationDate(folder + "/" + c.fileName, created);
        EXPECT_EQ(name(c.fileName, c.type, c.type), c.expected);
    }
    // No date in the name and no file: the current date.
    EXPECT_EQ(name("holiday.jpg"), "Photo_2026-11-10_16-32-28.jpg");
    // An empty prefix gives way to the type.
    EXPECT_EQ(name("2024-05-01.jpg", "Video", ""), "Video_2024-05-01.jpg");
}

TEST_F(MediaDateExtractorTest, TheNamingFormatShapesTheName) {
    struct Case {
        PhotoNamingFormat format;
        bool rename;
        const char* expected;
    };
    // With originalName, or with renaming off, the file name comes back unchanged, .JPG included.
    // The other formats rebuild it and lower the extension.
    const Case cases[] = {
        {PhotoNamingFormat::dateOnly, true, "2024-05-01.jpg"},
        {PhotoNamingFormat::prefixDate, true, "Photo_2024-05-01.jpg"},
        {PhotoNamingFormat::dateSuffix, true, "2024-05-01_Photo.jpg"},
        {PhotoNamingFormat::originalName, true, "Photo_2024-05-01.JPG"},
        {PhotoNamingFormat::dateSuffix, false, "Photo_2024-05-01.JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.format).toStdString());
        settings.setPhotoNamingFormat(c.format);
        settings.setRenamePhotos(c.rename);
        EXPECT_EQ(name("Photo_2024-05-01.JPG"), c.expected);
    }
}

} // namespace
