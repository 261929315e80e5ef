// Scrolling the explorer's list view over a folder of 100,000 files, one page per frame from the
// top to the bottom, painted offscreen; and the resident memory with those rows loaded. Opening
// that folder, from the navigation call to the list's first painted frame, beside the model's
// load alone. Building a drag of 20,000 selected rows.
#include "BenchMain.h"
#include "ExplorerBenchRig.h"
#include "core/explorer/list/RowClick.h"
#include "core/explorer/tree/FolderSizeWalk.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/list/ExplorerListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <time.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

constexpr int kRows = 100000;

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_ScrollListByPages(benchmark::State& state) {
    const QString folder = benchFolderOf(kRows);
    const double before = residentMiB();
    ExplorerBenchRig explorer(true);
    explorer.model->navigateTo(folder, true);
    ExplorerListView view(*explorer.model);
    // Thumbnails are rendered off the GUI thread and never waited for: icons only here.
    view.listModel()->setImageSource([](const TreeFileNode&) { return QImage(); });
    view.resize(980, 640);
    view.show();
    QCoreApplication::processEvents();
    if (view.listModel()->rowCount() != kRows)
        state.SkipWithError("not every file is a row");
    const double loaded = residentMiB();

    QScrollBar* bar = view.verticalScrollBar();
    // Wall time suffers from whatever else the machine runs; the thread's own CPU time is the
    // frame's cost.
    QList<double> cpuMs;
    double worstWallMs = 0;
    for (auto _ : state) {
        QElapsedTimer frame;
        frame.start();
        const double cpuBefore = threadCpuMs();
        const int next = bar->value() >= bar->maximum() ? 0 : std::min(bar->maximum(), bar->value() + bar->pageStep());
        bar->setValue(next);
        view.viewport()->repaint();
        cpuMs.append(threadCpuMs() - cpuBefore);
        worstWallMs = std::max(worstWallMs, static_cast<double>(frame.nsecsElapsed()) / 1e6);
    }
    std::sort(cpuMs.begin(), cpuMs.end());
    if (!cpuMs.isEmpty()) {
        state.counters["cpu_frame_ms_median"] = cpuMs.at(cpuMs.size() / 2);
        state.counters["cpu_frame_ms_p99"] = cpuMs.at(cpuMs.size() * 99 / 100);
        state.counters["cpu_frame_ms_worst"] = cpuMs.last();
    }
    state.counters["wall_frame_ms_worst"] = worstWallMs;
    state.counters["rss_MiB_with_rows"] = loaded;
    state.counters["rss_MiB_growth"] = loaded - before;
    FolderSizeWalk::queue().waitForDone();
}

BENCHMARK(BM_ScrollListByPages)->Unit(benchmark::kMillisecond)->Iterations(4200);

// Each round comes from an empty folder, so every open reads and lays out all rows again.
void openFolder(benchmark::State& state, bool withView) {
    const QString folder = benchFolderOf(kRows);
    const QString empty = makeTempFolder(QStringLiteral("bench-empty"));
    ExplorerBenchRig explorer(true);
    std::unique_ptr<ExplorerListView> view;
    if (withView) {
        view = std::make_unique<ExplorerListView>(*explorer.model);
        view->listModel()->setImageSource([](const TreeFileNode&) { return QImage(); });
        view->resize(980, 640);
        view->show();
    }
    for (auto _ : state) {
        state.PauseTiming();
        explorer.model->navigateTo(empty, false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        explorer.model->navigateTo(folder, false);
        if (view) {
            QCoreApplication::processEvents();
            view->viewport()->repaint();
        }
    }
    if (view && view->listModel()->rowCount() != kRows)
        state.SkipWithError("not every file is a row");
    FolderSizeWalk::queue().waitForDone();
}

void BM_OpenFolderModelOnly(benchmark::State& state) {
    openFolder(state, false);
}

void BM_OpenFolderToFirstFrame(benchmark::State& state) {
    openFolder(state, true);
}

BENCHMARK(BM_OpenFolderModelOnly)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_OpenFolderToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

// What a drag after select-all works out on the UI thread before it starts: the shown rows and
// the selection, walked into the drag's files. Under a frame (16 ms) for 20,000 rows.
void BM_DragSetAfterSelectAll(benchmark::State& state) {
    constexpr int kSelected = 20000;
    ExplorerBenchRig explorer(true);
    explorer.model->navigateTo(benchFolderOf(kSelected), true);
    ExplorerListView view(*explorer.model);
    view.listModel()->setImageSource([](const TreeFileNode&) { return QImage(); });
    const QStringList shown = view.listModel()->visiblePaths();
    explorer.model->setSelectedNodeURLs(QSet<QString>(shown.begin(), shown.end()));
    const QString pressed = shown.value(shown.size() / 2);
    for (auto _ : state) {
        const QStringList dragged =
            dragTrackingSet(view.listModel()->visiblePaths(), explorer.model->selectedNodeURLs(), pressed);
        if (dragged.size() != kSelected)
            state.SkipWithError("the drag does not carry every selected row");
        benchmark::DoNotOptimize(dragged);
    }
    FolderSizeWalk::queue().waitForDone();
}

BENCHMARK(BM_DragSetAfterSelectAll)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
