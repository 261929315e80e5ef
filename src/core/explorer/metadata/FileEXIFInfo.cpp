/*
 * Gathers a file's attributes and EXIF data into one summary, words the exposure time, and
 * compares the capture date with the file date.
 */
#include "core/explorer/metadata/FileEXIFInfo.h"

#include "platform/FileOps.h"

#include <QFileInfo>

#include <cmath>

namespace kelvane {

namespace {

constexpr qint64 kMismatchToleranceMs = 60 * 1000;

} // namespace

bool FileEXIFInfo::hasDateMismatch() const {
    const std::optional<QDateTime> file = fileDate();
    if (!exifDateOriginal || !file)
        return false;
    // Either date may be the later one; a gap of exactly 60 seconds is still no mismatch.
    return std::abs(exifDateOriginal->msecsTo(*file)) > kMismatchToleranceMs;
}

std::optional<QString> formatExposureTime(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0))
        return std::nullopt;
    if (seconds >= 1)
        return QString::asprintf("%.1fs", seconds);
    // 0.004 gives 250 and so "1/250s"; 0.6 gives 1.67, rounded to "1/2s". For an extremely small
    // time the division overflows to infinity, which the next check rejects.
    const double reciprocal = std::round(1.0 / seconds);
    if (!std::isfinite(reciprocal))
        return std::nullopt;
    return QStringLiteral("1/") + QString::number(reciprocal, 'f', 0) + QLatin1Char('s');
}

FileEXIFInfo readFileEXIFInfo(const QString& path, const FileOps& files) {
    FileEXIFInfo info;
    info.url = path;
    const QFileInfo attributes(path);
    if (attributes.exists()) {
        info.fileSize = attributes.size();
        const QDateTime created = files.creationDate(path);
        if (created.isValid())
            info.fsCreationDate = created;
        info.fsModificationDate = attributes.lastModified();
    }
    if (attributes.isFile()) {
        // Assigns the base part alone, so the path, size and dates set above survive.
        static_cast<ImageExif&>(info) = ImageMetadata::system().readExif(path);
        if (info.exposureSeconds)
            info.exposureTime = formatExposureTime(*info.exposureSeconds);
    }
    return info;
}

} // namespace kelvane
