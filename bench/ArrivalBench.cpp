// Arrival latency: from the moment a new file in a watched folder is closed to the moment filing
// of it would begin, on the road the launch sequence builds: the watcher's callback offers the
// item to the screenshot copy service, which declines a PDF, and the item goes to filing.
#include "BenchMain.h"
#include "core/triage/DirectoryWatcher.h"
#include "core/triage/ScreenshotCopyService.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QWaitCondition>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;

void BM_ArrivalLatency(benchmark::State& state) {
    const QString folder = kelvane::test::makeTempFolder(QStringLiteral("arrival"));
    QMutex mutex;
    QWaitCondition arrived;
    QString lastPath;
    SteadyClock::time_point enteredAt;
    kelvane::ScreenshotCopyService copyService(
        {folder}, QDateTime::currentDateTimeUtc(),
        [](const kelvane::ScreenshotCopyService::Capture&, std::function<void()> handBack) { handBack(); });
    namespace Flag = kelvane::FolderEventFlag;
    kelvane::DirectoryWatcher watcher({folder}, [&](const QString& path, quint32 flags) {
        const bool isNew = flags & (Flag::ItemCreated | Flag::ItemRenamed);
        if (copyService.consider(path, isNew, [] {}))
            return;
        const auto now = SteadyClock::now(); // where filing would be entered
        QMutexLocker lock(&mutex);
        lastPath = path;
        enteredAt = now;
        arrived.wakeAll();
    });
    watcher.start();

    std::vector<double> latenciesMs;
    int n = 0;
    for (auto _ : state) {
        const QString path = folder + QStringLiteral("/item-%1.pdf").arg(n++);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4\n");
        file.close();
        const auto closedAt = SteadyClock::now();
        QMutexLocker lock(&mutex);
        while (lastPath != path)
            arrived.wait(&mutex);
        const double seconds = std::chrono::duration<double>(enteredAt - closedAt).count();
        state.SetIterationTime(seconds);
        latenciesMs.push_back(seconds * 1000.0);
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    auto percentile = [&](double p) {
        return latenciesMs[std::min(latenciesMs.size() - 1, static_cast<size_t>(p * latenciesMs.size()))];
    };
    state.counters["median_ms"] = percentile(0.5);
    state.counters["p99_ms"] = percentile(0.99);
}
BENCHMARK(BM_ArrivalLatency)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
