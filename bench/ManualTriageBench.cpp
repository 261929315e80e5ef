// A manual run as the popover starts it, over real files with the real history store and the
// real PDF text helper: how long the event loop is held at most while it lasts, and how many
// files it files per second. Mixed files go through the on-demand scan, PDFs through "File
// Invoices Now"; one pdftotext at a time over the same PDFs is the yardstick for the latter.
#include "BenchMain.h"
#include "platform/ProcessRunner.h"
#include "support/PdfFixtures.h"
#include "support/TriageShell.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace kelvane;
using namespace kelvane::test;

namespace {

constexpr int kKinds = 7;

// One file of kind `i % kKinds`: image, video, custom-rule csv, duplicate, installer, unhandled
// text, unfinished download. Returns how many files it made.
int makeItem(const QString& folder, int i) {
    const QString stem = QStringLiteral("%1/item%2").arg(folder).arg(i);
    const QByteArray bytes = QByteArray("content ") + QByteArray::number(i);
    switch (i % kKinds) {
    case 0:
        writeFile(stem + QStringLiteral(".jpg"), bytes);
        return 1;
    case 1:
        writeFile(stem + QStringLiteral(".mp4"), bytes);
        return 1;
    case 2:
        writeFile(stem + QStringLiteral(".csv"), bytes);
        return 1;
    case 3:
        writeFile(stem + QStringLiteral(".txt"), bytes);
        writeFile(stem + QStringLiteral(" (1).txt"), bytes);
        return 2;
    case 4:
        writeFile(folder + QStringLiteral("/Zoom%1.dmg").arg(i), bytes);
        return 1;
    case 5:
        writeFile(stem + QStringLiteral(".txt"), bytes);
        return 1;
    default:
        writeFile(stem + QStringLiteral(".zip.crdownload"), bytes);
        return 1;
    }
}

struct RunFigures {
    double seconds = 0;
    double longestStallMs = 0;
};

// Starts the run from the event loop, as a click does, and turns the loop until it has ended and
// the history holds `expectedActions`. A tick every 2 ms measures the longest gap in the loop.
RunFigures runAndMeasure(AppViewModel& model, HistoryManager& history, const std::function<void()>& start,
                         qsizetype expectedActions) {
    RunFigures figures;
    QElapsedTimer wall;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    bool started = false;
    QTimer::singleShot(0, [&] {
        sinceTick.start();
        wall.start();
        ticker.start();
        QElapsedTimer call;
        call.start();
        start();
        // The press itself holds the loop as long as it takes.
        figures.longestStallMs = std::max(figures.longestStallMs, call.nsecsElapsed() / 1e6);
        started = true;
    });
    // Without the property the run is synchronous: over once `start` returned.
    auto running = [&] { return !started || model.property("manualRunActive").toBool(); };
    while (running() || history.getAllActions().size() < expectedActions) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (started && !running() && wall.elapsed() > 600000)
            break;
    }
    figures.seconds = wall.nsecsElapsed() / 1e9;
    ticker.stop();
    return figures;
}

void BM_ManualScanMixedFiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TriageRig rig;
        rig.settings.setAutoCleanDuplicates(true);
        rig.settings.setAutoTrashDMGs(true);
        rig.settings.setAutoSortMedia(true);
        rig.settings.setEnableNotifications(false);
        rig.addRule(QStringLiteral("Data"), QStringLiteral("csv"), rig.root + QStringLiteral("/Data"));
        rig.applications.names = {QStringLiteral("zoom")};
        rig.prompter.answers = {true}; // the burst question: move them all
        const QString folder = rig.folders.downloads();
        QDir().mkpath(folder);
        int files = 0;
        for (int i = 0; i < count; ++i)
            files += makeItem(folder, i);
        // Everything but the unhandled texts and the unfinished downloads is filed.
        qsizetype expected = 0;
        for (int i = 0; i < count; ++i)
            expected += (i % kKinds) <= 4 ? 1 : 0;

        FakeAppPresence presence;
        AppViewModel model(triageShellServices(rig, presence));
        const RunFigures figures = runAndMeasure(
            model, rig.history, [&model] { model.triggerManualScan(); }, expected);
        state.SetIterationTime(figures.seconds);
        state.counters["files"] = files;
        state.counters["filed"] = double(rig.history.getAllActions().size());
        state.counters["files_per_s"] = files / figures.seconds;
        state.counters["longest_stall_ms"] = figures.longestStallMs;
    }
}
BENCHMARK(BM_ManualScanMixedFiles)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Invoice PDFs filed by the manual invoices run, against one pdftotext at a time over copies of
// the same PDFs.
void BM_ManualInvoicePdfs(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TriageRig rig;
        rig.settings.setEnableNotifications(false);
        const QString pdfTemplate =
            writeTextPdf(makeTempFolder() + QStringLiteral("/t.pdf"), {QStringLiteral("Invoice from Apple")});
        const QString folder = rig.folders.downloads();
        const QString yardstick = makeTempFolder(QStringLiteral("yardstick"));
        QDir().mkpath(folder);
        QStringList copies;
        for (int i = 0; i < count; ++i) {
            QFile::copy(pdfTemplate, QStringLiteral("%1/bill%2.pdf").arg(folder).arg(i));
            copies << QStringLiteral("%1/bill%2.pdf").arg(yardstick).arg(i);
            QFile::copy(pdfTemplate, copies.last());
        }

        // What reading one PDF used to cost: a pdftotext process of its own, then the classification.
        const QString pdftotext = ProcessRunner::findExecutable({QStringLiteral("pdftotext")});
        QElapsedTimer oneAtATime;
        oneAtATime.start();
        for (const QString& copy : std::as_const(copies)) {
            const ProcessResult read =
                ProcessRunner::system().run(pdftotext, {"-q", "-enc", "UTF-8", "-l", "3", copy, "-"}, 10000);
            QStringList pages = QString::fromUtf8(read.standardOutput).split(QLatin1Char('\f'));
            pages.removeLast();
            benchmark::DoNotOptimize(rig.classifier.classify(copy, pages));
        }
        const double sequentialSeconds = oneAtATime.nsecsElapsed() / 1e9;

        FakeAppPresence presence;
        AppViewModel model(triageShellServices(rig, presence));
        const RunFigures figures = runAndMeasure(
            model, rig.history,
            [&model] { model.runManualTriage(ManualTriageMode::invoices, QStringLiteral("Invoices")); },
            count);
        state.SetIterationTime(figures.seconds);
        state.counters["pdfs_per_s"] = count / figures.seconds;
        state.counters["pdftotext_one_at_a_time_per_s"] = count / sequentialSeconds;
        state.counters["speedup"] = sequentialSeconds / figures.seconds;
        state.counters["longest_stall_ms"] = figures.longestStallMs;
    }
}
BENCHMARK(BM_ManualInvoicePdfs)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
