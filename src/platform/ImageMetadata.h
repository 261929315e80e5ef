#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kelvane {

// What an image's own metadata says. Unknown values are empty.
struct ImageExif {
    std::optional<int> pixelWidth;
    std::optional<int> pixelHeight;
    std::optional<QString> cameraMake;
    std::optional<QString> cameraModel;
    std::optional<QString> lensModel;
    std::optional<int> iso;
    std::optional<double> exposureSeconds;
    std::optional<double> fNumber;
    std::optional<double> focalLength;
    // When the picture was taken, else when it was digitized.
    std::optional<QDateTime> exifDateOriginal;
    // Signed decimal degrees, both or neither.
    std::optional<double> latitude;
    std::optional<double> longitude;
};

// Reading and rewriting the EXIF data of image files. Safe from several threads at once.
class ImageMetadata {
public:
    virtual ~ImageMetadata() = default;

    // The EXIF summary of the image at `path`; empty when it is no image the reader knows.
    virtual ImageExif readExif(const QString& path) const = 0;

    // The image `bytes` without their EXIF GPS data, everything else kept. Empty when they
    // cannot be rewritten.
    virtual QByteArray withoutGPS(const QByteArray& bytes) const = 0;

    static ImageMetadata& system();
};

} // namespace kelvane
