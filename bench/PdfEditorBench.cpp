// Opening a 500-page PDF in the page editor: from the call to the grid being shown and painted,
// and the memory the document holds. Counters: milliseconds, the thumbnails' bytes and the growth
// of the resident set, against the bytes the 500 pages would take at their own size.
#include "BenchMain.h"
#include "core/explorer/pdf/RUDEderarService.h"
#include "core/pdfeditor/PDFEditorViewModel.h"
#include "core/settings/AppSettings.h"
#include "platform/FileOps.h"
#include "support/FakeHaptics.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"
#include "ui/pdfeditor/PDFEditorView.h"
#include "ui/pdfeditor/PDFPageGridView.h"

#include <QApplication>
#include <QFile>
#include <QStackedWidget>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;

// The kernel gives VmRSS in kB, so a line of 204800 kB comes back as 200. A file that cannot be
// opened, or that has no such line, gives 0 instead of an error, and the growth counter then reads
// 0 as well.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The 500-page file and the services are made once, and each iteration opens the file in a view
// model and view of its own. The plain counters are assigned anew each time, so the report shows
// those of the last iteration.
void BM_OpenFiveHundredPages(benchmark::State& state) {
    const QString folder = kelvane::test::makeTempFolder(QStringLiteral("editor-bench"));
    QStringList pages;
    for (int p = 1; p <= 500; ++p)
        pages.append(QStringLiteral("Page %1 of a long report, with a line of text to draw.").arg(p));
    const QString pdf = kelvane::test::writeTextPdf(folder + QStringLiteral("/long.pdf"), pages);

    kelvane::RUDEderarService service(kelvane::FileOps::system());
    kelvane::test::FakeHaptics haptics;
    kelvane::test::FakeStandardFolders folders(kelvane::test::makeTempFolder(QStringLiteral("editor-bench-home")));
    kelvane::test::FakeUserDefaults defaults;
    kelvane::test::FakeScreenshotLocations screenshots;
    kelvane::AppSettings settings(defaults, folders, screenshots);
    for (auto _ : state) {
        // Read before the view model and the view exist, so the growth includes the widgets as
        // well as the pages. Memory the allocator kept from an earlier iteration is already in
        // this figure.
        const double before = residentMegabytes();
        // Declared before the view, so the view is destroyed first and its document is still alive
        // while that happens.
        kelvane::PDFEditorViewModel document({service, haptics, {}});
        kelvane::PDFEditorView view(document, settings);
        view.resize(940, 620);
        // Shown before the clock starts, which keeps the creation of the window out of the
        // measured time.
        view.show();
        auto* content = view.findChild<QStackedWidget*>();
        const auto start = SteadyClock::now();
        document.loadFiles({pdf}, true);
        // Waiting turns the event loop, so queued loading work can run, and it ends as soon as the
        // grid is the current page or after 60 seconds.
        if (!QTest::qWaitFor([&] { return content->currentWidget() == view.grid(); }, 60000)) {
            state.SkipWithError("the grid never showed");
            return;
        }
        // Grabbing paints the viewport right here, so the drawing falls inside the measured time
        // whether or not the window system has asked for a paint yet.
        view.grid()->viewport()->grab();
        const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        state.SetIterationTime(seconds);
        qint64 thumbnailBytes = 0;
        qint64 pageBytes = 0;
        for (const auto& page : document.pages()) {
            thumbnailBytes += page.thumbnail.sizeInBytes();
            // Four bytes a pixel make 2,003,960 bytes a page, so 500 pages come to about 956 in
            // the page_size_MB counter.
            pageBytes += qint64(595 * 842 * 4); // the page drawn at its own size, 1 pixel a point
        }
        state.counters["ms"] = seconds * 1000.0;
        state.counters["pages"] = double(document.pages().size());
        state.counters["thumbnail_MB"] = double(thumbnailBytes) / (1024.0 * 1024.0);
        state.counters["page_size_MB"] = double(pageBytes) / (1024.0 * 1024.0);
        state.counters["rss_growth_MB"] = residentMegabytes() - before;
    }
}
BENCHMARK(BM_OpenFiveHundredPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
