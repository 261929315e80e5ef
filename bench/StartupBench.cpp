// Start-up of the real program in a private X server: time from launch to its status item being
// shown, and resident memory once it has settled with an empty rack.
#include "BenchMain.h"
#include "support/DesktopSession.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace kelvane::test;

namespace {

void StartToStatusItem(benchmark::State& state) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    if (!session.isRunning()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    qint64 rssKb = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto process = session.startKelvane();
        if (!session.waitForWindow(QStringLiteral("Kelvane Status"), 30000)) {
            process->terminate();
            process->waitForFinished(5000);
            fprintf(stderr, "%s\n", process->readAllStandardError().constData());
            state.SkipWithError("status item never shown");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QThread::msleep(3000); // idle: the explorer is open, the rack empty
        rssKb = residentKilobytes(process->processId());
        process->terminate();
        process->waitForFinished(10000);
    }
    state.counters["idle_rss_MiB"] = double(rssKb) / 1024.0;
}
BENCHMARK(StartToStatusItem)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
