// Listing a large folder into the explorer's tree, beside `ls -f` on the same folder as the floor.
#include "BenchMain.h"
#include "ExplorerBenchRig.h"
#include "core/explorer/metadata/TakeoutFixer.h"
#include "core/explorer/tree/FolderSizeWalk.h"
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Bytes of heap in use. The tree is kept until the next load, so the growth over a load is its peak.
qint64 heapInUse() {
    return static_cast<qint64>(mallinfo2().uordblks);
}

void settle() {
    FolderSizeWalk::queue().waitForDone();
    takeoutMatchQueue().waitForDone();
    QCoreApplication::sendPostedEvents();
}

void BM_LoadRootNodes(benchmark::State& state) {
    const QString folder = benchFolderOf(static_cast<int>(state.range(0)));
    ExplorerBenchRig explorer;
    explorer.model->navigateTo(folder, true);
    qint64 growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous tree and the background checks that still hold it are gone first.
        explorer.model->setRootNodes({});
        settle();
        const qint64 before = heapInUse();
        state.ResumeTiming();
        explorer.model->loadRootNodes(false);
        state.PauseTiming();
        growth = std::max(growth, heapInUse() - before);
        settle();
        state.ResumeTiming();
    }
    if (explorer.model->rootNodes().size() != state.range(0))
        state.SkipWithError("not every file was listed");
    state.counters["heap_MiB"] = static_cast<double>(growth) / (1024.0 * 1024.0);
    state.counters["bytes_per_entry"] = static_cast<double>(growth) / static_cast<double>(state.range(0));
}

// The listing alone: one statx per entry, the floor of a listing that shows sizes and dates.
void BM_ListFolder(benchmark::State& state) {
    const QString folder = benchFolderOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ItemFacts::system().listFolder(folder));
}

// Names only, no stat at all.
void BM_LsF(benchmark::State& state) {
    const QString folder = benchFolderOf(static_cast<int>(state.range(0)));
    const QString ls = ProcessRunner::findExecutable({QStringLiteral("ls")});
    for (auto _ : state) {
        const ProcessResult result = ProcessRunner::system().run(ls, {QStringLiteral("-f"), folder});
        if (!result.succeeded())
            state.SkipWithError("ls failed");
    }
}

BENCHMARK(BM_LoadRootNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ListFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LsF)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
