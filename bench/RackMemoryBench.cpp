// The rack's memory in the real program: resident memory once launch has settled with N
// screenshots of 3840 x 2160 on the Desktop (all hung at start), the time until the status item
// shows, and the time from a click on the status button until the popover's window is mapped. Compare rss_MiB of the runs with 20 and 50
// screenshots against the run with none. KELVANE_BENCH_PROGRAM names another build to measure.
#include "BenchMain.h"
#include "support/DesktopSession.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace kelvane::test;

namespace {

// Before items kept display images only, 50 screenshots held the status item back for long.
constexpr int kStartMs = 180000;
// Past the program's own settling (it hands freed memory back 5 s after launch) and the rack's
// decoding of what it hangs at start.
constexpr int kSettleMs = 12000;
constexpr int kPopoverOpenings = 5;

// A busy 4K screenshot, so that its PNG is as large as a real one; one per seed.
QImage screenshot(int seed) {
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 40, 240));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    for (int i = 0; i < 60; ++i) {
        const QRect box(60 + (i % 6) * 620, 60 + (i / 6) * 205, 580, 180);
        painter.fillRect(box, QColor::fromHsv((seed * 53 + i * 11) % 360, 120, 200));
        painter.drawText(box.adjusted(12, 12, -12, -12), Qt::TextWordWrap,
                         QStringLiteral("Window %1 of screenshot %2: some text that a person would read").arg(i).arg(seed));
    }
    return image;
}

// The screenshots, made once per run of the benchmark program.
QString screenshotFolder(int count) {
    static const QString folder = makeTempFolder(QStringLiteral("rackshots"));
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/Screenshot %1.png").arg(i, 2, 10, QLatin1Char('0'));
        if (!QFile::exists(path))
            screenshot(i).save(path, "PNG");
    }
    return folder;
}

bool clickAt(const DesktopSession& session, QPoint at) {
    return xdotool(session, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("click"), QStringLiteral("1")});
}

void RackMemory(benchmark::State& state) {
    const int count = int(state.range(0));
    const QString shots = screenshotFolder(count);
    double rssMiB = 0;
    double startSeconds = 0;
    QList<double> openings;
    for (auto _ : state) {
        DesktopSession session(qEnvironmentVariable("KELVANE_BENCH_PROGRAM", QStringLiteral(KELVANE_EXECUTABLE)));
        if (!session.isRunning()) {
            state.SkipWithError("no Xvfb");
            return;
        }
        const QString desktop = session.home() + QStringLiteral("/Desktop");
        QDir().mkpath(desktop);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("/Screenshot %1.png").arg(i, 2, 10, QLatin1Char('0'));
            QFile::link(shots + name, desktop + name);
        }
        writeFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
                  QStringLiteral("{\"rackMaxHangers\": {\"int\": %1}}").arg(std::max(count, 20)).toUtf8());

        QElapsedTimer started;
        started.start();
        auto process = session.startKelvane();
        if (!session.waitForWindow(QStringLiteral("Kelvane Status"), kStartMs)) {
            process->terminate();
            process->waitForFinished(5000);
            state.SkipWithError("status item never shown");
            return;
        }
        startSeconds = started.nsecsElapsed() / 1e9;
        QThread::msleep(kSettleMs);
        rssMiB = double(residentKilobytes(process->processId())) / 1024.0;

        const QRect button = *session.findWindow(QStringLiteral("Kelvane Status"));
        for (int i = 0; i < kPopoverOpenings; ++i) {
            QElapsedTimer timer;
            timer.start();
            clickAt(session, button.center());
            if (!session.waitForWindow(QStringLiteral("Kelvane Popover"), 5000))
                break;
            openings.append(timer.nsecsElapsed() / 1e6);
            QTest::qWait(600);
            clickAt(session, button.center());
            (void)QTest::qWaitFor([&session] { return !session.findWindow(QStringLiteral("Kelvane Popover")); }, 5000);
            QTest::qWait(400);
        }
        process->terminate();
        process->waitForFinished(10000);
    }
    std::sort(openings.begin(), openings.end());
    state.counters["rss_MiB"] = rssMiB;
    state.counters["start_s"] = startSeconds;
    state.counters["popover_open_ms"] = openings.isEmpty() ? -1 : openings[openings.size() / 2];
}
BENCHMARK(RackMemory)->Arg(0)->Arg(20)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
