#pragma once

#include "platform/ImageMetadata.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kelvane {

class FileOps;

// Summary of one file's attributes and EXIF data, as the inspector shows it. Unknown values are
// empty.
struct FileEXIFInfo : ImageExif {
    QString url;
    qint64 fileSize = 0;
    // The exposure time as text (formatExposureTime).
    std::optional<QString> exposureTime;
    std::optional<QDateTime> fsCreationDate;
    std::optional<QDateTime> fsModificationDate;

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
