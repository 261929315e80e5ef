/*
 * Answers requests from a cache and otherwise decodes on a private pool, posting each result back
 * to the loader's thread, where it is cached and announced by ready. The cache and the in-flight
 * set are touched on that thread alone, so they need no lock.
 */
#include "ui/explorer/preview/PreviewImageLoader.h"

#include "core/common/ProcessPools.h"
#include "core/explorer/thumbnails/ThumbnailRenderer.h"

#include <QDateTime>
#include <QFileInfo>

namespace kelvane {

PreviewImageLoader::PreviewImageLoader(Decoder decoder, QObject* parent)
    : QObject(parent), m_decoder(decoder ? std::move(decoder) : Decoder(&ThumbnailRenderer::decodeImage)),
      m_cache(kCacheCount) {
    m_pool.setMaxThreadCount(2);
    m_pool.setObjectName(QStringLiteral("com.kelvane.previews"));
}

PreviewImageLoader::~PreviewImageLoader() {
    // Queued decodes are dropped first, so the wait covers only those already running.
    m_pool.clear();
    waitForPool(m_pool);
}

PreviewImageLoader& PreviewImageLoader::shared() {
    static PreviewImageLoader* loader = [] {
        auto* made = new PreviewImageLoader;
        stopWithApplication(made->m_pool);
        return made;
    }();
    return *loader;
}

bool PreviewImageLoader::isPreviewedImage(const QString& path) {
    static const QSet<QString> extensions{"jpg", "jpeg", "png", "heic", "webp", "gif", "tiff", "bmp", "ico", "icns"};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

QString PreviewImageLoader::key(const QString& path, int maxSide) {
    // A file changed on disk is decoded afresh.
    const qint64 modified = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    return QStringLiteral("%1@%2@%3").arg(path).arg(maxSide).arg(modified);
}

QImage PreviewImageLoader::request(const QString& path, int maxSide) {
    const QString cacheKey = key(path, maxSide);
    // A remembered failure is a hit too: it returns a null image and no ready follows.
    if (const QImage* hit = m_cache.object(cacheKey))
        return *hit;
    // One decoding serves all callers asking for the same key meanwhile; they share its ready
    // signal.
    if (m_inFlight.contains(cacheKey))
        return {};
    m_inFlight.insert(cacheKey);
    startOnPool(m_pool, [this, path, maxSide, cacheKey, decoder = m_decoder] {
        QImage image = decoder(path, maxSide);
        // The destructor waits for the pool, so `this` outlives every task.
        postTo(this, [this, path, maxSide, cacheKey, image = std::move(image)] {
            m_inFlight.remove(cacheKey);
            // A failure is remembered too: the icon stays instead of decoding on every show.
            m_cache.insert(cacheKey, new QImage(image));
            // Emitted last, so a slot that calls request again finds the cached entry.
            emit ready(path, maxSide, image);
        });
    });
    return {};
}

void PreviewImageLoader::waitForDecodes() {
    waitForPool(m_pool);
}

} // namespace kelvane
