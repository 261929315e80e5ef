/*
 * Answers each request for a row's picture at once, from the cache or with a workspace icon, and
 * renders missing thumbnails in the background. A request goes from image to startRender, runs on
 * the pool, and returns through finishRender, which fills the cache and schedules one treeUpdated
 * signal for a burst of results. The redraw then calls image again and finds the cached picture.
 * Because the tasks hold `this`, the pool has to be drained before the object goes away.
 */
#include "core/explorer/thumbnails/FastFileThumbnailCache.h"

#include "core/common/ProcessPools.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "platform/ProcessRunner.h"
#include "platform/StandardFolders.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace kelvane {

// Each image is inserted at QCache's default cost of 1, so kCountLimit counts images, not bytes.
FastFileThumbnailCache::FastFileThumbnailCache(Workspace& workspace, const StandardFolders& folders,
                                               Renderer renderer, int maxThreads, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_renderer(std::move(renderer)), m_cache(kCountLimit) {
    const QString music = folders.music();
    if (!music.isEmpty())
        m_homeMusicPath = QDir::cleanPath(music);
    // Without an explicit count half the cores are used, but at least one thread: 8 cores give 4,
    // and 1 core gives 1.
    m_queue.setMaxThreadCount(maxThreads > 0 ? maxThreads : std::max(1, QThread::idealThreadCount() / 2));
    m_queue.setThreadPriority(QThread::LowPriority);
    m_queue.setObjectName(QStringLiteral("com.kelvane.thumbnails"));
}

FastFileThumbnailCache::~FastFileThumbnailCache() {
    // Tasks not yet started are dropped first, so the wait covers only those already running.
    m_queue.clear();
    waitForPool(m_queue);
}

FastFileThumbnailCache& FastFileThumbnailCache::shared() {
    static FastFileThumbnailCache* cache = [] {
        // Static because the render function below uses it from pool threads for as long as the
        // shared cache exists.
        static ThumbnailRenderer renderer(ProcessRunner::system());
        auto* shared = new FastFileThumbnailCache(
            Workspace::system(), StandardFolders::system(),
            [](const QString& path, int maxSide) { return renderer.render(path, maxSide); });
        connect(shared, &FastFileThumbnailCache::treeUpdated, shared,
                [] { FinderExplorerViewModel::shared().notifyTreeUpdated(); });
        stopWithApplication(shared->m_queue);
        return shared;
    }();
    return *cache;
}

const QSet<QString>& FastFileThumbnailCache::imageExtensions() {
    // PDFs show their first page.
    static const QSet<QString> extensions{"jpg",  "jpeg", "png", "heic", "webp", "gif",
                                          "tiff", "bmp",  "ico", "icns", "pdf"};
    return extensions;
}

QImage FastFileThumbnailCache::image(const QString& path, bool isApp) {
    // The cache owns the object and may evict it on a later insert, so a copy is returned, which
    // shares the pixels.
    if (const QImage* hit = m_cache.object(path))
        return *hit;
    const QString ext = QFileInfo(path).suffix().toLower();
    // Applications and the music folder are settled before the extension is looked at; they show
    // an icon and start no rendering.
    if (isApp || ext == QLatin1String("app"))
        return workspaceIcon(path);
    if (isAppleMusicLibraryFolder(path))
        return workspaceIcon(m_homeMusicPath.isEmpty() ? path : m_homeMusicPath);
    if (imageExtensions().contains(ext))
        startRender(path, kThumbnailSize);
    else if (ThumbnailRenderer::mediaExtensions().contains(ext))
        startRender(path, kMediaThumbnailSize);
    return workspaceIcon(path);
}

bool FastFileThumbnailCache::isAppleMusicLibraryFolder(const QString& itemPath) const {
    const QString path = QDir::cleanPath(itemPath);
    const QFileInfo info(path);
    // Comparing the name first spares every other item the disk check at the end.
    if (info.fileName() != QLatin1String("Music"))
        return false;
    // absolutePath is the parent folder, so this matches a "Music" folder directly inside the
    // user's music folder.
    if (!m_homeMusicPath.isEmpty() && info.absolutePath() == m_homeMusicPath)
        return true;
    return QFileInfo::exists(path + QStringLiteral("/Music Library.musiclibrary"));
}

void FastFileThumbnailCache::waitForRenders() {
    waitForPool(m_queue);
}

void FastFileThumbnailCache::startRender(const QString& path, int maxSide) {
    // Rows may be redrawn many times while a rendering runs; the set keeps that to one task per
    // path.
    if (m_inFlight.contains(path))
        return;
    m_inFlight.insert(path);
    startOnPool(m_queue, [this, path, maxSide, renderer = m_renderer] {
        QImage image = renderer(path, maxSide);
        // Media thumbnails are drawn at the same size as the others, at twice the pixels.
        if (maxSide == kMediaThumbnailSize)
            image.setDevicePixelRatio(2.0);
        // The destructor waits for the pool, so `this` outlives every task.
        postTo(this, [this, path, image = std::move(image)]() mutable { finishRender(path, std::move(image)); });
    });
}

void FastFileThumbnailCache::finishRender(const QString& path, QImage image) {
    // A file that cannot be rendered keeps its icon, so it is not tried again on every redraw.
    if (image.isNull())
        image = workspaceIcon(path);
    // The cache takes ownership. Once an entry is evicted, the next request for its path renders
    // it again.
    m_cache.insert(path, new QImage(std::move(image)));
    m_inFlight.remove(path);
    scheduleTreeRefresh();
}

void FastFileThumbnailCache::scheduleTreeRefresh() {
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // The first result starts the timer and later ones within 50 ms share it. The flag is cleared
    // before the signal, so a result arriving after it can schedule another redraw.
    QTimer::singleShot(kRefreshDelayMs, this, [this] {
        m_refreshScheduled = false;
        emit treeUpdated();
    });
}

QImage FastFileThumbnailCache::workspaceIcon(const QString& path) {
    return m_workspace.iconForFile(path, kThumbnailSize);
}

} // namespace kelvane
