/*
 * Translates between JPEG 2000 bytes and QImage through openjpeg, wholly in memory. Decoding feeds
 * the library from a byte array through callbacks, checks the header against Qt's allocation limit
 * before decoding, then brings the samples to 8 bits. Encoding copies the pixels into one plane
 * per channel and collects the file in a growing buffer. Codec, stream and image are held by smart
 * pointers, so an early return frees what was made so far; a failed step ends in a null image or
 * an empty array.
 */
#include "core/conversion/Jpeg2000Codec.h"

#include <QColorSpace>
#include <QImageReader>

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kelvane {

namespace {

// The text begins with zero bytes, so comparisons must pass the length: taken as a C string it
// would be empty.
const char kJp2Signature[] = "\x00\x00\x00\x0cjP  \r\n\x87\n";
const char kJ2kSignature[] = "\xff\x4f\xff\x51";

// A read position over bytes it does not own; the array must outlive the stream that reads through
// it. The callbacks keep `offset` between 0 and the size.
struct MemoryStream {
    const QByteArray* bytes;
    qsizetype offset = 0;
};

// Gives fewer bytes than asked near the end: with 100 bytes and the offset at 90, a request for 64
// copies 10. The next call finds nothing left and returns -1, openjpeg's mark for the end of the
// stream.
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

// Returns the distance really moved, which the clamp may shorten: from offset 90 of 100, a skip of
// 20 moves 10.
OPJ_OFF_T skipBytes(OPJ_OFF_T count, void* data) {
    auto* stream = static_cast<MemoryStream*>(data);
    const qsizetype target = std::clamp<qsizetype>(stream->offset + count, 0, stream->bytes->size());
    const OPJ_OFF_T skipped = target - stream->offset;
    stream->offset = target;
    return skipped;
}

// The position just past the last byte is accepted, and the next read there reports the end. A
// refused seek leaves the offset unchanged.
OPJ_BOOL seekTo(OPJ_OFF_T position, void* data) {
    auto* stream = static_cast<MemoryStream*>(data);
    if (position < 0 || position > stream->bytes->size())
        return OPJ_FALSE;
    stream->offset = position;
    return OPJ_TRUE;
}

// The growing output of the encoder; it seeks back to fill in box lengths.
struct OutputStream {
    QByteArray bytes;
    qsizetype offset = 0;
};

// Overwrites in place and grows the buffer only when the write passes its end. Four bytes written
// at offset 20 of a 100-byte buffer leave the size at 100, so a length can be filled in later
// without cutting off what follows.
OPJ_SIZE_T writeBytes(void* buffer, OPJ_SIZE_T size, void* data) {
    auto* stream = static_cast<OutputStream*>(data);
    const qsizetype end = stream->offset + static_cast<qsizetype>(size);
    if (end > stream->bytes.size())
        stream->bytes.resize(end);
    std::memcpy(stream->bytes.data() + stream->offset, buffer, size);
    stream->offset = end;
    return size;
}

// A skip past the end fills the gap with zeros, so the buffer has no undefined bytes; a skip back
// stops at 0 and drops nothing.
OPJ_OFF_T skipOutput(OPJ_OFF_T count, void* data) {
    auto* stream = static_cast<OutputStream*>(data);
    const qsizetype target = std::max<qsizetype>(0, stream->offset + count);
    if (target > stream->bytes.size())
        stream->bytes.resize(target, '\0');
    const OPJ_OFF_T skipped = target - stream->offset;
    stream->offset = target;
    return skipped;
}

OPJ_BOOL seekOutput(OPJ_OFF_T position, void* data) {
    auto* stream = static_cast<OutputStream*>(data);
    if (position < 0)
        return OPJ_FALSE;
    if (position > stream->bytes.size())
        stream->bytes.resize(position, '\0');
    stream->offset = position;
    return OPJ_TRUE;
}

// Swallows openjpeg's messages; callers learn of a failure from the return values alone.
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

// One component's value at a picture position, brought to 0–255. Signed samples are first shifted
// up by half their range, so 8-bit -128 becomes 0; then the depth is adjusted, so 12-bit 4095
// becomes 4095 >> 4 = 255. The precision must be 1 to 16 and the data present, which the decoder
// checks before calling.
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
    // The codec must match the wrapping: boxed JP2 files and bare codestreams have separate
    // openjpeg decoders.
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

    // Declared before the stream, so it is destroyed after it.
    MemoryStream memory{&bytes};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!stream)
        return {};
    // No free function is passed, because `memory` lives on the stack.
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    // openjpeg cannot ask the callbacks for the total size; it needs this to know how many bytes
    // remain.
    opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(bytes.size()));
    opj_stream_set_read_function(stream.get(), readBytes);
    opj_stream_set_skip_function(stream.get(), skipBytes);
    opj_stream_set_seek_function(stream.get(), seekTo);

    opj_image_t* rawImage = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &rawImage))
        return {};
    std::unique_ptr<opj_image_t, ImageDeleter> image(rawImage);
    const qint64 width = qint64(image->x1) - image->x0;
    const qint64 height = qint64(image->y1) - image->y0;
    // The limit is in megabytes, and 0 means none. For RGB at 4000 × 3000 the need is 12,000,000 ×
    // (4 + 4 × 3) = 192,000,000 bytes.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // The decoder keeps 4 bytes per sample per component besides the 4-byte result pixels.
    const qint64 needed = width * height * (4 + 4 * std::max<OPJ_UINT32>(image->numcomps, 1));
    if (width <= 0 || height <= 0 || image->numcomps == 0 || image->numcomps > 4 ||
        (limitBytes > 0 && needed > limitBytes))
        return {};
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return {};
    // The pixel loop reads these planes unchecked, so a missing one or a depth outside 1 to 16
    // must stop here.
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        if (!image->comps[c].data || image->comps[c].prec == 0 || image->comps[c].prec > 16)
            return {};
    }

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const OPJ_UINT32 count = image->numcomps;
    // Only the number of components decides: with two or four, the last is alpha; with one or two,
    // the first is gray and fills red, green and blue.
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

QByteArray encodeJpeg2000(const QImage& source) {
    if (source.isNull())
        return {};
    // QImage shares its pixels until changed, so the conversions below leave the caller's picture
    // alone.
    QImage image = source;
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    const bool hasAlpha = image.hasAlphaChannel();
    // Both formats hold plain 32-bit QRgb pixels, as the copy loop expects. ARGB32 is not
    // premultiplied, so colours are stored at full strength beside their alpha.
    image = image.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int w = image.width();
    const int h = image.height();
    const OPJ_UINT32 count = hasAlpha ? 4 : 3;

    opj_image_cmptparm_t components[4];
    // Zeroing also sets the origin to 0 and marks the samples as unsigned.
    std::memset(components, 0, sizeof components);
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        components[c].dx = components[c].dy = 1;
        components[c].w = static_cast<OPJ_UINT32>(w);
        components[c].h = static_cast<OPJ_UINT32>(h);
        components[c].prec = 8;
    }
    std::unique_ptr<opj_image_t, ImageDeleter> raw(opj_image_create(count, components, OPJ_CLRSPC_SRGB));
    if (!raw)
        return {};
    // The image's extent on the reference grid is not derived from the component sizes and has to
    // be set by hand.
    raw->x1 = static_cast<OPJ_UINT32>(w);
    raw->y1 = static_cast<OPJ_UINT32>(h);
    if (hasAlpha)
        raw->comps[3].alpha = 1;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const qsizetype row = qsizetype(y) * w;
        for (int x = 0; x < w; ++x) {
            raw->comps[0].data[row + x] = qRed(line[x]);
            raw->comps[1].data[row + x] = qGreen(line[x]);
            raw->comps[2].data[row + x] = qBlue(line[x]);
            if (hasAlpha)
                raw->comps[3].data[row + x] = qAlpha(line[x]);
        }
    }

    opj_cparameters_t parameters;
    // The defaults ask for six resolutions, cut down below for small pictures: with a short side
    // of 20, 1 << 5 = 32 is too large and 1 << 4 = 16 fits, leaving five.
    opj_set_default_encoder_parameters(&parameters);
    // One layer at rate 0 with the reversible wavelet: lossless.
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    // The colour transform mixes the first three components only; alpha is coded by itself.
    parameters.tcp_mct = 1;
    // Each resolution level halves the picture: a small one has fewer.
    while (parameters.numresolution > 1 && (1 << (parameters.numresolution - 1)) > std::min(w, h))
        --parameters.numresolution;

    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec)
        return {};
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_info_handler(codec.get(), quiet, nullptr);
    if (!opj_setup_encoder(codec.get(), &parameters, raw.get()))
        return {};
    OutputStream output;
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!stream)
        return {};
    opj_stream_set_user_data(stream.get(), &output, nullptr);
    opj_stream_set_write_function(stream.get(), writeBytes);
    opj_stream_set_skip_function(stream.get(), skipOutput);
    opj_stream_set_seek_function(stream.get(), seekOutput);
    // The order is fixed: start writes the headers, encode the picture data, and end completes the
    // file. `output.bytes` is whole only after all three succeed.
    if (!opj_start_compress(codec.get(), raw.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
        !opj_end_compress(codec.get(), stream.get()))
        return {};
    return output.bytes;
}

} // namespace kelvane
