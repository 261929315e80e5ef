#include "platform/ImageFiles.h"

#include "platform/HeifCodec.h"
#include "platform/RowDecoders.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QXmlStreamReader>
#include <QtEndian>

#include <limits>
#include <vector>

#include <zlib.h>

namespace kelvane {

namespace {

// Eight bytes a pixel: 16-bit channels with alpha, the widest pixels of the formats read here.
constexpr qint64 kWidestPixelBytes = 8;

// Palette pictures up to this many pixels are turned into 32 bits whole before they are scaled;
// larger ones are first averaged down block by block, so they are never held in 32 bits whole.
constexpr qint64 kWholeConversionPixels = 16LL * 1024 * 1024;

// What an SVG document and every document nested in it may take: the pixels of their embedded
// pictures, and the bytes their compressed parts unpack to, each counted together. SVG nests in
// SVG no deeper than kMaxNestedDocuments.
constexpr qint64 kMaxEmbeddedPixels = 64LL * 1000 * 1000;
constexpr qint64 kMaxUnpackedSvgBytes = 64LL * 1024 * 1024;
constexpr int kMaxNestedDocuments = 4;

struct SvgBudget {
    qint64 pixels = 0;
    qint64 unpackedBytes = 0;
};

bool isPaletteFormat(QImage::Format format) {
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
           format == QImage::Format_Indexed8;
}

bool isSvgFormat(const QByteArray& format) {
    return format == "svg" || format == "svgz";
}

// The format the image reader takes the bytes for, told from their first bytes alone.
QByteArray sniffedFormat(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

bool isGzip(const QByteArray& bytes) {
    return bytes.startsWith("\x1f\x8b");
}

// A gzip stream unpacked whole, every member of it: the SVG reader goes on into each member that
// follows the first. Nothing when it is damaged, bytes that are no member follow it, or it takes
// the unpacked total of `budget` past kMaxUnpackedSvgBytes.
std::optional<QByteArray> gunzipped(const QByteArray& bytes, SvgBudget& budget) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    QByteArray out;
    char chunk[65536];
    bool whole = false;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        budget.unpackedBytes += produced;
        if ((status != Z_OK && status != Z_STREAM_END) || budget.unpackedBytes > kMaxUnpackedSvgBytes)
            break;
        out.append(chunk, produced);
        if (status == Z_STREAM_END) {
            if (stream.avail_in == 0) {
                whole = true;
                break;
            }
            if (inflateReset(&stream) != Z_OK)
                break;
        }
    }
    inflateEnd(&stream);
    return whole ? std::optional(out) : std::nullopt;
}

std::optional<QByteArray> checkedSvg(const QByteArray& bytes, int depth, SvgBudget& budget);

// A `data:` picture: one the image reader knows, within the budget; nested SVG is checked alike.
bool embeddedPictureFits(QStringView url, int depth, SvgBudget& budget) {
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return false;
    const bool base64 = url.left(comma).endsWith(u";base64", Qt::CaseInsensitive);
    QByteArray payload = QByteArray::fromPercentEncoding(url.mid(comma + 1).toUtf8());
    if (base64)
        payload = QByteArray::fromBase64(payload);
    const QByteArray format = sniffedFormat(payload);
    if (isSvgFormat(format))
        return depth < kMaxNestedDocuments && checkedSvg(payload, depth + 1, budget).has_value();
    // What cannot be told apart here is not let through to be told apart by the SVG reader.
    if (format.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer, format).size();
    if (!size.isValid())
        return false;
    budget.pixels += qint64(size.width()) * size.height();
    return budget.pixels <= kMaxEmbeddedPixels;
}

// The document `bytes` hold, unpacked when compressed, when it stays inside itself.
std::optional<QByteArray> checkedSvg(const QByteArray& bytes, int depth, SvgBudget& budget) {
    const std::optional<QByteArray> document =
        isGzip(bytes) ? gunzipped(bytes, budget) : std::optional(bytes);
    if (!document || isGzip(*document))
        return std::nullopt;
    QXmlStreamReader xml(*document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A hyperlink's target is only followed by a viewer that is clicked, never by the reader.
        if (xml.name() == u"a")
            continue;
        // The SVG reader takes an image's "#…" for a file name too.
        const bool picture = xml.name() == u"image";
        const QXmlStreamAttributes attributes = xml.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            if (attribute.name() != u"href")
                continue;
            const QStringView reference = attribute.value();
            if (!picture && reference.startsWith(u'#'))
                continue;
            if (!reference.startsWith(u"data:") || !embeddedPictureFits(reference, depth, budget))
                return std::nullopt;
        }
    }
    // A document the SVG reader cannot parse gives no picture anyway.
    if (xml.hasError())
        return std::nullopt;
    return document;
}

// `image`, a palette picture, in 32 bits: pixel for pixel, or averaged over blocks of kx × ky
// pixels. Read row by row, so only the result is held in 32 bits.
QImage paletteInTrueColour(const QImage& image, int kx, int ky) {
    const int width = image.width();
    const int height = image.height();
    const int w = (width + kx - 1) / kx;
    const int h = (height + ky - 1) / ky;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    QList<QRgb> colours = image.colorTable();
    for (QRgb& colour : colours)
        colour = qPremultiply(colour);
    const QImage::Format format = image.format();
    auto colourAt = [&](const uchar* line, int x) {
        int index = 0;
        if (format == QImage::Format_Indexed8)
            index = line[x];
        else if (format == QImage::Format_Mono)
            index = (line[x >> 3] >> (7 - (x & 7))) & 1;
        else
            index = (line[x >> 3] >> (x & 7)) & 1;
        return index < colours.size() ? colours[index] : QRgb(0);
    };
    std::vector<quint64> sums(size_t(w) * 4);
    for (int oy = 0; oy < h; ++oy) {
        const int top = oy * ky;
        const int rows = std::min(ky, height - top);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < top + rows; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const QRgb colour = colourAt(line, x);
                quint64* sum = &sums[size_t(x / kx) * 4];
                sum[0] += qRed(colour);
                sum[1] += qGreen(colour);
                sum[2] += qBlue(colour);
                sum[3] += qAlpha(colour);
            }
        }
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int ox = 0; ox < w; ++ox) {
            const quint64 count = quint64(rows) * quint64(std::min(kx, width - ox * kx));
            const quint64* sum = &sums[size_t(ox) * 4];
            auto mean = [count](quint64 total) { return int((total + count / 2) / count); };
            target[ox] = qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3]));
        }
    }
    // Opaque colours stay opaque through the averaging: the pixels are valid RGB32 as they are.
    if (!image.hasAlphaChannel())
        out.reinterpretAsFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

// A palette picture in 32 bits, ready to be scaled smoothly to `target`.
QImage trueColourFor(const QImage& image, QSize target) {
    if (qint64(image.width()) * image.height() <= kWholeConversionPixels)
        return paletteInTrueColour(image, 1, 1);
    // Blocks of whole pixels no larger than half the final step leave the smooth scaling enough
    // to average over.
    const int kx = std::max(1, image.width() / std::max(1, target.width()) / 2);
    const int ky = std::max(1, image.height() / std::max(1, target.height()) / 2);
    return paletteInTrueColour(image, kx, ky);
}

// The reader's picture, fitted into `maxSide` when above 0, the reader asked for that size itself.
QImage readFitted(QImageReader& reader, QSize size, int maxSide) {
    if (maxSide <= 0)
        return reader.read();
    if (size.isValid()) {
        const QSize target = fittedImageSize(size, maxSide);
        if (target != size)
            requestScaledSize(reader, target);
    }
    QImage image = reader.read();
    // Smooth scaling blends 16-bit colours with straight alpha wrongly (their alpha too); they are
    // premultiplied first, in place.
    if (image.format() == QImage::Format_RGBA64)
        image.convertTo(QImage::Format_RGBA64_Premultiplied);
    return fittedImage(image, maxSide);
}

// What a reader's decode of a picture of `size` holds at once, as near as its header tells: the
// whole picture in the reader's pixels (at least 32 bits, which palette pictures become), and a
// second time when it is turned upright. JPEG shrinks by up to eight while it decodes. A size the
// header does not give counts as beyond any budget.
qint64 decodedBytes(const QImageReader& reader, QSize size, int maxSide) {
    if (!size.isValid())
        return std::numeric_limits<qint64>::max() / 4;
    const qint64 bytesPerPixel = std::max(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
    qint64 pixels = qint64(size.width()) * size.height();
    if (reader.format() == "jpeg") {
        const QSize target = fittedImageSize(size, maxSide);
        pixels = std::min(pixels, std::max(pixels / 64, 4 * qint64(target.width()) * target.height()));
    }
    const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
    return pixels * bytesPerPixel * (turned ? 2 : 1);
}

// HEIF through the program's module, which keeps to the source bound: Qt has no reader for it.
QImage decodeHeif(const QByteArray& bytes, int maxSide) {
    return fittedImage(HeifCodec::system().decode(bytes, maxSide), maxSide);
}

} // namespace

bool isHeifImage(const QByteArray& bytes) {
    // An ISO base media file: a "ftyp" box first, its major brand, a version, compatible brands.
    if (bytes.size() < 16 || bytes.mid(4, 4) != "ftyp")
        return false;
    static const QByteArrayList heif{"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"};
    // The generic image brands also start AVIF files, which name their own brand first.
    const QByteArray major = bytes.mid(8, 4);
    if (heif.contains(major) || major == "mif1" || major == "msf1")
        return true;
    const qsizetype end = std::min<qsizetype>(bytes.size(), qFromBigEndian<quint32>(bytes.constData()));
    for (qsizetype at = 16; at + 4 <= end; at += 4) {
        if (heif.contains(bytes.mid(at, 4)))
            return true;
    }
    return false;
}

void installImageAllocationLimit() {
    QImageReader::setAllocationLimit(int(kMaxImageSourcePixels * kWidestPixelBytes / (1024 * 1024) + 1));
}

bool isWithinSourceBound(QSize size) {
    return !size.isValid() || qint64(size.width()) * size.height() <= kMaxImageSourcePixels;
}

std::optional<QByteArray> checkedImageBytes(const QByteArray& bytes, const QByteArray& formatHint) {
    if (!isSvgFormat(formatHint.toLower()) && !isSvgFormat(sniffedFormat(bytes)))
        return bytes;
    SvgBudget budget;
    return checkedSvg(bytes, 0, budget);
}

QSize fittedImageSize(QSize size, int maxSide) {
    if (maxSide <= 0 || (size.width() <= maxSide && size.height() <= maxSide))
        return size;
    size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

bool requestScaledSize(QImageReader& reader, QSize target) {
    if (!isWithinSourceBound(reader.size()))
        return false;
    if (!isPaletteFormat(reader.imageFormat()))
        reader.setScaledSize(target);
    return true;
}

QImage decodeImage(const QByteArray& bytes, int maxSide, const QByteArray& formatHint) {
    const std::optional<QByteArray> checked =
        bytes.isEmpty() ? std::nullopt : checkedImageBytes(bytes, formatHint);
    if (!checked)
        return {};
    if (isHeifImage(*checked))
        return decodeHeif(*checked, maxSide);
    QBuffer buffer;
    buffer.setData(*checked);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatHint);
    // The reader refuses images above QImageReader::allocationLimit() before allocating them; a
    // scaled decode allocates only its result, so the header is what bounds the source.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!isWithinSourceBound(size))
        return {};
    return readFitted(reader, size, maxSide);
}

QImage decodeImageFile(const QString& path, int maxSide, DecodeBudget& budget) {
    QFile file;
    if (maxSide <= 0 || !openRegularImageFile(path, file))
        return {};
    for (auto shrink : {&shrinkPng, &shrinkTiff}) {
        if (std::optional<QImage> shrunk = shrink(file, maxSide))
            return *shrunk;
        if (!file.seek(0))
            return {};
    }
    const QByteArray hint = QFileInfo(path).suffix().toLower().toLatin1();
    const qint64 fileBytes = file.size();
    // What is decoded from its bytes holds them as well.
    auto decodeBytes = [&](qint64 decodedBytes, auto decode) -> QImage {
        const DecodeBudget::Grant grant = budget.admit(fileBytes + decodedBytes);
        const QByteArray bytes = grant ? file.read(fileBytes) : QByteArray();
        return bytes.size() == fileBytes ? decode(bytes) : QImage();
    };
    if (isHeifImage(file.peek(kHeifHeaderBytes))) {
        // Read through this open file, which was checked to be a regular one.
        const QSize size = HeifCodec::system().imageSize(QStringLiteral("/proc/self/fd/%1").arg(file.handle()));
        if (!size.isValid())
            return {};
        const qint64 pixels =
            isWithinSourceBound(size) ? qint64(size.width()) * size.height() : HeifCodec::kMaxStandInPixels;
        return decodeBytes(pixels * 4, [maxSide](const QByteArray& bytes) {
            return fittedImage(HeifCodec::system().decode(bytes, maxSide, true), maxSide);
        });
    }
    if (isSvgFormat(hint) || isSvgFormat(QImageReader::imageFormat(&file))) {
        // The document is checked whole; it is drawn at the size asked.
        const QSize target(maxSide, maxSide);
        return decodeBytes(qint64(target.width()) * target.height() * 4,
                           [&](const QByteArray& bytes) { return decodeImage(bytes, maxSide, hint); });
    }
    QImageReader reader(&file, hint);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!isWithinSourceBound(size))
        return {};
    const DecodeBudget::Grant grant = budget.admit(fileBytes + decodedBytes(reader, size, maxSide));
    return grant ? readFitted(reader, size, maxSide) : QImage();
}

QImage loadImageFile(const QString& path) {
    const auto bytes = readRegularFile(path, kMaxImageFileBytes);
    return bytes ? decodeImage(*bytes) : QImage{};
}

QString tooLargeToReadWhole(const QString& path, const QString& name) {
    const std::optional<QSize> size = imageFileSize(path);
    if (!size || isWithinSourceBound(*size))
        return {};
    return QStringLiteral("%1 is too large to read whole (%2 × %3 pixels).")
        .arg(name)
        .arg(size->width())
        .arg(size->height());
}

bool hasPictureFileName(const QString& path) {
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(u"image/");
}

QImage fittedImage(const QImage& image, int maxSide) {
    if (maxSide <= 0 || image.isNull())
        return image;
    const QSize target = fittedImageSize(image.size(), maxSide);
    const QImage source = isPaletteFormat(image.format()) ? trueColourFor(image, target) : image;
    if (source.size() == target || source.isNull())
        return source;
    return source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace kelvane
