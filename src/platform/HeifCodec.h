#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace kelvane {

// HEIC and HEIF pictures: their size, decoding and HEVC encoding. Safe from several threads at
// once.
class HeifCodec {
public:
    virtual ~HeifCodec() = default;

    // The size the container records for the primary picture of the file at `path`; nothing is
    // decoded. Invalid when the file is unreadable.
    virtual QSize imageSize(const QString& path) const = 0;
    // The same for a picture held in `bytes`.
    virtual QSize imageSize(const QByteArray& bytes) const = 0;

    // An embedded thumbnail stands in for a picture beyond kMaxImageSourcePixels only up to this
    // size, so that what it costs is known before anything is read.
    static constexpr qint64 kMaxStandInPixels = 4096LL * 4096;

    // The picture in `bytes`, upright and not scaled, in a format without alpha when the picture
    // has none. With `maxSide` above 0 the first embedded thumbnail at least that large on its
    // longer side is decoded instead. A picture whose container records a size beyond
    // kMaxImageSourcePixels is never decoded: with `standIn` and `maxSide` above 0 its first
    // thumbnail that large, else its largest, up to kMaxStandInPixels, is decoded in its place. A
    // null image, with nothing decoded, when the bytes are no HEIF picture, there is nothing within
    // those bounds to decode, or the pixels would exceed the image reader's allocation limit.
    virtual QImage decode(const QByteArray& bytes, int maxSide, bool standIn = false) const = 0;

    // Writes `image` to `device` as HEVC-coded HEIC at `quality` (out of 100). An error text,
    // empty on success.
    virtual QString encode(const QImage& image, int quality, QIODevice& device) const = 0;

    static HeifCodec& system();
};

} // namespace kelvane
