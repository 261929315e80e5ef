// A folder of large scans in the explorer: thumbnails of eight 100-megapixel 16-bit PNGs and eight
// 100-megapixel 16-bit TIFFs (four in strips, four in tiles), asked for at once and rendered by the
// explorer's thumbnail pool at its own width. peak_MiB is the rise of the process's peak resident
// memory over the idle pool; the time is until every thumbnail has arrived.
#include "BenchMain.h"
#include "core/explorer/thumbnails/FastFileThumbnailCache.h"
#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "platform/ProcessRunner.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeWorkspace.h"
#include "support/RowPictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace kelvane;
using namespace kelvane::test;

namespace {

constexpr QSize kScan(11600, 8620); // 100 megapixels

constexpr int kEach = 8;

qint64 statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The peak starts again from what is resident now.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

const QStringList& scans() {
    static const QStringList paths = [] {
        // Kept beside the benchmark: making them takes a while, and runs before and after a change
        // compare the same files.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/large-scans");
        QDir().mkpath(dir);
        QStringList list;
        for (int i = 0; i < kEach; ++i) {
            list.append(dir + QStringLiteral("/scan-%1.png").arg(i));
            list.append(dir + QStringLiteral("/scan-%1.tiff").arg(i));
        }
        QThreadPool::globalInstance()->setMaxThreadCount(4); // the machine is shared
        QtConcurrent::blockingMap(list, [](const QString& path) {
            const int i = QFileInfo(path).baseName().section(QLatin1Char('-'), 1).toInt();
            if (QFileInfo::exists(path))
                return;
            const bool made = path.endsWith(QLatin1String(".png"))
                                  ? writePngRows(path, kScan, {.bits = 16})
                                  : writeTiffRows(path, kScan, {.bits = 16, .tiled = i % 2 == 1});
            if (!made)
                qFatal("could not make %s", qPrintable(path));
        });
        return list;
    }();
    return paths;
}

void BM_LargeScanThumbnails(benchmark::State& state) {
    const QStringList& files = scans();
    qint64 bytes = 0;
    for (const QString& path : files)
        bytes += QFileInfo(path).size();
    const QString home = makeTempFolder();
    FakeWorkspace workspace;
    FakeStandardFolders folders(home);
    ThumbnailRenderer renderer(ProcessRunner::system());
    double peakMiB = 0;
    int rendered = 0;
    for (auto _ : state) {
        FastFileThumbnailCache cache(workspace, folders, [&renderer](const QString& path, int maxSide) {
            return renderer.render(path, maxSide);
        });
        resetPeak();
        const qint64 idle = statusKilobytes("VmRSS:");
        for (const QString& path : files)
            cache.image(path);
        cache.waitForRenders();
        QCoreApplication::processEvents();
        state.PauseTiming();
        peakMiB = double(statusKilobytes("VmHWM:") - idle) / 1024.0;
        rendered = 0;
        for (const QString& path : files) {
            const QImage image = cache.image(path);
            if (image.text(QStringLiteral("path")).isEmpty() &&
                image.size() == fittedImageSize(kScan, FastFileThumbnailCache::kThumbnailSize))
                ++rendered;
            else
                std::fprintf(stderr, "no thumbnail of %s\n", qPrintable(QFileInfo(path).fileName()));
        }
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peakMiB;
    state.counters["files_MiB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["thumbnails"] = rendered;
}
BENCHMARK(BM_LargeScanThumbnails)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QGuiApplication>(argc, argv, [] { scans(); });
}
