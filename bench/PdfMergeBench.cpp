// Merging 20 PDFs of 50 pages each through the PDF service, beside the qpdf program doing the same
// merge on the same files as the floor. Counters: median milliseconds of each and their ratio.
#include "BenchMain.h"
#include "core/explorer/pdf/RUDEderarService.h"

#include "platform/FileOps.h"
#include "platform/ProcessRunner.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Sorts a copy and takes the middle, so a single slow run does not shift the figure. Fifteen
// values give the eighth smallest; an empty list is not allowed.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The inputs are written once, and each iteration merges them through the service and then through
// qpdf. Taking turns lets a change in the machine's load reach both sides.
void BM_MergeTwentyPdfs(benchmark::State& state) {
    const QString folder = kelvane::test::makeTempFolder(QStringLiteral("merge-bench"));
    QStringList inputs;
    // Twenty files of 50 pages make a merge of 1,000 pages. File numbers start at 00 while the
    // text counts from 1, so in-00.pdf reads "Document 1".
    for (int d = 0; d < 20; ++d) {
        QStringList pages;
        for (int p = 1; p <= 50; ++p)
            pages.append(QStringLiteral("Document %1, page %2").arg(d + 1).arg(p));
        inputs.append(kelvane::test::writeTextPdf(
            folder + QStringLiteral("/in-%1.pdf").arg(d, 2, 10, QLatin1Char('0')), pages));
    }
    const QString qpdf = kelvane::ProcessRunner::findExecutable({QStringLiteral("qpdf")});
    if (qpdf.isEmpty()) {
        state.SkipWithError("qpdf is not installed");
        return;
    }
    // The command is qpdf --empty --pages, the twenty inputs, -- and the output. --empty starts
    // from a document without pages, and -- closes the list of inputs, so the last name is taken
    // as the output.
    QStringList cliArguments{QStringLiteral("--empty"), QStringLiteral("--pages")};
    cliArguments += inputs;
    const QString cliOutput = folder + QStringLiteral("/cli.pdf");
    cliArguments << QStringLiteral("--") << cliOutput;

    const kelvane::RUDEderarService& service = kelvane::RUDEderarService::shared();
    const QString output = folder + QStringLiteral("/merged.pdf");
    std::vector<double> serviceMs;
    std::vector<double> cliMs;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const kelvane::FileResult merged = service.mergePDFs(inputs, output);
        // The clock is read before the result is checked, so the checking and the removal below
        // cost no measured time.
        const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        if (!merged.ok()) {
            state.SkipWithError("merge failed");
            return;
        }
        // The benchmark's own time is the service's alone; qpdf shows up only in the counters.
        state.SetIterationTime(seconds);
        serviceMs.push_back(seconds * 1000.0);
        // Both outputs are deleted in each iteration, so neither side finds the file of an earlier
        // one in its way.
        QFile::remove(merged.path);

        const auto cliStart = SteadyClock::now();
        const kelvane::ProcessResult cli = kelvane::ProcessRunner::system().run(qpdf, cliArguments);
        // Includes starting qpdf and waiting for it to end, while the service is called directly.
        cliMs.push_back(std::chrono::duration<double>(SteadyClock::now() - cliStart).count() * 1000.0);
        if (!cli.succeeded()) {
            state.SkipWithError("qpdf failed");
            return;
        }
        QFile::remove(cliOutput);
    }
    state.counters["service_ms"] = median(serviceMs);
    state.counters["qpdf_cli_ms"] = median(cliMs);
    // Below 1 means the service was faster than the program.
    state.counters["ratio"] = median(serviceMs) / median(cliMs);
}
BENCHMARK(BM_MergeTwentyPdfs)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The fixtures draw text, which needs the font machinery of a GUI application.
    return kelvane::bench::runBenchmarks<QGuiApplication>(argc, argv);
}
