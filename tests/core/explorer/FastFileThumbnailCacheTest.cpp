/*
 * Checks when the thumbnail cache renders a file, when it answers with a plain icon, and how
 * finished renders are announced. A call to image returns at once, with an icon while the render
 * is pending, and a later call gets the picture. Renders run on other threads and their results
 * arrive through the event loop, so the tests call waitForRenders and then poll or wait with the
 * loop running.
 */
#include "core/explorer/thumbnails/FastFileThumbnailCache.h"
#include "ExplorerFixture.h"

#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "platform/ProcessRunner.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeWorkspace.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QAtomicInt>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Counts renders and can hold them until the test releases them.
struct CountingRenderer {
    QAtomicInt calls;
    QSemaphore gate;
    // A plain bool read by the render threads, so it must be set before the first image call and
    // left alone afterwards.
    bool held = false;
    ThumbnailRenderer real{ProcessRunner::system()};

    // The returned function keeps a pointer to this object, so the renderer has to outlive the
    // cache. The tests declare it before the cache, which makes it the later one to be destroyed.
    FastFileThumbnailCache::Renderer function() {
        return [this](const QString& path, int maxSide) {
            // Counted before waiting at the gate, so a render that is being held already shows in
            // calls.
            calls.fetchAndAddOrdered(1);
            if (held)
                gate.acquire();
            return real.render(path, maxSide);
        };
    }
};

bool isIconOf(const QImage& image, const QString& path) {
    return FakeWorkspace::iconPath(image) == path;
}

TEST(FastFileThumbnailCache, OneRenderPerFileWhileInFlightThenServedFromCache) {
    const QString dir = makeTempFolder();
    const QString png = dir + "/shot.png";
    ASSERT_TRUE(writeImage(png, {640, 320}));
    FakeWorkspace workspace;
    FakeStandardFolders folders(makeTempFolder());
    CountingRenderer renderer;
    renderer.held = true;
    FastFileThumbnailCache cache(workspace, folders, renderer.function());

    EXPECT_TRUE(isIconOf(cache.image(png), png));
    // Asked again while the first render is held, so this call has to share it instead of starting
    // a second.
    EXPECT_TRUE(isIconOf(cache.image(png), png));
    QTRY_COMPARE(renderer.calls.loadAcquire(), 1);

    // One permit lets one render through. A second render would stay blocked at the gate.
    renderer.gate.release();
    cache.waitForRenders();
    // The longer side is brought down to 64 and the shape is kept: 640 by 320 becomes 64 by 32.
    QTRY_COMPARE(cache.image(png).size(), QSize(64, 32));

    // Served from the cache: the file is not read again, even when it is gone.
    QFile::remove(png);
    EXPECT_EQ(cache.image(png).size(), QSize(64, 32));
    EXPECT_EQ(renderer.calls.loadAcquire(), 1);
}

TEST(FastFileThumbnailCache, AFileThatCannotBeRenderedIsTriedOnce) {
    const QString dir = makeTempFolder();
    const QString corrupt = writeFile(dir + "/broken.jpg", QByteArray::fromHex("ffd8ffe0") + "junk");
    FakeWorkspace workspace;
    FakeStandardFolders folders(makeTempFolder());
    CountingRenderer renderer;
    FastFileThumbnailCache cache(workspace, folders, renderer.function());
    QSignalSpy redraws(&cache, &FastFileThumbnailCache::treeUpdated);

    EXPECT_TRUE(isIconOf(cache.image(corrupt), corrupt));
    cache.waitForRenders();
    // The redraw signal comes even though the render failed.
    QTRY_COMPARE(redraws.count(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isIconOf(cache.image(corrupt), corrupt));
    // Gives a wrongly repeated render time to be counted before the check.
    cache.waitForRenders();
    EXPECT_EQ(renderer.calls.loadAcquire(), 1);
}

using ThumbnailRedrawTest = ExplorerFixture;

TEST_F(ThumbnailRedrawTest, FiftyRendersFinishingTogetherRaiseTreeRevisionOnce) {
    const QString shown = dir("Shown");
    auto model = modelAt(shown);
    FakeWorkspace workspace;
    CountingRenderer renderer;
    // Holding the renders keeps any of them from finishing before all 50 have been requested.
    renderer.held = true;
    FastFileThumbnailCache cache(workspace, folders, renderer.function(), 8);
    QObject::connect(&cache, &FastFileThumbnailCache::treeUpdated, model.get(),
                     &FinderExplorerViewModel::notifyTreeUpdated);
    const int revision = model->treeRevision();

    QStringList paths;
    for (int i = 0; i < 50; ++i) {
        const QString path = shown + QStringLiteral("/p%1.png").arg(i);
        ASSERT_TRUE(writeImage(path, {8, 8}));
        paths.append(path);
        cache.image(path);
    }
    renderer.gate.release(50);
    cache.waitForRenders();
    // Several refresh delays pass here, so a second, late notification would be counted as well.
    QTest::qWait(4 * FastFileThumbnailCache::kRefreshDelayMs);
    EXPECT_EQ(model->treeRevision(), revision + 1);
    for (const QString& path : paths)
        EXPECT_EQ(cache.image(path).size(), QSize(8, 8));
}

TEST(FastFileThumbnailCache, IconsWithoutRenderingForAppsMusicLibrariesAndOtherFiles) {
    const QString dir = makeTempFolder();
    FakeWorkspace workspace;
    FakeStandardFolders folders(makeTempFolder());
    CountingRenderer renderer;
    FastFileThumbnailCache cache(workspace, folders, renderer.function());
    QDir().mkpath(folders.music() + "/Music");
    QDir().mkpath(dir + "/Elsewhere/Music/Music Library.musiclibrary");
    QDir().mkpath(dir + "/Plain/Music");
    QDir().mkpath(dir + "/Lower/music/Music Library.musiclibrary");

    struct Case {
        QString path;
        bool isApp;
        QString iconOf;
    };
    // The isApp flag keeps bundle.png from being rendered despite its suffix. A folder named Music
    // gets the icon of the user's music folder when it lies in that folder or holds a music
    // library. Without a library, or spelled in lower case, it keeps its own icon.
    const Case cases[] = {
        {dir + "/Tool.APP", false, dir + "/Tool.APP"},
        {dir + "/bundle.png", true, dir + "/bundle.png"},
        {folders.music() + "/Music", false, folders.music()},
        {dir + "/Elsewhere/Music", false, folders.music()},
        {dir + "/Plain/Music", false, dir + "/Plain/Music"},
        {dir + "/Lower/music", false, dir + "/Lower/music"},
        {dir + "/notes.txt", false, dir + "/notes.txt"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(isIconOf(cache.image(c.path, c.isApp), c.iconOf)) << c.path.toStdString();
    cache.waitForRenders();
    EXPECT_EQ(renderer.calls.loadAcquire(), 0);
}

} // namespace
