/*
 * Turns JPEG 2000 bytes held in memory into a QImage with openjpeg. The signature selects the
 * decoder, callbacks serve the bytes to the library, and the header's size is checked against Qt's
 * allocation limit before the samples are decoded. The planes are then merged pixel by pixel into
 * 32-bit lines. Any failed step gives a null image, and the smart pointers release the openjpeg
 * objects on each way out.
 */
#include "core/conversion/Jpeg2000Decoder.h"

#include <QImageReader>

#include <openjpeg.h>

#include <cstring>
#include <memory>

namespace kelvane {

namespace {

// Has zero bytes inside, hence the explicit length of 12 wherever it is compared.
const char kJp2Signature[] = "\x00\x00\x00\x0cjP  \r\n\x87\n";
const char kJ2kSignature[] = "\xff\x4f\xff\x51";

// Borrows the array; only the offset changes as openjpeg reads.
struct MemoryStream {
    const QByteArray* bytes;
    qsizetype offset = 0;
};

// Hands out what is left when less than `size` remains, and -1 once nothing does; returning 0
// there would not tell openjpeg that the stream has ended.
OPJ_SIZE_T readBytes(void* buffer, OPJ_SIZE_T size, void* data) {
    auto* stream = static_cast<MemoryStream*>(data);
    const qsizetype left = stream->bytes->size() - stream->offset;
    if (left <= 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const qsizetype count = std::min<qsizetype>(left, static_cast<qsizetype>(size));
    std::memcpy(buffer, stream->bytes->constData() + stream->offset, static_cast<size_t>(count));
    stream->offset += count;
    return static_cast<OPJ_SIZE_T>(count);
}

// Stays inside the array in both directions and reports the real movement: a skip of -30 from
// offset 10 gives -10.
OPJ_OFF_T skipBytes(OPJ_OFF_T count, void* data) {
    auto* stream = static_cast<MemoryStream*>(data);
    const qsizetype target = std::clamp<qsizetype>(stream->offset + count, 0, stream->bytes->size());
    const OPJ_OFF_T skipped = target - stream->offset;
    stream->offset = target;
    return skipped;
}

OPJ_BOOL seekTo(OPJ_OFF_T position, void* data) {
    auto* stream = static_cast<MemoryStream*>(data);
    if (position < 0 || position > stream->bytes->size())
        return OPJ_FALSE;
    stream->offset = position;
    return OPJ_TRUE;
}

void quiet(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// Maps a picture position to a stored sample and its value to 8 bits. With dx = 2, columns 6 and 7
// both read sample 3, and the upper bound keeps the last column inside a plane that is rounded
// down. A signed 10-bit -512 becomes 0, an unsigned 1023 becomes 1023 >> 2 = 255.
int sample(const opj_image_comp_t& comp, int x, int y) {
    // Components may be subsampled (chroma of YCC pictures); the nearest stored sample is used.
    const int cx = std::min<int>(x / static_cast<int>(std::max<OPJ_UINT32>(comp.dx, 1)), int(comp.w) - 1);
    const int cy = std::min<int>(y / static_cast<int>(std::max<OPJ_UINT32>(comp.dy, 1)), int(comp.h) - 1);
    int value = comp.data[qsizetype(cy) * comp.w + cx];
    if (comp.sgnd)
        value += 1 << (comp.prec - 1);
    if (comp.prec > 8)
        value >>= (comp.prec - 8);
    else if (comp.prec < 8)
        value <<= (8 - comp.prec);
    return std::clamp(value, 0, 255);
}

} // namespace

bool looksLikeJpeg2000(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray(kJp2Signature, 12)) || bytes.startsWith(QByteArray(kJ2kSignature, 4));
}

QImage decodeJpeg2000(const QByteArray& bytes) {
    if (!looksLikeJpeg2000(bytes))
        return {};
    const bool jp2 = bytes.startsWith(QByteArray(kJp2Signature, 12));
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return {};
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return {};

    // Has to outlive the stream, which keeps a bare pointer to it; being declared first, it is
    // destroyed last.
    MemoryStream memory{&bytes};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!stream)
        return {};
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(bytes.size()));
    opj_stream_set_read_function(stream.get(), readBytes);
    opj_stream_set_skip_function(stream.get(), skipBytes);
    opj_stream_set_seek_function(stream.get(), seekTo);

    // Filled by openjpeg from the header and owned here from then on, so it goes into a smart
    // pointer at once.
    opj_image_t* rawImage = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &rawImage))
        return {};
    std::unique_ptr<opj_image_t, ImageDeleter> image(rawImage);
    // The picture covers the grid from x0 to x1, so the origin is subtracted; 64-bit arithmetic
    // lets a reversed extent show as negative and be refused below.
    const qint64 width = qint64(image->x1) - image->x0;
    const qint64 height = qint64(image->y1) - image->y0;
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // The decoder keeps 4 bytes per sample per component besides the 4-byte result pixels.
    const qint64 needed = width * height * (4 + 4 * std::max<OPJ_UINT32>(image->numcomps, 1));
    if (width <= 0 || height <= 0 || image->numcomps == 0 || image->numcomps > 4 ||
        (limitBytes > 0 && needed > limitBytes))
        return {};
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return {};
    // Guards `sample`, which reads the plane and shifts by the precision without checks of its
    // own.
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        if (!image->comps[c].data || image->comps[c].prec == 0 || image->comps[c].prec > 16)
            return {};
    }

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const OPJ_UINT32 count = image->numcomps;
    // Alpha is taken from the component count: 2 is gray with alpha, 4 is colour with alpha. Other
    // counts get a constant 255.
    const bool hasAlpha = count == 2 || count == 4;
    QImage result(w, h, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return {};
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = sample(image->comps[0], x, y);
            const int g = count >= 3 ? sample(image->comps[1], x, y) : r;
            const int b = count >= 3 ? sample(image->comps[2], x, y) : r;
            const int a = hasAlpha ? sample(image->comps[count - 1], x, y) : 255;
            line[x] = qRgba(r, g, b, a);
        }
    }
    return result;
}

} // namespace kelvane
