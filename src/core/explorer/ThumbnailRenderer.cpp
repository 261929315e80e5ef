/*
 * Makes a small preview image of a file, choosing the decoder by the file's suffix: libheif for
 * HEIF pictures, Poppler for PDF pages, an ffmpeg process for audio and video, and Qt's image
 * reader for the rest. Each decoder first checks that the path is a regular file, then decodes and
 * passes the picture through one shared fitting step. Failure of any kind is reported as a null
 * image, so callers have one case to test. Only the ffmpeg path needs the process runner.
 */
#include "core/explorer/ThumbnailRenderer.h"

#include "platform/ProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <libheif/heif.h>
#include <poppler-qt6.h>

#include <memory>

namespace kelvane {

namespace {

// Pictures larger than this are not worth decoding for a preview and may be built to exhaust memory.
constexpr qint64 kMaxSourcePixels = 250LL * 1000 * 1000;
constexpr int kFfmpegTimeoutMs = 10000;

bool isRegularFile(const QString& path) {
    // isFile() follows links: a link to a regular file is fine, a FIFO or device never is.
    return QFileInfo(path).isFile();
}

// Shrinks but never enlarges: 4000x3000 with maxSide 256 becomes 256x192, while 100x50 is returned
// as it is, sharing its pixels with the argument. A null image passes through, so callers need not
// test their decode first.
QImage fitted(const QImage& image, int maxSide) {
    if (image.isNull() || (image.width() <= maxSide && image.height() <= maxSide))
        return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QSize fittedSize(QSize size, int maxSide) {
    if (size.width() <= maxSide && size.height() <= maxSide)
        return size;
    size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    // A very long, thin picture would round to a zero side: 10000x10 scaled to 256 gives 256x0,
    // which becomes 256x1 here.
    return size.expandedTo(QSize(1, 1));
}

// These deleters let unique_ptr free libheif's C objects on every early return below.
struct HeifContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct HeifImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;

// The embedded thumbnail when it is large enough, else the primary image.
HeifHandle heifSourceFor(heif_image_handle* primary, int maxSide) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count > 0) {
        std::vector<heif_item_id> ids(static_cast<size_t>(count));
        heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
        for (heif_item_id id : ids) {
            heif_image_handle* thumb = nullptr;
            if (heif_image_handle_get_thumbnail(primary, id, &thumb).code != heif_error_Ok || !thumb)
                continue;
            // Takes ownership at once, so a thumbnail that proves too small is released at the end
            // of its turn.
            HeifHandle handle(thumb);
            // The longer side decides: with maxSide 256 a 320x240 thumbnail serves, a 160x120 one
            // does not. The first that is large enough is taken, not the smallest.
            if (std::max(heif_image_handle_get_width(thumb), heif_image_handle_get_height(thumb)) >= maxSide)
                return handle;
        }
    }
    // Null tells the caller to use the primary image, whose handle it already owns.
    return nullptr;
}

} // namespace

ThumbnailRenderer::ThumbnailRenderer(ProcessRunner& runner) : m_runner(runner) {}

// Suffixes are lower case and without a dot, the form in which render() looks them up.
const QSet<QString>& ThumbnailRenderer::mediaExtensions() {
    static const QSet<QString> media{"mp3",  "m4a", "wav", "aac", "flac", "aiff", "aif", "ogg", "m4r",
                                     "alac", "caf", "mp4", "mov", "m4v",  "mkv",  "avi", "webm"};
    return media;
}

// Only the part after the last dot counts, in lower case. An unknown or missing suffix still gets
// a try with Qt's image reader.
QImage ThumbnailRenderer::render(const QString& path, int maxSide) const {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("heic") || ext == QLatin1String("heif"))
        return decodeHeif(path, maxSide);
    if (ext == QLatin1String("pdf"))
        return renderPdfPage(path, maxSide);
    if (mediaExtensions().contains(ext))
        return mediaFrame(path, maxSide);
    return decodeImage(path, maxSide);
}

QImage ThumbnailRenderer::decodeImage(const QString& path, int maxSide, bool scaledDecoding) {
    if (!isRegularFile(path))
        return {};
    QImageReader reader(path);
    // Turns the picture as its orientation metadata asks. The scaled size set below applies before
    // the turn, which does no harm because both sides have the same limit.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // The size is known before any pixels are decoded, so an oversized picture is refused
        // early. The product needs 64 bits: 50000x50000 is 2.5 billion, more than an int holds.
        if (qint64(size.width()) * size.height() > kMaxSourcePixels)
            return {};
        // Lets a format that supports it, such as JPEG, decode straight to a smaller size instead
        // of holding the full picture in memory.
        if (scaledDecoding)
            reader.setScaledSize(fittedSize(size, maxSide));
    }
    const QImage image = reader.read();
    return fitted(image, maxSide);
}

QImage ThumbnailRenderer::decodeHeif(const QString& path, int maxSide) {
    if (!isRegularFile(path))
        return {};
    std::unique_ptr<heif_context, HeifContextDeleter> context(heif_context_alloc());
    if (!context)
        return {};
    if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code !=
        heif_error_Ok)
        return {};
    heif_image_handle* primaryRaw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primaryRaw).code != heif_error_Ok ||
        !primaryRaw)
        return {};
    HeifHandle primary(primaryRaw);
    HeifHandle source = heifSourceFor(primary.get(), maxSide);
    // A borrowed pointer: source and primary keep ownership until the function returns.
    heif_image_handle* handle = source ? source.get() : primary.get();
    // The limit applies to the image that will be decoded, so a huge primary picture still gets a
    // preview when its embedded thumbnail is large enough.
    if (qint64(heif_image_handle_get_width(handle)) * heif_image_handle_get_height(handle) > kMaxSourcePixels)
        return {};

    heif_image* decodedRaw = nullptr;
    // Interleaved RGBA puts all channels in one plane, the layout that Format_RGBA8888 below
    // expects.
    if (heif_decode_image(handle, &decodedRaw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
                .code != heif_error_Ok ||
        !decodedRaw)
        return {};
    std::unique_ptr<heif_image, HeifImageDeleter> decoded(decodedRaw);
    // Rows may be padded beyond width times 4 bytes, so QImage must be given libheif's own stride.
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (!data || width <= 0 || height <= 0)
        return {};
    // The view borrows libheif's buffer: scale (or copy) before the buffer is released.
    const QImage view(data, width, height, stride, QImage::Format_RGBA8888);
    const QImage result = fitted(view, maxSide);
    // Equal addresses mean that fitted() returned the view unscaled, still pointing into the
    // buffer that is freed on return, so it needs a deep copy. A scaled result already owns its
    // pixels.
    return result.constBits() == view.constBits() ? view.copy() : result;
}

QImage ThumbnailRenderer::renderPdfPage(const QString& path, int maxSide, int pageIndex) {
    if (!isRegularFile(path))
        return {};
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // Page indexes start at 0. A document that still needs a password, or an index outside its
    // pages, gives a null image.
    if (!document || document->isLocked() || pageIndex < 0 || pageIndex >= document->numPages())
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    const double longer = std::max(points.width(), points.height());
    if (longer <= 0)
        return {};
    // A PDF point is 1/72 inch, so this resolution makes the longer side maxSide pixels: a page of
    // 595x842 points at 256 renders at about 21.9 dpi. fitted() then trims any excess from
    // rounding.
    const double dpi = 72.0 * maxSide / longer;
    return fitted(page->renderToImage(dpi, dpi), maxSide);
}

QImage ThumbnailRenderer::mediaFrame(const QString& path, int maxSide) const {
    if (!isRegularFile(path))
        return {};
    const QString ffmpeg = ProcessRunner::findExecutable({QStringLiteral("ffmpeg")});
    if (ffmpeg.isEmpty())
        return {};
    const QString scale =
        QStringLiteral("scale=w=%1:h=%1:force_original_aspect_ratio=decrease").arg(std::max(1, maxSide));
    // A second in avoids the black first frame; short clips and cover art only have one at 0.
    for (const char* seek : {"1", "0"}) {
        // The -ss before -i seeks in the input instead of decoding up to that time. The map takes
        // the first video stream, which in an audio file is its cover art, and the single frame
        // arrives as PNG on standard output.
        const QStringList args{
            QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-ss"), QString::fromLatin1(seek),
            // Only local files: a playlist posing as a video must not fetch anything.
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-i"),
            QStringLiteral("file:") + QFileInfo(path).absoluteFilePath(), QStringLiteral("-map"),
            QStringLiteral("0:v:0"), QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
            scale, QStringLiteral("-f"), QStringLiteral("image2pipe"), QStringLiteral("-c:v"),
            QStringLiteral("png"), QStringLiteral("-")};
        const ProcessResult result = m_runner.run(ffmpeg, args, kFfmpegTimeoutMs);
        // A timeout or a failed start ends the search. Only a run that finished without a usable
        // frame leads to the second try at 0.
        if (result.timedOut || !result.started)
            return {};
        if (result.succeeded() && !result.standardOutput.isEmpty()) {
            QImage frame;
            if (frame.loadFromData(result.standardOutput, "PNG"))
                return fitted(frame, maxSide);
        }
    }
    return {};
}

} // namespace kelvane
