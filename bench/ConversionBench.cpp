// Converting twelve-megapixel JPEGs to PNG, WebP and HEIC, one file after another as the
// conversion worker does, beside the reference programs converting the same files. The counter
// files_per_s is per core: everything runs on one thread (the external encoders are run with
// their own threading where they have it, which flatters them). MB_per_file is the outputs' size.
// KELVANE_BENCH_FILES sets the number of photos (default 100), KELVANE_BENCH_OUTPUT a folder that
// keeps the outputs.
#include "BenchMain.h"
#include "core/conversion/ConversionTools.h"
#include "core/conversion/FileConversion.h"
#include "platform/PrivateTemp.h"
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace kelvane;

namespace {

constexpr QSize kPhoto(4000, 3000);

int fileCount() {
    const int wanted = qEnvironmentVariableIntValue("KELVANE_BENCH_FILES");
    return wanted > 0 ? wanted : 100;
}

QImage photo(int seed) {
    QImage image(kPhoto, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    const double fx = 0.002 + random.bounded(0.004), fy = 0.003 + random.bounded(0.004);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = static_cast<int>(random.generate() & 31);
            line[x] = qRgb(static_cast<int>(110 + 90 * std::sin(x * fx)) + grain,
                           static_cast<int>(110 + 90 * std::sin(y * fy + x * 0.001)) + grain,
                           static_cast<int>(110 + 90 * std::cos((x + y) * fx)) + grain);
        }
    }
    return image;
}

const QStringList& photos() {
    static const QStringList paths = [] {
        const QString dir = privateTempFolder() + QStringLiteral("/conversion-bench");
        QDir().mkpath(dir);
        QStringList list;
        for (int i = 0; i < fileCount(); ++i)
            list.append(dir + QStringLiteral("/photo-%1.jpg").arg(i));
        QThreadPool::globalInstance()->setMaxThreadCount(3); // the machine is shared
        QtConcurrent::blockingMap(list, [](const QString& path) {
            QImageWriter writer(path, "jpeg");
            writer.setQuality(90);
            // Seeded by the photo's number, so every run converts the same photos.
            writer.write(photo(QFileInfo(path).completeBaseName().section(QLatin1Char('-'), 1).toInt()));
        });
        return list;
    }();
    return paths;
}

// A fresh output folder per row and run: outputs are never overwritten, so old ones are cleared
// away. KELVANE_BENCH_OUTPUT names a folder that keeps them, to compare them afterwards.
QString outputFolder(const char* row, const char* target) {
    const QString base = qEnvironmentVariable("KELVANE_BENCH_OUTPUT", privateTempFolder());
    const QString dir = base + QStringLiteral("/bench-out-") + QString::fromLatin1(row) + QLatin1Char('-') +
                        QString::fromLatin1(target);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// The outputs in `dir`, in megabytes.
double outputMegabytes(const QString& dir, const char* target) {
    qint64 bytes = 0;
    const QStringList pattern{QStringLiteral("*.") + QString::fromLatin1(target)};
    for (const QFileInfo& output : QDir(dir).entryInfoList(pattern, QDir::Files))
        bytes += output.size();
    return static_cast<double>(bytes) / 1e6;
}

void report(benchmark::State& state, qint64 files, double megabytes) {
    state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsRate);
    state.counters["MB_per_file"] = benchmark::Counter(
        megabytes / static_cast<double>(std::max<qint64>(files, 1)));
}

void BM_Kelvane(benchmark::State& state, const char* target) {
    const QStringList& sources = photos();
    const FileConversion conversion(ConversionTools::system());
    qint64 files = 0;
    double megabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString dir = outputFolder("kelvane", target);
        QStringList copies;
        for (const QString& source : sources) {
            const QString copy = dir + QLatin1Char('/') + QFileInfo(source).fileName();
            QFile::link(source, copy); // the converter reads through the link, writes beside it
            copies.append(copy);
        }
        state.ResumeTiming();
        const FileConversionResult result = conversion.run(copies, QString::fromLatin1(target));
        if (result.failed())
            state.SkipWithError("a conversion failed");
        files += sources.size();
        state.PauseTiming();
        megabytes += outputMegabytes(dir, target);
        state.ResumeTiming();
    }
    report(state, files, megabytes);
}

// The reference program converting the same files: one process per file.
void BM_Reference(benchmark::State& state, const char* target) {
    const QStringList& sources = photos();
    const QString target_ = QString::fromLatin1(target);
    QString program;
    if (target_ == QLatin1String("webp"))
        program = ProcessRunner::findInProgramFolders(QStringLiteral("cwebp"));
    else if (target_ == QLatin1String("heic"))
        program = ProcessRunner::findInProgramFolders(QStringLiteral("heif-enc"));
    else
        program = ProcessRunner::findInProgramFolders(QStringLiteral("ffmpeg"));
    if (program.isEmpty()) {
        state.SkipWithError("reference program missing");
        return;
    }
    qint64 files = 0;
    double megabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString dir = outputFolder("reference", target);
        state.ResumeTiming();
        for (const QString& source : sources) {
            const QString out = dir + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QLatin1Char('.') + target_;
            QStringList args;
            if (target_ == QLatin1String("webp"))
                args = {"-quiet", "-q", "88", "-o", out, "--", source};
            else if (target_ == QLatin1String("heic"))
                args = {"-q", "90", "-o", out, source};
            else
                args = {"-nostdin", "-v", "error", "-threads", "1", "-i", source, out};
            if (ProcessRunner::system().runDiscardingOutput(program, args, 600000).status() != 0)
                state.SkipWithError("the reference program failed");
        }
        files += sources.size();
        state.PauseTiming();
        megabytes += outputMegabytes(dir, target);
        state.ResumeTiming();
    }
    report(state, files, megabytes);
}

} // namespace

BENCHMARK_CAPTURE(BM_Kelvane, png, "png")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Reference, png_ffmpeg, "png")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Kelvane, webp, "webp")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Reference, webp_cwebp, "webp")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Kelvane, heic, "heic")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Reference, heic_heif_enc, "heic")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
