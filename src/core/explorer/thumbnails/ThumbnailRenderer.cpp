#include "core/explorer/thumbnails/ThumbnailRenderer.h"

#include "core/explorer/pdf/PdfDocuments.h"
#include "platform/ImageFiles.h"
#include "platform/ProcessRunner.h"

#include <QFileInfo>

#include <memory>

namespace kelvane {

namespace {

constexpr int kFfmpegTimeoutMs = 10000;

bool isRegularFile(const QString& path) {
    // isFile() follows links: a link to a regular file is fine, a FIFO or device never is. ffmpeg
    // opens the file itself, and its timeout bounds a file swapped in after this check.
    return QFileInfo(path).isFile();
}

} // namespace

ThumbnailRenderer::ThumbnailRenderer(ProcessRunner& runner) : m_runner(runner) {}

const QSet<QString>& ThumbnailRenderer::mediaExtensions() {
    static const QSet<QString> media{"mp3",  "m4a", "wav", "aac", "flac", "aiff", "aif", "ogg", "m4r",
                                     "alac", "caf", "mp4", "mov", "m4v",  "mkv",  "avi", "webm"};
    return media;
}

QImage ThumbnailRenderer::render(const QString& path, int maxSide) const {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return renderPdfPage(path, maxSide);
    if (mediaExtensions().contains(ext))
        return mediaFrame(path, maxSide);
    return decodeImage(path, maxSide);
}

QImage ThumbnailRenderer::decodeImage(const QString& path, int maxSide) {
    return decodeImageFile(path, maxSide);
}

QImage ThumbnailRenderer::renderPdfPage(const QString& path, int maxSide, int pageIndex) {
    const std::unique_ptr<DrawablePdf> document = openPdfForDrawing(path);
    if (!document || pageIndex < 0 || pageIndex >= document->pageCount())
        return {};
    const std::optional<QSizeF> points = document->pageSize(pageIndex);
    if (!points)
        return {};
    const double longer = std::max(points->width(), points->height());
    if (longer <= 0)
        return {};
    const double dpi = 72.0 * maxSide / longer;
    return fittedImage(document->render(pageIndex, dpi), maxSide);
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
        if (result.timedOut || !result.started)
            return {};
        if (result.succeeded() && !result.standardOutput.isEmpty()) {
            QImage frame;
            if (frame.loadFromData(result.standardOutput, "PNG"))
                return fittedImage(frame, maxSide);
        }
    }
    return {};
}

} // namespace kelvane
