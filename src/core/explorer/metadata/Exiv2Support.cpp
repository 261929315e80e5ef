/*
 * Sets up Exiv2 once per process and strips the GPS tags from an image's EXIF data. The edit runs
 * on a copy in memory, and the file on disk is replaced at the very end.
 */
#include "core/explorer/metadata/Exiv2Support.h"

#include <QFile>
#include <QSaveFile>

#include <mutex>

namespace kelvane {

void ensureExiv2Ready() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

bool removeGPSData(const QString& path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray original = source.readAll();
    source.close();

    ensureExiv2Ready();
    QByteArray cleaned;
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(original.constData()),
                                               static_cast<long>(original.size()));
        if (!image.get())
            return false;
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        // erase() returns the entry after the removed one, so the iterator advances by hand only
        // when the entry stays.
        for (auto it = exif.begin(); it != exif.end();) {
            if (it->groupName() == "GPSInfo")
                it = exif.erase(it);
            else
                ++it;
        }
        // The image was opened from memory, so this rewrites Exiv2's own buffer and not the file.
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0)
            return false;
        const Exiv2::DataBuf buffer = io.read(static_cast<long>(io.size()));
        io.close();
        // Copies the bytes, because `buffer` is gone once the try block ends.
        cleaned = QByteArray(reinterpret_cast<const char*>(buffer.pData_), buffer.size_);
    } catch (const std::exception&) {
        return false;
    }
    if (cleaned.isEmpty())
        return false;

    QSaveFile target(path);
    // Where no temporary file can be created, open() then fails instead of writing over the
    // original directly.
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    if (target.write(cleaned) != cleaned.size()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

} // namespace kelvane
