// Exporting a 50-page text PDF to layout-preserving HTML and DOCX, beside the pdftohtml program
// (-c, its layout mode) on the same file. Counters: median milliseconds of each and the ratios.
#include "BenchMain.h"
#include "core/conversion/pdfexport/LayoutDocxWriter.h"
#include "core/conversion/pdfexport/LayoutHtmlWriter.h"

#include "platform/ProcessRunner.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Takes its own copy, so sorting leaves the caller's list in the order of measurement. The list
// must hold at least one value; five values give the third smallest, and an even count gives the
// upper of the two middle ones.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the callable once and returns only the time, so results have to leave it through captured
// references.
template <typename Fn>
double timedMs(Fn&& fn) {
    const auto start = SteadyClock::now();
    fn();
    return std::chrono::duration<double>(SteadyClock::now() - start).count() * 1000.0;
}

// Each iteration runs both exports and then pdftohtml on the same file, so a slow spell of the
// machine tends to touch all three lists.
void BM_ExportFiftyPages(benchmark::State& state) {
    const QString folder = kelvane::test::makeTempFolder(QStringLiteral("export-bench"));
    QStringList pages;
    // Fifty pages of 40 lines give 2,000 lines of text to place.
    for (int p = 1; p <= 50; ++p) {
        QString text;
        for (int line = 0; line < 40; ++line)
            text += QStringLiteral("Page %1 line %2: the quick brown fox jumps over the lazy dog.\n").arg(p).arg(line);
        pages.append(text);
    }
    const QString pdf = kelvane::test::writeTextPdf(folder + QStringLiteral("/fifty.pdf"), pages);
    const QString pdftohtml = kelvane::ProcessRunner::findExecutable({QStringLiteral("pdftohtml")});
    // Checked before the loop, so a missing program or fixture ends the benchmark with a message
    // and no timings.
    if (pdf.isEmpty() || pdftohtml.isEmpty()) {
        state.SkipWithError("no fixture or no pdftohtml");
        return;
    }
    std::vector<double> htmlMs, docxMs, cliMs;
    for (auto _ : state) {
        std::optional<QString> html, docx;
        htmlMs.push_back(timedMs([&] {
            html = kelvane::writeLayoutPreservingHTML(pdf, QStringLiteral("fifty"), folder + QStringLiteral("/out.html"));
        }));
        docxMs.push_back(timedMs(
            [&] { docx = kelvane::writeLayoutPreservingDOCX(pdf, folder + QStringLiteral("/out.docx")); }));
        // Both results must hold a path before they are dereferenced below.
        if (!html || !docx) {
            state.SkipWithError("export failed");
            return;
        }
        // Only the HTML export counts as the benchmark's own time, given in seconds; DOCX and
        // pdftohtml appear in the counters alone.
        state.SetIterationTime(htmlMs.back() / 1000.0);
        // The returned paths are removed, not the requested ones, so this holds even where the two
        // differ.
        QFile::remove(*html);
        QFile::remove(*docx);

        const QString cliFolder = folder + QStringLiteral("/cli");
        // The folder is emptied outside the timed call, so pdftohtml starts each time with no
        // files of an earlier run.
        QDir(cliFolder).removeRecursively();
        QDir().mkpath(cliFolder);
        kelvane::ProcessResult cli;
        // This time includes starting the process, which the two exports do not have.
        cliMs.push_back(timedMs([&] {
            cli = kelvane::ProcessRunner::system().run(
                pdftohtml, {QStringLiteral("-c"), QStringLiteral("-q"), QStringLiteral("-l"), QStringLiteral("50"),
                            pdf, cliFolder + QStringLiteral("/out")});
        }));
        if (!cli.succeeded()) {
            state.SkipWithError("pdftohtml failed");
            return;
        }
    }
    state.counters["html_ms"] = median(htmlMs);
    state.counters["docx_ms"] = median(docxMs);
    state.counters["pdftohtml_c_ms"] = median(cliMs);
    // Above 1 means slower than pdftohtml: 300 ms against 200 ms gives 1.5.
    state.counters["html_ratio"] = median(htmlMs) / median(cliMs);
    state.counters["docx_ratio"] = median(docxMs) / median(cliMs);
}
BENCHMARK(BM_ExportFiftyPages)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QGuiApplication>(argc, argv);
}
