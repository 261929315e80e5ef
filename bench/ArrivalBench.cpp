// Arrival latency: from the moment a new file in a watched folder is closed to the moment the
// watcher's callback (where filing begins) is entered.
#include "core/triage/DirectoryWatcher.h"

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
    kelvane::DirectoryWatcher watcher({folder}, [&](const QString& path, quint32) {
        const auto now = SteadyClock::now();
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
    kelvane::test::TempHome::installProcessHome();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
