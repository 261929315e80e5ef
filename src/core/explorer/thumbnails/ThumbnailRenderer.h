#pragma once

#include <QImage>
#include <QSet>
#include <QString>

namespace kelvane {

class ProcessRunner;

// Small images of files for the explorer and the preview window. Every decoder takes files
// nobody vetted: regular files only, bounded allocations, and a failure is a null image, never a
// crash or a hang. Thread-safe.
class ThumbnailRenderer {
public:
    explicit ThumbnailRenderer(ProcessRunner& runner);

    // By the lower-case extension: PDF (first page) through poppler, audio and video through an
    // ffmpeg frame, every picture through decodeImage. At most `maxSide` pixels on the longer
    // side; null when the file cannot be rendered.
    QImage render(const QString& path, int maxSide) const;

    // Qt image I/O (HEIC and HEIF through libheif) with the orientation applied, the decoder asked
    // for the small size itself.
    static QImage decodeImage(const QString& path, int maxSide);
    static QImage renderPdfPage(const QString& path, int maxSide, int pageIndex = 0);
    QImage mediaFrame(const QString& path, int maxSide) const;

    // Audio and video extensions rendered through ffmpeg (cover art or a frame).
    static const QSet<QString>& mediaExtensions();

private:
    ProcessRunner& m_runner;
};

} // namespace kelvane
