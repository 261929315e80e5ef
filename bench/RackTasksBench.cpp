// What the rack's whole-picture tasks cost the UI thread. A markup save of a 48-megapixel photo:
// stall_ms is the longest time the event loop did not turn between the save's call and the file
// being written (goal at most 50), written_ms the time until then. A drag with Alt of ten 4K
// screenshots: press_ms is the time the press spends making the drag's data (goal at most 50),
// handover_ms the wait once the receiver asks for the files. The format wheel's "Clipboard" for a
// 48-megapixel photo dragged from the explorer, and another program pasting a 48-megapixel copy
// from the rack three times, or a 5K screenshot's automatic copy three times (the pastes need an X
// display: QT_QPA_PLATFORM=xcb): stall_ms as above (goal at most 50; for the screenshot
// copy_stall_ms while it is hung and copied, paste_stall_ms while it is pasted), copied_ms and
// pasted_ms the time until the copy landed and the pastes were served.
#include "BenchMain.h"
#include "core/common/AppEvents.h"
#include "core/preview/MarkupRenderer.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/ScreenshotCopyService.h"
#include "platform/ImageFiles.h"
#include "support/FakeClock.h"
#include "support/FakeFrontmostApplication.h"
#include "support/FakeHaptics.h"
#include "support/FakeNotifier.h"
#include "support/FakePasteboard.h"
#include "support/FakePointerState.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeTextRecognizer.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"
#include "ui/rackview/FloatingClothDragger.h"
#include "ui/rackview/FormatWheelController.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A rack over fakes in a folder of its own, or over the given pasteboard.
struct Rig {
    explicit Rig(Pasteboard* real = nullptr) : board(real ? *real : pasteboard) {}

    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("racktasks"))};
    FakeScreenshotLocations screenshots;
    AppSettings settings{defaults, folders, screenshots};
    FakeNotifier notifier;
    NotificationHelper notifications{settings, notifier};
    FakePasteboard pasteboard;
    Pasteboard& board;
    FakeFrontmostApplication frontmost;
    FakeClock clock;
    FakeTextRecognizer recognizer;
    PhotoRackManager rack{RackEnvironment{settings, board, frontmost, clock, folders, screenshots,
                                          notifications, recognizer, AppEvents::shared()}};

    // Hangs a picture written to `name` in the pictures folder and waits until it hangs.
    RackPhotoItem hang(const QString& name, const QImage& picture, const char* format) {
        QDir().mkpath(folders.pictures());
        const QString path = folders.pictures() + QLatin1Char('/') + name;
        picture.save(path, format, 85);
        rack.addDroppedItem(QUrl::fromLocalFile(path));
        while (rack.hasPendingWork() || rack.items().isEmpty() || rack.items().front().name != name)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return rack.items().front();
    }
};

// A picture with detail all over, so that coding it costs what a photo or a screenshot does.
QImage detailed(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    std::mt19937 random(seed);
    QPainter painter(&image);
    for (int i = 0; i < 2000; ++i) {
        painter.setPen(QColor::fromRgb(random() & 0xffffff));
        painter.setBrush(QColor::fromRgb(random() & 0xffffff));
        painter.drawRect(int(random() % width), int(random() % height), int(random() % 400), int(random() % 300));
    }
    return image;
}

void BM_MarkupSave48Megapixels(benchmark::State& state) {
    Rig rig;
    const RackPhotoItem item = rig.hang(QStringLiteral("photo.jpg"), detailed(8000, 6000, 1), "JPEG");
    const QList<RackAnnotation> marks{
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::redact, Qt::red, {{0.1, 0.1}, {0.3, 0.2}}}};
    double stall = 0, written = 0;
    for (auto _ : state) {
        bool done = false;
        const bench::LoopStall saved = bench::turnLoopUntil(
            [&] {
                rig.rack.updateImage(
                    item.id, rig.rack.markupRevision(item.id),
                    [&marks](const QImage& picture) {
                        return MarkupRenderer::renderComposite(picture, marks, {}, true);
                    },
                    [&done](const QString& failure) {
                        if (!failure.isEmpty())
                            qFatal("markup not saved: %s", qPrintable(failure));
                        done = true;
                    });
            },
            [&done] { return done; });
        stall = std::max(stall, saved.longestMs);
        written = saved.totalMs;
    }
    state.counters["stall_ms"] = stall;
    state.counters["written_ms"] = written;
}
BENCHMARK(BM_MarkupSave48Megapixels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DragTenScreenshotsWithAlt(benchmark::State& state) {
    Rig rig;
    QList<RackPhotoItem> items;
    for (int i = 0; i < 10; ++i)
        items.append(rig.hang(QStringLiteral("Screenshot %1.png").arg(i), detailed(3840, 2160, i), "PNG"));
    FakePointerState pointer;
    FakeHaptics haptics;
    FormatWheelController wheel{{pointer, haptics, {}, {}}};
    const FloatingClothDragger dragger({pointer, rig.rack, wheel, [] { return nullptr; }, [] { return false; }, [] {},
                                        [](QDrag&) { return Qt::IgnoreAction; },
                                        [] { return Qt::KeyboardModifiers(Qt::AltModifier); }});
    double press = 0, handover = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<QMimeData> data(dragger.mimeDataFor(items, true, false));
        press = std::max(press, double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        if (data->urls().size() != items.size())
            qFatal("not every file was handed over");
        handover = double(clock.nsecsElapsed()) / 1e6;
        while (rig.rack.hasPendingWork())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    state.counters["press_ms"] = press;
    state.counters["handover_ms"] = handover;
}
BENCHMARK(BM_DragTenScreenshotsWithAlt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WheelClipboardOf48MegapixelPhoto(benchmark::State& state) {
    Rig rig;
    const QString path = rig.folders.pictures() + QStringLiteral("/photo.jpg");
    QDir().mkpath(rig.folders.pictures());
    detailed(8000, 6000, 2).save(path, "JPEG", 85);
    double stall = 0, copied = 0;
    for (auto _ : state) {
        const qsizetype before = rig.pasteboard.writes.size();
        // What the wheel's "Clipboard" calls for the files dragged.
        const bench::LoopStall copy =
            bench::turnLoopUntil([&] { rig.rack.copyFilesToClipboard({QUrl::fromLocalFile(path)}); },
                                 [&] { return rig.pasteboard.writes.size() > before; });
        if (rig.pasteboard.contents().png.isEmpty())
            qFatal("the photo's picture was not put on the clipboard");
        stall = std::max(stall, copy.longestMs);
        copied = copy.totalMs;
    }
    state.counters["stall_ms"] = stall;
    state.counters["copied_ms"] = copied;
}
BENCHMARK(BM_WheelClipboardOf48MegapixelPhoto)->Unit(benchmark::kMillisecond)->Iterations(3);

bool needsX(benchmark::State& state) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    state.SkipWithError("needs an X display (QT_QPA_PLATFORM=xcb)");
    return false;
}

// Another program pastes the clipboard's picture three times, one paste after the other.
bench::LoopStall threePastes() {
    int pastes = 0;
    bool served = true;
    QProcess paster;
    paster.setProgram(QCoreApplication::applicationFilePath());
    paster.setArguments({QStringLiteral("--paste")});
    QObject::connect(&paster, &QProcess::finished, [&](int code) {
        served &= code == 0;
        if (++pastes < 3)
            paster.start();
    });
    const bench::LoopStall paste = bench::turnLoopUntil([&] { paster.start(); }, [&] { return pastes == 3; });
    if (!served)
        qFatal("a paste got no picture");
    return paste;
}

void BM_ThreePastesOf48MegapixelCopy(benchmark::State& state) {
    if (!needsX(state))
        return;
    Rig rig(&Pasteboard::general());
    const RackPhotoItem item = rig.hang(QStringLiteral("photo.jpg"), detailed(8000, 6000, 3), "JPEG");
    const qint64 before = rig.board.changeCount();
    rig.rack.copyToClipboard(item);
    while (rig.board.changeCount() == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    double stall = 0, pasted = 0;
    for (auto _ : state) {
        const bench::LoopStall paste = threePastes();
        stall = std::max(stall, paste.longestMs);
        pasted = paste.totalMs;
    }
    state.counters["stall_ms"] = stall;
    state.counters["pasted_ms"] = pasted;
}
BENCHMARK(BM_ThreePastesOf48MegapixelCopy)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ThreePastesOf5KScreenshotCopy(benchmark::State& state) {
    if (!needsX(state))
        return;
    Rig rig(&Pasteboard::general());
    rig.settings.setAutoCopyLastImageToClipboard(true);
    QDir().mkpath(rig.folders.desktop());
    double copyStall = 0, pasteStall = 0, copied = 0, pasted = 0;
    int shot = 0;
    for (auto _ : state) {
        // A fresh screenshot each time, decoded as the copy service hands it over.
        const QString path = rig.folders.desktop() + QStringLiteral("/Screenshot %1.png").arg(++shot);
        detailed(5120, 2880, 10 + shot).save(path, "PNG");
        const QByteArray bytes = readRegularFile(path, kMaxImageFileBytes).value_or(QByteArray());
        const ScreenshotCopyService::Capture capture{path, bytes, decodeImage(bytes)};
        const qint64 before = rig.board.changeCount();
        const bench::LoopStall copy = bench::turnLoopUntil(
            [&] {
                ScreenshotCopyService::handleCapturedScreenshot(
                    capture, [] {}, rig.rack, rig.settings);
            },
            [&] { return rig.board.changeCount() != before && !rig.rack.hasPendingWork(); });
        const bench::LoopStall paste = threePastes();
        copyStall = std::max(copyStall, copy.longestMs);
        pasteStall = std::max(pasteStall, paste.longestMs);
        copied = copy.totalMs;
        pasted = paste.totalMs;
    }
    state.counters["copy_stall_ms"] = copyStall;
    state.counters["paste_stall_ms"] = pasteStall;
    state.counters["copied_ms"] = copied;
    state.counters["pasted_ms"] = pasted;
}
BENCHMARK(BM_ThreePastesOf5KScreenshotCopy)->Unit(benchmark::kMillisecond)->Iterations(2);

// The other program: reads the clipboard's PNG once; 0 when it got a picture.
int pasteOnce(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->data(QStringLiteral("image/png")).startsWith("\x89PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--paste") == 0)
        return pasteOnce(argc, argv);
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
