// What every benchmark shares: the main that runs it, with a HOME and XDG folders of its own and
// pictures read within the program's limit, and the measure of how long the event loop stalls.
#pragma once

#include "platform/ImageFiles.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace kelvane::bench {

// A GUI application runs offscreen unless a platform was asked for. `prepare` runs before the
// benchmarks, outside their timing.
template <class Application>
int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {}) {
    test::TempHome::installProcessHome();
    installImageAllocationLimit();
    if constexpr (!std::is_same_v<Application, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

struct LoopStall {
    double longestMs = 0; // the longest time between two turns of the event loop
    double totalMs = 0;   // from the call of `start` until `finished` said so
};

// Turns the event loop from the call of `start` until `finished` returns true; a 1 ms timer
// measures the gaps between turns, which is what a user feels as a stall.
inline LoopStall turnLoopUntil(const std::function<void()>& start, const std::function<bool()>& finished) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 worst = 0;
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, turn);
    tick.start();
    start();
    turn();
    while (!finished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    turn();
    return {double(worst) / 1e6, double(clock.nsecsElapsed()) / 1e6};
}

} // namespace kelvane::bench
