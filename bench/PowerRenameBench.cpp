// The power rename on 10,000 real files: the preview's names in Format mode
// ("{date}_{name}_{counter}", which reads each file's creation date) and in Replace mode, and the
// batch itself, beside the same renames done by `mv -n` in a bash loop.
#include "BenchMain.h"
#include "core/batchtools/PowerRenamePlan.h"
#include "core/batchtools/PowerRenameService.h"
#include "platform/FileOps.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Used for making the files, for the item rate and for the check that the whole batch was renamed,
// so these cannot drift apart.
constexpr int kFiles = 10000;

// A fresh folder of `count` empty files named like a camera's: "IMG_00042 beach.jpg".
QStringList makeFiles(int count) {
    const QString folder = makeTempFolder(QStringLiteral("rename"));
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Padding to five digits keeps the names equally long and in numeric order when sorted, up
        // to 99999.
        const QString path = folder + QStringLiteral("/IMG_%1 beach.jpg").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(path);
        // Opening for writing creates the file; the destructor closes it at the end of each turn,
        // so 10,000 handles are never open together.
        file.open(QIODevice::WriteOnly);
        paths.append(path);
    }
    return paths;
}

// The lambda copies the pointer, so it stays usable after this function returns; capturing the
// local by reference would leave it dangling.
PowerRenameContext realContext() {
    PowerRenameContext context;
    context.now = QDateTime::currentDateTime();
    FileOps* fileOps = &FileOps::system();
    context.creationDate = [fileOps](const QString& path) { return fileOps->creationDate(path); };
    return context;
}

PowerRenameOptions formatOptions() {
    PowerRenameOptions options;
    options.mode = QStringLiteral("Format");
    options.formatPattern = QStringLiteral("{date}_{name}_{counter}");
    return options;
}

// Each fixture's name contains "beach", so the search text is found in all of them.
PowerRenameOptions replaceOptions() {
    PowerRenameOptions options;
    options.mode = QStringLiteral("Replace");
    options.findText = QStringLiteral("beach");
    options.replaceText = QStringLiteral("Holiday by the sea");
    return options;
}

// Deletes the whole folder around the first path, so the list must not be empty and must come from
// makeFiles.
void removeFolderOf(const QStringList& paths) {
    QDir(QFileInfo(paths.first()).absolutePath()).removeRecursively();
}

// Planning renames nothing, so one set of files serves all iterations. The context is built inside
// the loop, so each plan works with a fresh current time, and the count text is timed along with
// the plan.
void preview(benchmark::State& state, const PowerRenameOptions& options) {
    const QStringList targets = makeFiles(kFiles);
    for (auto _ : state) {
        const QList<PowerRenamePlanItem> items = PowerRenamer::plan(targets, options, realContext());
        benchmark::DoNotOptimize(PowerRenamer::changeCountText(items));
    }
    removeFolderOf(targets);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PreviewFormat(benchmark::State& state) {
    preview(state, formatOptions());
}

void BM_PreviewReplace(benchmark::State& state) {
    preview(state, replaceOptions());
}

// The batch the preview showed, moved file by file without ever replacing one.
void BM_ExecuteFormat(benchmark::State& state) {
    // Renaming uses up the old names, so each iteration needs a new folder. Making it, planning
    // and cleaning up happen while the clock is paused, which leaves only the moves in the time.
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList targets = makeFiles(kFiles);
        const QList<PowerRenamePlanItem> items = PowerRenamer::plan(targets, formatOptions(), realContext());
        state.ResumeTiming();
        const BatchRenameResult result = runBatchRename(items, FileOps::system(), [](const QString&) {});
        state.PauseTiming();
        // The count has to match in full, since a batch that skipped files would look faster than
        // it is.
        if (result.renamed != kFiles)
            state.SkipWithError("not every file was renamed");
        removeFolderOf(targets);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The same renames by `mv -n`, one process per file, as a shell loop over the planned pairs.
void BM_ShellMvLoop(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList targets = makeFiles(kFiles);
        const QList<PowerRenamePlanItem> items = PowerRenamer::plan(targets, formatOptions(), realContext());
        const QString folder = QFileInfo(targets.first()).absolutePath();
        // The list lies beside the folder, not in it, so it is not among the files being renamed
        // and has to be removed separately.
        QFile pairs(folder + QStringLiteral(".pairs"));
        pairs.open(QIODevice::WriteOnly);
        // A tab parts the two names and a newline ends the pair. The names contain spaces, which
        // survive because the loop splits on tabs only.
        for (const PowerRenamePlanItem& item : items)
            pairs.write((item.originalName + QLatin1Char('\t') + item.newName + QLatin1Char('\n')).toUtf8());
        // Closing writes out what is still buffered, so bash reads the complete list.
        pairs.close();
        QProcess shell;
        shell.setWorkingDirectory(folder);
        shell.setProgram(QStringLiteral("bash"));
        // After -c and its script, the next argument becomes $0 and the one after it $1, so the
        // second "bash" only fills the place before the list's path.
        shell.setArguments({QStringLiteral("-c"),
                            QStringLiteral("while IFS=$'\\t' read -r old new; do mv -n -- \"$old\" \"$new\"; done < \"$1\""),
                            QStringLiteral("bash"), pairs.fileName()});
        state.ResumeTiming();
        shell.start();
        // -1 waits without a limit; the default would give up after 30 seconds.
        shell.waitForFinished(-1);
        state.PauseTiming();
        // The loop ends with the status of its last mv, so the first old name is also checked to
        // be gone.
        if (shell.exitCode() != 0 || QFileInfo::exists(targets.first()))
            state.SkipWithError("the shell loop failed");
        pairs.remove();
        removeFolderOf(targets);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_PreviewFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewReplace)->Unit(benchmark::kMillisecond);
// One iteration, because each prepares 10,000 files. Real time matters most for the shell loop,
// whose work is done in child processes that the benchmark's own CPU time does not include.
BENCHMARK(BM_ExecuteFormat)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellMvLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
