#include "core/explorer/metadata/FileEXIFInfo.h"

#include "core/explorer/metadata/Exiv2Support.h"
#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace kelvane {

namespace {

constexpr qint64 kMismatchToleranceMs = 60 * 1000;

bool isNumeric(Exiv2::TypeId type) {
    switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::unsignedRational:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
        return true;
    default:
        return false;
    }
}

class ExifReader {
public:
    explicit ExifReader(const Exiv2::ExifData& data) : m_data(data) {}

    const Exiv2::Exifdatum* find(const char* key) const {
        const auto it = m_data.findKey(Exiv2::ExifKey(key));
        return it == m_data.end() ? nullptr : &*it;
    }

    std::optional<QString> text(const char* key) const {
        const Exiv2::Exifdatum* datum = find(key);
        if (!datum || datum->typeId() != Exiv2::asciiString)
            return std::nullopt;
        QString value = QString::fromStdString(datum->toString());
        while (!value.isEmpty() && value.back() == QChar(0))
            value.chop(1);
        return value;
    }

    std::optional<QString> trimmedText(const char* key) const {
        std::optional<QString> value = text(key);
        if (!value)
            return value;
        qsizetype start = 0;
        qsizetype end = value->size();
        auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (start < end && blank(value->at(start)))
            ++start;
        while (end > start && blank(value->at(end - 1)))
            --end;
        return value->mid(start, end - start);
    }

    std::optional<double> number(const char* key, long index = 0) const {
        const Exiv2::Exifdatum* datum = find(key);
        if (!datum || !isNumeric(datum->typeId()) || datum->count() <= index)
            return std::nullopt;
        return numberAt(*datum, index);
    }

    static std::optional<double> numberAt(const Exiv2::Exifdatum& datum, long index) {
        if (datum.typeId() == Exiv2::unsignedRational || datum.typeId() == Exiv2::signedRational) {
            const Exiv2::Rational r = datum.toRational(index);
            if (r.second == 0)
                return std::nullopt;
            return static_cast<double>(r.first) / static_cast<double>(r.second);
        }
        return static_cast<double>(datum.toFloat(index));
    }

    // Degrees, minutes and seconds as decimal degrees.
    std::optional<double> coordinate(const char* key) const {
        const Exiv2::Exifdatum* datum = find(key);
        if (!datum || !isNumeric(datum->typeId()) || datum->count() < 1)
            return std::nullopt;
        double degrees = 0;
        const double scale[] = {1.0, 60.0, 3600.0};
        for (long i = 0; i < std::min<long>(3, datum->count()); ++i) {
            const std::optional<double> part = numberAt(*datum, i);
            if (!part)
                return std::nullopt;
            degrees += *part / scale[i];
        }
        return degrees;
    }

    std::optional<QDateTime> date(const char* key) const {
        const std::optional<QString> value = text(key);
        if (!value)
            return std::nullopt;
        QDateTime parsed = QDateTime::fromString(value->trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        if (!parsed.isValid())
            return std::nullopt;
        return parsed;
    }

private:
    const Exiv2::ExifData& m_data;
};

void readImageFields(const QString& path, FileEXIFInfo& info) {
    ensureExiv2Ready();
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get())
            return;
        image->readMetadata();
        if (image->pixelWidth() > 0)
            info.pixelWidth = image->pixelWidth();
        if (image->pixelHeight() > 0)
            info.pixelHeight = image->pixelHeight();

        const ExifReader exif(image->exifData());
        info.cameraMake = exif.trimmedText("Exif.Image.Make");
        info.cameraModel = exif.trimmedText("Exif.Image.Model");
        info.lensModel = exif.trimmedText("Exif.Photo.LensModel");
        if (const std::optional<double> iso = exif.number("Exif.Photo.ISOSpeedRatings"))
            info.iso = static_cast<int>(*iso);
        if (const std::optional<double> exposure = exif.number("Exif.Photo.ExposureTime"))
            info.exposureTime = formatExposureTime(*exposure);
        info.fNumber = exif.number("Exif.Photo.FNumber");
        info.focalLength = exif.number("Exif.Photo.FocalLength");
        if (exif.find("Exif.Photo.DateTimeOriginal"))
            info.exifDateOriginal = exif.date("Exif.Photo.DateTimeOriginal");
        else
            info.exifDateOriginal = exif.date("Exif.Photo.DateTimeDigitized");

        const std::optional<double> latitude = exif.coordinate("Exif.GPSInfo.GPSLatitude");
        const std::optional<double> longitude = exif.coordinate("Exif.GPSInfo.GPSLongitude");
        if (latitude && longitude) {
            const QString latitudeRef =
                exif.text("Exif.GPSInfo.GPSLatitudeRef").value_or(QStringLiteral("N"));
            const QString longitudeRef =
                exif.text("Exif.GPSInfo.GPSLongitudeRef").value_or(QStringLiteral("E"));
            info.latitude =
                latitudeRef.toUpper() == QLatin1String("S") ? -std::abs(*latitude) : std::abs(*latitude);
            info.longitude =
                longitudeRef.toUpper() == QLatin1String("W") ? -std::abs(*longitude) : std::abs(*longitude);
        }
    } catch (const std::exception&) {
        // Not an image Exiv2 knows, or damaged: the summary keeps the file attributes only.
    }
}

} // namespace

bool FileEXIFInfo::hasDateMismatch() const {
    const std::optional<QDateTime> file = fileDate();
    if (!exifDateOriginal || !file)
        return false;
    return std::abs(exifDateOriginal->msecsTo(*file)) > kMismatchToleranceMs;
}

std::optional<QString> formatExposureTime(double seconds) {
    if (!(seconds > 0))
        return std::nullopt;
    if (seconds >= 1)
        return QString::asprintf("%.1fs", seconds);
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
    if (attributes.isFile())
        readImageFields(path, info);
    return info;
}

} // namespace kelvane
