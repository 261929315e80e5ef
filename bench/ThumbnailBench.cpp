// Thumbnails of 200 twelve-megapixel JPEGs on one thread (throughput per core), with the decoder
// asked for the small size and with a full decode scaled afterwards.
#include "BenchMain.h"
#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "platform/ImageFiles.h"
#include "platform/PrivateTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace kelvane;

namespace {

constexpr int kFiles = 200;
constexpr QSize kPhoto(4000, 3000);

// A photo-like picture: smooth shading with fine texture, so the JPEG holds real detail.
QImage photo(int seed) {
    QImage image(kPhoto, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    // bounded(0.004) returns 0 up to 0.004, so fx lies between 0.002 and 0.006 radians per pixel
    // and one wave spans about 1050 to 3140 pixels.
    const double fx = 0.002 + random.bounded(0.004), fy = 0.003 + random.bounded(0.004);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = static_cast<int>(random.generate() & 31);
            // The sine keeps the shading between 20 and 200 and the grain adds 0 to 31, so a
            // channel stays within 20 to 231 and needs no clamping before qRgb.
            const int r = static_cast<int>(110 + 90 * std::sin(x * fx)) + grain;
            const int g = static_cast<int>(110 + 90 * std::sin(y * fy + x * 0.001)) + grain;
            const int b = static_cast<int>(110 + 90 * std::cos((x + y) * fx)) + grain;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

// The static list is filled on the first call; later calls only return it.
const QStringList& photos() {
    static const QStringList paths = [] {
        const QString dir = privateTempFolder() + QStringLiteral("/thumbnail-bench");
        QDir().mkpath(dir);
        QStringList list;
        for (int i = 0; i < kFiles; ++i)
            list.append(dir + QStringLiteral("/photo-%1.jpg").arg(i));
        QThreadPool::globalInstance()->setMaxThreadCount(4); // the machine is shared
        // blockingMap returns once the last file is written, so the list is never handed out with
        // files still missing. Each path hashes to a seed of its own, and each task has its own
        // generator and writer, so the threads share no state.
        QtConcurrent::blockingMap(list, [&](const QString& path) {
            QImageWriter writer(path, "jpeg");
            writer.setQuality(90);
            writer.write(photo(static_cast<int>(qHash(path))));
        });
        return list;
    }();
    return paths;
}

void BM_Thumbnails(benchmark::State& state) {
    const bool scaled = state.range(0) != 0;
    const QStringList& files = photos();
    for (auto _ : state) {
        for (const QString& path : files) {
            const QImage thumb =
                scaled ? ThumbnailRenderer::decodeImage(path, 64) : fittedImage(loadImageFile(path), 64);
            // A 4000 x 3000 photo fits into 64 x 48, so the longer side has to be exactly 64 on
            // both decoding paths.
            if (thumb.isNull() || std::max(thumb.width(), thumb.height()) != 64)
                state.SkipWithError("a thumbnail failed");
            benchmark::DoNotOptimize(thumb.constBits());
        }
    }
    // One iteration is a pass over the 200 files, so the rate reads as thumbnails per second.
    state.SetItemsProcessed(state.iterations() * files.size());
    state.SetLabel(scaled ? "scaled decoding" : "full decode, then scaled");
}

BENCHMARK(BM_Thumbnails)->Arg(1)->Arg(0)->ArgName("scaled")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QCoreApplication>(argc, argv, [] { photos(); });
}
