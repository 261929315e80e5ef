#pragma once

#include "core/explorer/metadata/ExifTool.h"
#include "platform/ProcessRunner.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kelvane::test {

// A small JPEG written by Qt, without any EXIF data.
inline QString makeJpeg(const QString& path, int width = 16, int height = 8) {
    writeFile(path, QByteArray()); // creates the folders
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

// The installed exiftool; empty when it is missing.
inline QString installedExifTool() {
    return locateExifTool();
}

// Writes EXIF tags into a fixture with the real exiftool.
inline void writeTags(const QString& path, const QStringList& tags) {
    const ProcessResult result = ProcessRunner::system().run(
        installedExifTool(), QStringList{QStringLiteral("-overwrite_original")} + tags + QStringList{path});
    ASSERT_TRUE(result.succeeded()) << result.standardError.toStdString();
}

// A batch of photos with a place in them: `count` gradient JPEGs `width` pixels wide (4:3) in
// `folder`, tagged in one exiftool run. KELVANE_STRIP_PHOTOS and KELVANE_STRIP_PHOTO_WIDTH, when
// set, make the batch larger for runs by hand (the sanitizer builds).
inline QStringList makePhotosWithPlaces(const QString& folder, int count, int width) {
    bool ok = false;
    if (const int asked = qEnvironmentVariableIntValue("KELVANE_STRIP_PHOTOS", &ok); ok && asked > 0)
        count = asked;
    if (const int asked = qEnvironmentVariableIntValue("KELVANE_STRIP_PHOTO_WIDTH", &ok); ok && asked > 0)
        width = asked;
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        photos << folder + QStringLiteral("/photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(writeImage(photos.last(), QSize(width, width * 3 / 4)));
    }
    const ProcessResult result = ProcessRunner::system().run(
        installedExifTool(),
        QStringList{QStringLiteral("-overwrite_original"), QStringLiteral("-GPSLatitude=48.85"),
                    QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=2.35"),
                    QStringLiteral("-GPSLongitudeRef=E")} +
            photos,
        300000);
    EXPECT_TRUE(result.succeeded()) << result.standardError.toStdString();
    return photos;
}

// How many of the files still hold a GPS position.
inline int countWithPlace(const QStringList& files) {
    const ProcessResult result = ProcessRunner::system().run(
        installedExifTool(), QStringList{QStringLiteral("-q"), QStringLiteral("-p"), QStringLiteral("$GPSLatitude")} + files,
        300000);
    return int(QString::fromUtf8(result.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// One tag's value as exiftool reads it (raw value, no formatting).
inline QString readTag(const QString& path, const QString& tag) {
    const ProcessResult result = ProcessRunner::system().run(
        installedExifTool(), {QStringLiteral("-b"), QStringLiteral("-") + tag, path});
    return QString::fromUtf8(result.standardOutput);
}

// Runs a test in another time zone, so local and universal times differ.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

#define REQUIRE_EXIFTOOL()                                                                                   \
    if (kelvane::test::installedExifTool().isEmpty())                                                        \
    GTEST_SKIP() << "exiftool is not installed"

} // namespace kelvane::test
