#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kelvane {

class FileOps;

// Summary of one file's attributes and EXIF data, as the inspector shows it. Unknown values are
// empty.
struct FileEXIFInfo {
    QString url;
    qint64 fileSize = 0;
    std::optional<int> pixelWidth;
    std::optional<int> pixelHeight;
    std::optional<QString> cameraMake;
    std::optional<QString> cameraModel;
    std::optional<QString> lensModel;
    std::optional<int> iso;
    std::optional<QString> exposureTime;
    std::optional<double> fNumber;
    std::optional<double> focalLength;
    std::optional<QDateTime> exifDateOriginal;
    std::optional<QDateTime> fsCreationDate;
    std::optional<QDateTime> fsModificationDate;
    std::optional<double> latitude;
    std::optional<double> longitude;

    // The file date that the date tools set: Linux keeps no settable creation time, so they
    // write the modification time and compare against it.
    std::optional<QDateTime> fileDate() const { return fsModificationDate; }

    // The capture date and the file date are more than a minute apart.
    bool hasDateMismatch() const;
    bool hasGPS() const { return latitude.has_value() && longitude.has_value(); }
};

// Reads the summary of `path`: file attributes, then the image's EXIF data through Exiv2.
FileEXIFInfo readFileEXIFInfo(const QString& path, const FileOps& files);

// "1/250s" below a second, "2.5s" from a second up; empty when the time is not positive.
std::optional<QString> formatExposureTime(double seconds);

} // namespace kelvane
