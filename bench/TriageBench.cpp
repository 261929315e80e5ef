// Files a batch of small files of mixed kinds through the triage pipeline, with real files, the
// real history store and the real PDF text helper, and reports files per second and cost per file.
#include "BenchMain.h"
#include "support/PdfFixtures.h"
#include "support/TriageRig.h"

#include <QGuiApplication>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

constexpr int kKinds = 8;

// One file of kind `i % kKinds`: image, video, custom-rule csv, duplicate, installer, PDF,
// unhandled text, unfinished download.
QString makeItem(const QString& folder, int i, const QString& pdfTemplate) {
    const QString stem = QStringLiteral("%1/item%2").arg(folder).arg(i);
    const QByteArray bytes = QByteArray("content ") + QByteArray::number(i);
    switch (i % kKinds) {
    case 0:
        return writeFile(stem + QStringLiteral(".jpg"), bytes);
    case 1:
        return writeFile(stem + QStringLiteral(".mp4"), bytes);
    case 2:
        return writeFile(stem + QStringLiteral(".csv"), bytes);
    case 3:
        writeFile(stem + QStringLiteral(".txt"), bytes);
        return writeFile(stem + QStringLiteral(" (1).txt"), bytes);
    case 4:
        return writeFile(folder + QStringLiteral("/Zoom%1.dmg").arg(i), bytes);
    case 5: {
        const QString pdf = stem + QStringLiteral(".pdf");
        QFile::copy(pdfTemplate, pdf);
        return pdf;
    }
    case 6:
        return writeFile(stem + QStringLiteral(".txt"), bytes);
    default:
        return writeFile(stem + QStringLiteral(".zip.crdownload"), bytes);
    }
}

void BM_ProcessMixedFiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<TriageRig>();
        rig->settings.setAutoCleanDuplicates(true);
        rig->settings.setAutoTrashDMGs(true);
        rig->settings.setAutoSortMedia(true);
        rig->settings.setAutoSortInvoices(true);
        rig->settings.setAutoSortGeneralPDFs(true);
        rig->settings.setEnableNotifications(false);
        rig->addRule(QStringLiteral("Data"), QStringLiteral("csv"), rig->root + QStringLiteral("/Data"));
        rig->applications.names = {QStringLiteral("zoom")};
        const QString pdfTemplate =
            writeTextPdf(makeTempFolder() + QStringLiteral("/t.pdf"), {QStringLiteral("Invoice from Apple")});
        const QString folder = rig->folders.downloads();
        QStringList items;
        items.reserve(count);
        for (int i = 0; i < count; ++i)
            items << makeItem(folder, i, pdfTemplate);
        int filed = 0;
        state.ResumeTiming();

        for (const QString& item : std::as_const(items)) {
            // Spread the images out so the burst question never comes up.
            rig->clock.advance(11);
            if (rig->engine.processFile(item))
                ++filed;
        }

        state.PauseTiming();
        state.counters["filed"] = filed;
        rig.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per file (shown with an SI prefix: m = milli, u = micro).
    state.counters["per_file"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ProcessMixedFiles)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The PDF fixture draws text.
    return kelvane::bench::runBenchmarks<QGuiApplication>(argc, argv);
}
