// How long the event loop stalls while each kind of long job runs on a large input: a 600 MB
// folder compressed, 200 photos converted to WebP, the dates of 40 photos shifted through
// exiftool, a 500-page PDF merge, and an undo whose move crosses file systems. Each benchmark
// starts the operation the way the program does and turns the event loop until its result has
// been handed over; a 1 ms timer measures the longest gap between two turns.
// Counters: stall_ms (the longest gap, goal at most 50) and direct_ms (the same work called on
// the UI thread, which is what froze the program before it ran as a job).
#include "BenchMain.h"
#include "core/batchtools/BatchDateModalState.h"
#include "core/common/JobRunner.h"
#include "core/explorer/commands/ItemCompressor.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/images/BatchConverterService.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/pdf/RUDEderarService.h"
#include "core/triage/HistoryManager.h"
#include "platform/FileOps.h"
#include "platform/ProcessRunner.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"
#include "ui/shell/AppViewModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using namespace kelvane;
using namespace kelvane::test;

// A binary megabyte, 1,048,576 bytes, so the 600 MB folder is 60 files of 10,485,760 bytes each.
constexpr qint64 kMegabyte = 1024 * 1024;

// Turns the event loop until every job has handed over its result, from the call of `start` on;
// the longest time between two turns, in milliseconds.
double longestStall(const std::function<void()>& start) {
    // `start` runs inside the measured span, so whatever it does on the UI thread before handing
    // work to a job counts as a gap too. Idleness is first asked after `start` has returned; if no
    // job is under way by then, the loop is not turned and the result is just the time `start`
    // took.
    return bench::turnLoopUntil(start, [] { return JobRunner::shared().isIdle(); }).longestMs;
}

// Runs `work` on the calling thread without turning the event loop, so the whole duration is one
// stall, comparable with what `longestStall` returns for the same work run as a job.
double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Bytes that do not compress, as photos and videos do not.
void writeNoise(const QString& path, qint64 size, std::mt19937_64& random) {
    QFile file(path);
    // If the file cannot be opened, nothing is written and the caller is not told.
    if (!file.open(QIODevice::WriteOnly))
        return;
    std::vector<quint64> block(kMegabyte / sizeof(quint64));
    // Only whole blocks of one megabyte are written, so a size that is not a multiple of it is
    // rounded up: 10 MB takes ten turns, 10.5 MB would take eleven.
    for (qint64 written = 0; written < size; written += kMegabyte) {
        // `std::generate` takes its generator by value. Without `std::ref` each block would start
        // from a copy of the same state and repeat the same bytes.
        std::generate(block.begin(), block.end(), std::ref(random));
        file.write(reinterpret_cast<const char*>(block.data()), qint64(block.size() * sizeof(quint64)));
    }
}

// A photo-sized picture with detail, so that encoding it costs what a photo does.
QImage photo(int seed) {
    QImage image(1600, 1200, QImage::Format_RGB32);
    // The seed alone decides the sequence of colours and places, so photos with different numbers
    // differ.
    std::mt19937 random(seed);
    QPainter painter(&image);
    image.fill(Qt::darkCyan);
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromRgb(random() & 0xffffff));
        painter.setBrush(QColor::fromRgb(random() & 0xffffff));
        painter.drawEllipse(int(random() % 1600), int(random() % 1200), int(random() % 200), int(random() % 200));
    }
    return image;
}

// The counters are overwritten on each round, so the last round's values are the ones shown. The
// time the library itself prints covers both measurements and the clean-up between them; the
// counters keep them apart.
void report(benchmark::State& state, double stallMs, double directMs) {
    state.counters["stall_ms"] = stallMs;
    state.counters["direct_ms"] = directMs;
}

void BM_Compress600MBFolder(benchmark::State& state) {
    const QString folder = makeTempFolder(QStringLiteral("compress-bench"));
    const QString bulk = folder + QStringLiteral("/bulk");
    QDir().mkpath(bulk);
    std::mt19937_64 random(7);
    // One generator runs through all the parts, so no part repeats another, and its fixed seed
    // gives the same folder on each run.
    for (int i = 0; i < 60; ++i)
        writeNoise(bulk + QStringLiteral("/part-%1.bin").arg(i), 10 * kMegabyte, random);
    MainMenuActionHandler& handler = MainMenuActionHandler::shared();
    // The folder is opened before the loop, so listing it is in neither measurement.
    handler.model().navigateTo(folder, true);
    for (auto _ : state) {
        const double direct = millisecondsOf([&] { ItemCompressor(FileOps::system()).compress(bulk); });
        // The direct run's archive goes before the job starts, so both runs begin with the same
        // folder content.
        QFile::remove(folder + QStringLiteral("/bulk.zip"));
        const double stall = longestStall([&] { handler.compressItem(bulk); });
        QFile::remove(folder + QStringLiteral("/bulk.zip"));
        report(state, stall, direct);
    }
    QDir(folder).removeRecursively();
}
// One round already does the work twice. Fixing the count also keeps the library from calling the
// function again with a larger one, which would build the input anew.
BENCHMARK(BM_Compress600MBFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Convert200PhotosToWebP(benchmark::State& state) {
    // Checked before the 200 photos are made. `SkipWithError` does not leave the function, hence
    // the return after it.
    if (ProcessRunner::findInProgramFolders(QStringLiteral("cwebp")).isEmpty()) {
        state.SkipWithError("cwebp is not installed");
        return;
    }
    const QString folder = makeTempFolder(QStringLiteral("webp-bench"));
    QStringList photos;
    for (int i = 0; i < 200; ++i) {
        // The number is padded to four digits: photo 7 becomes IMG_0007.jpg.
        photos.append(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        photo(i).save(photos.last(), "JPEG", 90);
    }
    FinderExplorerViewModel& model = FinderExplorerViewModel::shared();
    model.navigateTo(folder, true);
    // Clears only the WebP files, so the JPEG sources remain for the second conversion and both
    // start without earlier outputs.
    const auto removeOutputs = [&] {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.webp")}))
            QFile::remove(folder + QLatin1Char('/') + name);
    };
    for (auto _ : state) {
        const double direct = millisecondsOf([&] {
            const BatchConverterService converter(FileOps::system());
            for (const QString& path : photos)
                converter.convertFile(path, TargetImageFormat::webp);
        });
        removeOutputs();
        const double stall = longestStall([&] { model.convertSelectedImages(photos, TargetImageFormat::webp); });
        removeOutputs();
        report(state, stall, direct);
    }
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_Convert200PhotosToWebP)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShiftDatesOf40Photos(benchmark::State& state) {
    if (ProcessRunner::findInProgramFolders(QStringLiteral("exiftool")).isEmpty()) {
        state.SkipWithError("exiftool is not installed");
        return;
    }
    const QString folder = makeTempFolder(QStringLiteral("dates-bench"));
    QStringList photos;
    for (int i = 0; i < 40; ++i) {
        photos.append(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        photo(i).scaled(400, 300).save(photos.last(), "JPEG", 85);
    }
    FinderExplorerViewModel& model = FinderExplorerViewModel::shared();
    model.navigateTo(folder, true);
    BatchDateModalState dialog(QDateTime::currentDateTime());
    // One day, the same shift as the 86400 seconds passed to the direct call below.
    dialog.setShiftDays(1);
    for (auto _ : state) {
        const double direct = millisecondsOf([&] { MetadataModifier::shared().shiftDates(photos, 86400); });
        // Nothing is put back after the direct call, so this run starts from the files that call
        // has already handled.
        const double stall = longestStall([&] {
            BatchDates::apply(BatchDateModalKind::Case::shift, photos, dialog, model, MetadataModifier::shared());
        });
        report(state, stall, direct);
    }
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_ShiftDatesOf40Photos)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Merge500PagePdf(benchmark::State& state) {
    const QString folder = makeTempFolder(QStringLiteral("merge-stall-bench"));
    QStringList inputs;
    // Five documents of 100 pages each make the 500 pages.
    for (int d = 0; d < 5; ++d) {
        QStringList pages;
        for (int p = 1; p <= 100; ++p)
            pages.append(QStringLiteral("Document %1, page %2").arg(d + 1).arg(p));
        inputs.append(writeTextPdf(folder + QStringLiteral("/in-%1.pdf").arg(d), pages));
    }
    FinderExplorerViewModel& model = FinderExplorerViewModel::shared();
    model.navigateTo(folder, true);
    // Two patterns because the two ways name their output differently: the direct call is given
    // out.pdf, while the model is given no name and its result is looked for as Merged_*.pdf.
    const auto removeOutputs = [&] {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("Merged_*.pdf"), QStringLiteral("out.pdf")}))
            QFile::remove(folder + QLatin1Char('/') + name);
    };
    for (auto _ : state) {
        const double direct = millisecondsOf(
            [&] { RUDEderarService::shared().mergePDFs(inputs, folder + QStringLiteral("/out.pdf")); });
        removeOutputs();
        const double stall = longestStall([&] { model.mergeSelectedPDFs(inputs); });
        removeOutputs();
        report(state, stall, direct);
    }
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_Merge500PagePdf)->Iterations(1)->Unit(benchmark::kMillisecond);

// Compares device numbers. If either path cannot be read the answer is false, the same as for two
// different file systems.
bool onOneFileSystem(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

// A 400 MB video filed from /dev/shm into a folder beside the benchmark, then undone.
void BM_UndoAcrossFileSystems(benchmark::State& state) {
    const QString shm = QStringLiteral("/dev/shm");
    const QString here = QCoreApplication::applicationDirPath();
    // On one file system a move can be a mere rename, which copies no data and would leave nothing
    // to measure.
    if (!QFileInfo(shm).isDir() || onOneFileSystem(shm, here)) {
        state.SkipWithError("/dev/shm and the build folder lie on one file system: no move crosses them");
        return;
    }
    // Both folders remove themselves with their contents when the function ends, so no clean-up
    // follows the loop.
    QTemporaryDir original(shm + QStringLiteral("/kelvane-undo-XXXXXX"));
    QTemporaryDir filed(here + QStringLiteral("/undo-bench-XXXXXX"));
    const QString from = original.path() + QStringLiteral("/clip.mov");
    const QString to = filed.path() + QStringLiteral("/clip.mov");
    std::mt19937_64 random(11);
    AppViewModel model(AppViewModel::systemServices());
    HistoryManager& history = HistoryManager::shared();
    // Sets up the state after filing without moving anything: the video is written straight to its
    // destination, and the history is told it came from `from`. The undo is then the only move,
    // from the build folder's disk to /dev/shm. The action is returned because its id is what
    // finds it in the history.
    const auto file = [&] {
        writeNoise(to, 400 * kMegabyte, random);
        const TriageAction action = TriageAction::make(from, to, QStringLiteral("clip.mov"), FileCategory::video,
                                                       QDateTime::currentDateTime(), QStringLiteral("Filed"));
        history.addAction(action);
        return action;
    };
    for (auto _ : state) {
        const TriageAction first = file();
        const double direct = millisecondsOf([&] { history.undo(first.id); });
        // The undone video now lies at `from`. Removing it frees the name for the second undo and
        // gives back its 400 MB in /dev/shm.
        QFile::remove(from);
        // The first undo has used up its action and its file, so the job needs a fresh pair.
        const TriageAction second = file();
        const double stall = longestStall([&] { model.undo(second); });
        QFile::remove(from);
        report(state, stall, direct);
    }
}
BENCHMARK(BM_UndoAcrossFileSystems)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The application object is made before the benchmarks run; turning the event loop and asking for
// the program's folder in the undo benchmark depend on it.
int main(int argc, char** argv) {
    // The PDF fixtures draw text, and the explorer model draws icons.
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
