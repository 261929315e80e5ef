// The picture metadata module: loaded on the first EXIF read or GPS removal.
#include "platform/ImageMetadata.h"

// Exiv2's headers still use std::auto_ptr; the deprecation warnings stay confined to them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <QFile>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kelvane {

namespace {

// Silences Exiv2's warnings on stderr and sets up its XMP parser once, before any thread uses it.
void ensureExiv2Ready() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        // Turns on Exiv2's reader for ISO base media containers such as HEIC and AVIF.
        Exiv2::enableBMFF(true);
    });
}

// The gate for number() and coordinate(): a tag stored as text or as undefined bytes counts as
// missing instead of being converted to some number.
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

// Typed lookups in the Exif data of one image, where a missing tag or one of the wrong type gives
// nullopt. It holds a reference, so the image that owns the data must outlive the reader.
class ExifReader {
public:
    explicit ExifReader(const Exiv2::ExifData& data) : m_data(data) {}

    // The pointer leads into the Exif data and holds as long as that is not changed. ExifKey
    // throws on a key it does not accept, which ends in the catch of readExif.
    const Exiv2::Exifdatum* find(const char* key) const {
        const auto it = m_data.findKey(Exiv2::ExifKey(key));
        return it == m_data.end() ? nullptr : &*it;
    }

    std::optional<QString> text(const char* key) const {
        const Exiv2::Exifdatum* datum = find(key);
        if (!datum || datum->typeId() != Exiv2::asciiString)
            return std::nullopt;
        QString value = QString::fromStdString(datum->toString());
        // NULs left at the end would become part of the string and spoil comparisons such as the
        // one with S or W.
        while (!value.isEmpty() && value.back() == QChar(0))
            value.chop(1);
        return value;
    }

    // Cuts spaces and tabs at both ends only. For " X1 " start stops at 1 and end at 3, which
    // leaves "X1". A value of nothing but blanks comes back as an empty string, not as nullopt.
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
        // The count check keeps the index inside the tag's values, and an empty tag fails it even
        // for index 0.
        if (!datum || !isNumeric(datum->typeId()) || datum->count() <= index)
            return std::nullopt;
        return numberAt(*datum, index);
    }

    static std::optional<double> numberAt(const Exiv2::Exifdatum& datum, long index) {
        if (datum.typeId() == Exiv2::unsignedRational || datum.typeId() == Exiv2::signedRational) {
            const Exiv2::Rational r = datum.toRational(index);
            // A zero denominator has no value to give, so the number counts as missing. An
            // exposure time of 1/250 gives 0.004.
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
            // One unusable part drops the whole coordinate, as a sum without it would point to a
            // different place.
            if (!part)
                return std::nullopt;
            // The parts 48, 51 and 36 add up to 48 + 51/60 + 36/3600 = 48.86. A tag with only one
            // or two parts is summed the same way.
            degrees += *part / scale[i];
        }
        return degrees;
    }

    // Exif writes dates with colons, as in 2021:03:04 10:20:30, and this form names no time zone,
    // so the result is in local time. A placeholder such as 0000:00:00 00:00:00 does not parse and
    // gives nullopt.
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

class Exiv2ImageMetadata final : public ImageMetadata {
public:
    ImageExif readExif(const QString& path) const override {
        ensureExiv2Ready();
        ImageExif result;
        try {
            auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            if (!image.get())
                return result;
            image->readMetadata();
            if (image->pixelWidth() > 0)
                result.pixelWidth = image->pixelWidth();
            if (image->pixelHeight() > 0)
                result.pixelHeight = image->pixelHeight();

            const ExifReader exif(image->exifData());
            result.cameraMake = exif.trimmedText("Exif.Image.Make");
            result.cameraModel = exif.trimmedText("Exif.Image.Model");
            result.lensModel = exif.trimmedText("Exif.Photo.LensModel");
            if (const std::optional<double> iso = exif.number("Exif.Photo.ISOSpeedRatings"))
                result.iso = static_cast<int>(*iso);
            result.exposureSeconds = exif.number("Exif.Photo.ExposureTime");
            result.fNumber = exif.number("Exif.Photo.FNumber");
            result.focalLength = exif.number("Exif.Photo.FocalLength");
            // The fallback hangs on the tag being absent, not on its date being readable: an
            // original date that is there but does not parse leaves the result without a date.
            if (exif.find("Exif.Photo.DateTimeOriginal"))
                result.exifDateOriginal = exif.date("Exif.Photo.DateTimeOriginal");
            else
                result.exifDateOriginal = exif.date("Exif.Photo.DateTimeDigitized");

            const std::optional<double> latitude = exif.coordinate("Exif.GPSInfo.GPSLatitude");
            const std::optional<double> longitude = exif.coordinate("Exif.GPSInfo.GPSLongitude");
            // Half a position is useless, so both values are set or neither.
            if (latitude && longitude) {
                const QString latitudeRef =
                    exif.text("Exif.GPSInfo.GPSLatitudeRef").value_or(QStringLiteral("N"));
                const QString longitudeRef =
                    exif.text("Exif.GPSInfo.GPSLongitudeRef").value_or(QStringLiteral("E"));
                // The reference letter alone sets the sign: 33.5 with S becomes -33.5, and so does
                // a stored -33.5. A missing letter was read as N or E above, which gives a
                // positive value.
                result.latitude = latitudeRef.toUpper() == QLatin1String("S") ? -std::abs(*latitude)
                                                                              : std::abs(*latitude);
                result.longitude = longitudeRef.toUpper() == QLatin1String("W") ? -std::abs(*longitude)
                                                                                : std::abs(*longitude);
            }
        } catch (const std::exception&) {
            // Not an image Exiv2 knows, or damaged: what was read so far stands.
        }
        return result;
    }

    // Rewrites the picture in memory without the Exif tags of the GPSInfo group and leaves the
    // input as it was. Each failure gives an empty array, so a caller must check for that before
    // it replaces a file with the result.
    QByteArray withoutGPS(const QByteArray& bytes) const override {
        ensureExiv2Ready();
        try {
            auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                                   static_cast<long>(bytes.size()));
            if (!image.get())
                return {};
            image->readMetadata();
            Exiv2::ExifData& exif = image->exifData();
            for (auto it = exif.begin(); it != exif.end();) {
                // erase returns the entry after the removed one, so only the other branch steps
                // forward; stepping in both would skip a neighbour.
                if (it->groupName() == "GPSInfo")
                    it = exif.erase(it);
                else
                    ++it;
            }
            image->writeMetadata();
            Exiv2::BasicIo& io = image->io();
            if (io.open() != 0)
                return {};
            // The buffer frees its memory when this scope ends, so the bytes are copied into the
            // returned array.
            const Exiv2::DataBuf buffer = io.read(static_cast<long>(io.size()));
            io.close();
            return QByteArray(reinterpret_cast<const char*>(buffer.pData_), buffer.size_);
        } catch (const std::exception&) {
            return {};
        }
    }
};

} // namespace

} // namespace kelvane

// The pointer travels as void*, so it must be converted to ImageMetadata first and cast back to
// exactly that type by the receiver. The object is static and must not be deleted.
extern "C" Q_DECL_EXPORT void* kelvane_module_entry() {
    static kelvane::Exiv2ImageMetadata metadata;
    return static_cast<kelvane::ImageMetadata*>(&metadata);
}
