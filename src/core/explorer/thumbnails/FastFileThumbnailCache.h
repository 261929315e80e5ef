#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>

namespace kelvane {

class StandardFolders;
class Workspace;

// Images for every row the explorer draws: a cached thumbnail, else the theme icon at once while
// the thumbnail is rendered on a bounded pool. Finished renderings ask for one redraw per 50 ms.
// The bookkeeping (cache, in-flight set, redraw flag) lives on the main thread; workers only
// render and hand their result back.
class FastFileThumbnailCache : public QObject {
    Q_OBJECT
public:
    // Renders one file at most `maxSide` pixels on the longer side; null on failure. Called on
    // pool threads.
    using Renderer = std::function<QImage(const QString& path, int maxSide)>;

    static constexpr int kThumbnailSize = 64;
    static constexpr int kMediaThumbnailSize = 128; // 64 points at scale 2
    static constexpr int kCountLimit = 1500;
    static constexpr int kRefreshDelayMs = 50;

    FastFileThumbnailCache(Workspace& workspace, const StandardFolders& folders, Renderer renderer,
                           int maxThreads = 0, QObject* parent = nullptr);
    ~FastFileThumbnailCache() override;

    static FastFileThumbnailCache& shared();

    // The image for the item at `path` (an absolute path, as the explorer names items). Main
    // thread; never renders or reads image data here.
    QImage image(const QString& path, bool isApp = false);

    static const QSet<QString>& imageExtensions();
    bool isAppleMusicLibraryFolder(const QString& path) const;

    // Blocks until every started rendering has finished and posted its result (tests, shutdown).
    void waitForRenders();

signals:
    // Rows must be redrawn: thumbnails have arrived.
    void treeUpdated();

private:
    void startRender(const QString& path, int maxSide);
    void finishRender(const QString& path, QImage image);
    void scheduleTreeRefresh();
    QImage workspaceIcon(const QString& path);

    Workspace& m_workspace;
    Renderer m_renderer;
    QString m_homeMusicPath;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_inFlight;
    bool m_refreshScheduled = false;
    QThreadPool m_queue;
};

} // namespace kelvane
