#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <functional>

namespace kelvane {

// Large previews of image files for the column browser and the gallery: decoded at the size they
// are shown, off the GUI thread, and kept per file, size and modification time so showing an item
// again costs nothing. Main thread API; the decoder runs on a private pool.
class PreviewImageLoader : public QObject {
    Q_OBJECT
public:
    // Decodes one file into at most `maxSide` pixels; null when it cannot. Runs on pool threads.
    using Decoder = std::function<QImage(const QString& path, int maxSide)>;

    static constexpr int kCacheCount = 48;

    explicit PreviewImageLoader(Decoder decoder = {}, QObject* parent = nullptr);
    ~PreviewImageLoader() override;

    static PreviewImageLoader& shared();

    // The extensions previewed from the file itself (lower case).
    static bool isPreviewedImage(const QString& path);

    // The cached preview, or a null image after starting its decoding; `ready` follows.
    QImage request(const QString& path, int maxSide);

    // Blocks until every started decoding has finished and posted its result (tests).
    void waitForDecodes();

signals:
    // A decoding finished; the image is null when the file could not be decoded.
    void ready(const QString& path, int maxSide, const QImage& image);

private:
    static QString key(const QString& path, int maxSide);

    Decoder m_decoder;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_inFlight;
    QThreadPool m_pool;
};

} // namespace kelvane
