// The rack's frame budget (16.7 ms at 60 Hz): one step of a cloth, and one full repaint of a rack
// of twelve hangers whose cloths are all moving.
#include "BenchMain.h"
#include "core/common/AppEvents.h"
#include "core/rack/PhotoRackManager.h"
#include "core/rack/cloth/ClothSimulation.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "support/FakeClock.h"
#include "support/FakeFrameTicker.h"
#include "support/FakeFrontmostApplication.h"
#include "support/FakeNotifier.h"
#include "support/FakePasteboard.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeTextRecognizer.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"
#include "ui/rackview/ClothesHangerRackView.h"
#include "ui/rackview/DenseHangingClothesItem.h"
#include "ui/rackview/HangerRow.h"
#include "ui/rackview/RackBox.h"
#include "ui/rackview/RackDragOut.h"
#include "ui/rackview/RackSpring.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The first seven points are copied before any step, so the callback keeps returning their
// starting places while the rest of the mesh moves. It can answer only for indexes 0 to 6.
void BM_ClothStep(benchmark::State& state) {
    ClothSimulation sim;
    sim.buildMesh({14, 0}, 98, 119);
    QList<ClothVec> pins = sim.pos.mid(0, 7);
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        // The sideways pull swings between -1200 and 1200 about every 1.26 seconds, or 75 steps,
        // so the cloth is driven throughout and the steps do not measure one at rest.
        sim.gravity = {std::sin(5 * t) * 1200, 1400};
        sim.step(1.0 / 60, [&pins](int i) { return pins[i]; });
        benchmark::DoNotOptimize(sim.pos.data());
    }
}
BENCHMARK(BM_ClothStep)->Unit(benchmark::kMicrosecond);

// Reports no drag at any time and ends a requested one at once by calling finish, so the caller is
// not left waiting for a drag to end.
class NoDragOut final : public RackDragOut {
public:
    bool isDragging() const override { return false; }
    bool isOverActiveButtons() const override { return false; }
    void beginSystemDrag(const QList<RackPhotoItem>&, const std::optional<RackPhotoItem>&, Finish finish) override {
        finish(false, 0);
    }
};

// A screenshot-like picture.
QImage screenshot(int seed) {
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    // Fills the whole picture first, as a new QImage holds undefined pixels. The hue depends on
    // the seed: seed 11 gives 407 % 360 = 47, and the twelve seeds used here all differ.
    painter.fillRect(image.rect(), QColor::fromHsv((seed * 37) % 360, 90, 230));
    // Four columns of ten blocks: the last, i = 39, starts at (1180, 895) and ends within the 1600
    // by 1000 picture.
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRect(40 + (i % 4) * 380, 40 + (i / 4) * 95, 340, 70), QColor::fromHsv((seed * 53 + i * 11) % 360, 160, 160));
    return image;
}

// Only the painting of the row is timed. The clock, the cloths and the tickers are moved on
// between frames while the timing is paused.
void BM_RackRepaint(benchmark::State& state) {
    FakeUserDefaults defaults;
    FakeStandardFolders folders(makeTempFolder(QStringLiteral("rackbench")));
    FakeScreenshotLocations screenshots;
    AppSettings settings(defaults, folders, screenshots);
    FakeNotifier notifier;
    NotificationHelper notifications(settings, notifier);
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeClock clock;
    FakeTextRecognizer recognizer;
    PhotoRackManager rack(RackEnvironment{settings, pasteboard, frontmost, clock, folders, screenshots, notifications,
                                          recognizer, AppEvents::shared()});
    // Set before the pictures are added, so that the limit has room for all twelve.
    settings.setRackMaxHangers(12);
    for (int i = 0; i < 12; ++i)
        rack.addDroppedImage(screenshot(i), QStringLiteral("Shot %1").arg(i));
    QCoreApplication::processEvents();

    NoDragOut dragOut;
    // These pointers own nothing: each ticker belongs to whoever received it from makeTicker, so
    // they may be used only while that owner lives.
    QList<FakeFrameTicker*> tickers;
    RackViewServices services{rack, settings, dragOut, clock, {}, {}, {}};
    // Assigned before the services go to the view, so the tickers made for it are recorded and can
    // be fired by hand.
    services.makeTicker = [&tickers] {
        auto ticker = std::make_unique<FakeFrameTicker>();
        tickers.append(ticker.get());
        return ticker;
    };
    RackSpring::enabled = false;
    ClothesHangerRackView view(services, std::nullopt);
    view.resize(350, 190);
    HangerRow* row = view.box()->row();
    rack.setHoveredItemID(rack.items()[3].id);

    // Twice the size at a pixel ratio of 2 covers the same area with four times the pixels, as on
    // a high-density screen. One image serves all frames, so its allocation is not measured.
    QImage target(row->size() * 2, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Every cloth moves: each frame repaints all twelve with fresh points.
        state.PauseTiming();
        // The clock moves before the tickers fire, so a ticker's receiver that reads it finds a
        // sixtieth of a second gone by.
        clock.advance(1.0 / 60);
        for (DenseHangingClothesItem* hanger : row->hangers()) {
            // A cloth that came to rest gets a new gust.
            if (!hanger->cloth().isRunning()) {
                hanger->cloth().setActive(false);
                hanger->cloth().setActive(true);
            }
        }
        for (FakeFrameTicker* ticker : tickers)
            ticker->fire();
        // Cleared outside the timing, so the transparent parts of the cloths do not blend with the
        // previous frame.
        target.fill(Qt::transparent);
        state.ResumeTiming();
        // Paints straight into the image without waiting for a paint event. DrawChildren alone
        // leaves out the window background, so the hangers make up the cost.
        row->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Shows in the report whether all twelve hangers were really there to be painted.
    state.counters["hangers"] = double(row->hangers().size());
}
BENCHMARK(BM_RackRepaint)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv) {
    return kelvane::bench::runBenchmarks<QApplication>(argc, argv);
}
