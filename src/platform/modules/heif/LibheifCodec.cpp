// The HEIF module: loaded on the first HEIC or HEIF picture.
#include "platform/HeifCodec.h"
#include "platform/ImageFiles.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kelvane {

namespace {

// Deleters for unique_ptr with the release function as a template argument, so they add no state.
// The second form is needed because libheif releases images and handles through const pointers.
template <typename T, void (*Release)(T*)> struct HeifDeleter {
    void operator()(T* p) const { Release(p); }
};
template <typename T, void (*Release)(const T*)> struct HeifConstDeleter {
    void operator()(T* p) const { Release(p); }
};
using HeifContext = std::unique_ptr<heif_context, HeifDeleter<heif_context, heif_context_free>>;
using HeifHandle =
    std::unique_ptr<heif_image_handle, HeifConstDeleter<heif_image_handle, heif_image_handle_release>>;
using HeifImage = std::unique_ptr<heif_image, HeifConstDeleter<heif_image, heif_image_release>>;
using HeifEncoder = std::unique_ptr<heif_encoder, HeifDeleter<heif_encoder, heif_encoder_release>>;

QString heifMessage(const heif_error& error) {
    return error.message ? QString::fromUtf8(error.message) : QStringLiteral("HEIF error %1").arg(error.code);
}

// Multiplied in 64 bits: 50000 by 50000 is 2,500,000,000, more than an int holds.
qint64 pixelsOf(const heif_image_handle* handle) {
    return qint64(heif_image_handle_get_width(handle)) * heif_image_handle_get_height(handle);
}

// The first embedded thumbnail with at least `maxSide` pixels on its longer side; with `orLargest`,
// when none is, the largest of at most `maxPixels`.
HeifHandle embeddedThumbnail(heif_image_handle* primary, int maxSide, bool orLargest, qint64 maxPixels) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    // A maxSide of 0 or less means no thumbnail is wanted, and decode then works on the primary
    // picture, if that is within the source bound.
    if (maxSide <= 0 || count <= 0)
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    HeifHandle largest;
    for (heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok || !raw)
            continue;
        HeifHandle thumbnail(raw);
        // Tested before the side length, so a thumbnail over the limit is passed over even when it
        // is long enough.
        if (pixelsOf(raw) > maxPixels)
            continue;
        if (std::max(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw)) >= maxSide)
            return thumbnail;
        // With maxSide 512 and thumbnails of 160x120 and 320x240 neither is long enough. With
        // orLargest the second, 76,800 pixels against 19,200, replaces the first; without it the
        // result stays null.
        if (orLargest && (!largest || pixelsOf(raw) > pixelsOf(largest.get())))
            largest = std::move(thumbnail);
    }
    return largest;
}

// The size of the context's primary picture as shown (turned and cut as the container says).
QSize primarySize(heif_context* context) {
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context, &raw).code != heif_error_Ok)
        return {};
    const HeifHandle handle(raw);
    return QSize(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw));
}

// libheif's write callback; userdata is the device that encode passed in. A partial write counts
// as failure. The messages are literals because heif_error carries a bare pointer that must stay
// valid after the return.
heif_error appendToDevice(heif_context*, const void* data, size_t size, void* userdata) {
    auto* device = static_cast<QIODevice*>(userdata);
    if (device->write(static_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "write failed"};
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

void releaseDecoded(void* image) {
    heif_image_release(static_cast<const heif_image*>(image));
}

// Each call builds its own libheif context and the class has no fields, so calls share no state
// here.
class LibheifCodec final : public HeifCodec {
public:
    QSize imageSize(const QString& path) const override {
        const HeifContext context(heif_context_alloc());
        if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code !=
            heif_error_Ok)
            return {};
        return primarySize(context.get());
    }

    QSize imageSize(const QByteArray& bytes) const override {
        const HeifContext context(heif_context_alloc());
        // The context refers to the caller's bytes without copying them, which works because it is
        // gone before this method returns.
        if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                       static_cast<size_t>(bytes.size()), nullptr)
                .code != heif_error_Ok)
            return {};
        return primarySize(context.get());
    }

    // Chooses between the primary picture and an embedded thumbnail, checks the size and decodes
    // the choice to 8-bit RGBA. The result is not scaled, so it can be larger than maxSide.
    // Failure gives a null image.
    QImage decode(const QByteArray& bytes, int maxSide, bool standIn) const override {
        const HeifContext context(heif_context_alloc());
        const heif_error read = heif_context_read_from_memory_without_copy(
            context.get(), bytes.constData(), static_cast<size_t>(bytes.size()), nullptr);
        if (read.code != heif_error_Ok)
            return {};
        heif_image_handle* rawPrimary = nullptr;
        if (heif_context_get_primary_image_handle(context.get(), &rawPrimary).code != heif_error_Ok)
            return {};
        const HeifHandle primary(rawPrimary);
        // Every HEIF decode of the program comes here: a picture whose container records more
        // than the source bound is never decoded itself, and a thumbnail stands in for it only
        // where the caller asked for one and it is small.
        const bool beyond = pixelsOf(rawPrimary) > kMaxImageSourcePixels;
        if (beyond && !standIn)
            return {};
        // Within the bound a thumbnail is just a shortcut and must reach maxSide, else the primary
        // is decoded. Beyond it the largest small one will do, since the primary is ruled out.
        const HeifHandle thumbnail = embeddedThumbnail(primary.get(), maxSide, beyond,
                                                       beyond ? kMaxStandInPixels : kMaxImageSourcePixels);
        if (beyond && !thumbnail)
            return {};
        heif_image_handle* handle = thumbnail ? thumbnail.get() : primary.get();
        const int width = heif_image_handle_get_width(handle);
        const int height = heif_image_handle_get_height(handle);
        // The same ceiling Qt's readers keep, checked before decoding allocates anything.
        const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        // An allocation limit of 0 means no limit. With 256 MB, or 268,435,456 bytes, 8000x8000
        // needs 256,000,000 and passes, while 9000x9000 needs 324,000,000 and is refused.
        if (width <= 0 || height <= 0 || (limitBytes > 0 && qint64(width) * height * 4 > limitBytes))
            return {};
        // libheif fills the alpha bytes of a picture without alpha with 255.
        const bool alpha = heif_image_handle_has_alpha_channel(handle);
        heif_image* rawImage = nullptr;
        if (heif_decode_image(handle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
                .code != heif_error_Ok)
            return {};
        HeifImage decoded(rawImage);
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
        if (!plane)
            return {};
        const int w = heif_image_get_width(decoded.get(), heif_channel_interleaved);
        const int h = heif_image_get_height(decoded.get(), heif_channel_interleaved);
        // The size is taken from the decoded plane because QImage will read exactly these rows; a
        // stride shorter than four bytes per pixel would make rows overlap.
        if (w <= 0 || h <= 0 || stride < w * 4)
            return {};
        // The image keeps libheif's buffer and releases it with its last copy, so the caller can
        // scale it down without a full-size copy first.
        return QImage(plane, w, h, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888,
                      &releaseDecoded, decoded.release());
    }

    // Copies the pixels into a libheif picture, compresses it as HEVC and writes the file to the
    // device. An empty string means success, anything else is the error message.
    QString encode(const QImage& image, int quality, QIODevice& device) const override {
        const bool alpha = image.hasAlphaChannel();
        // The pixel format here, the chroma below and the bytes per pixel in the copy loop all
        // follow alpha and must change together.
        const QImage source = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        const HeifContext context(heif_context_alloc());
        heif_encoder* rawEncoder = nullptr;
        heif_error error = heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder);
        if (error.code != heif_error_Ok)
            return heifMessage(error);
        const HeifEncoder encoder(rawEncoder);
        heif_encoder_set_lossy_quality(encoder.get(), quality);

        heif_image* rawImage = nullptr;
        error = heif_image_create(source.width(), source.height(), heif_colorspace_RGB,
                                  alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage);
        if (error.code != heif_error_Ok)
            return heifMessage(error);
        const HeifImage picture(rawImage);
        error = heif_image_add_plane(picture.get(), heif_channel_interleaved, source.width(), source.height(), 8);
        if (error.code != heif_error_Ok)
            return heifMessage(error);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
        const qsizetype rowBytes = qsizetype(source.width()) * (alpha ? 4 : 3);
        // Rows are copied one by one because the two sides pad them differently. An RGB row 101
        // pixels wide has 303 bytes, which QImage pads to 304, while libheif uses its own stride.
        for (int y = 0; y < source.height(); ++y)
            memcpy(plane + qsizetype(y) * stride, source.constScanLine(y), static_cast<size_t>(rowBytes));

        error = heif_context_encode_image(context.get(), picture.get(), encoder.get(), nullptr, nullptr);
        if (error.code != heif_error_Ok)
            return heifMessage(error);
        // The 1 is the version of libheif's writer interface. Nothing reaches the device before
        // this step, so an earlier error leaves it untouched.
        heif_writer writer{1, &appendToDevice};
        error = heif_context_write(context.get(), &writer, &device);
        return error.code == heif_error_Ok ? QString() : heifMessage(error);
    }
};

} // namespace

} // namespace kelvane

// The codec is created on the first call and stays owned by this module. The receiver must cast
// the pointer back to HeifCodec, the type it had before it became void*.
extern "C" Q_DECL_EXPORT void* kelvane_module_entry() {
    static kelvane::LibheifCodec codec;
    return static_cast<kelvane::HeifCodec*>(&codec);
}
