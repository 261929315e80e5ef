/*
 * Provides frame callbacks from a precise QTimer, which needs a running event loop in its thread.
 */
#include "core/rack/cloth/FrameTicker.h"

#include <QTimer>

namespace kelvane {

namespace {

class TimerFrameTicker final : public FrameTicker {
public:
    TimerFrameTicker() {
        m_timer.setTimerType(Qt::PreciseTimer);
        // Integer division gives 16 ms, so the timer aims slightly above 60 ticks a second.
        m_timer.setInterval(1000 / 60);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_tick)
                m_tick();
        });
    }

    void start(std::function<void()> tick) override {
        // Returning here leaves the callback in use untouched, even when the tick itself calls
        // start.
        if (m_timer.isActive())
            return;
        m_tick = std::move(tick);
        m_timer.start();
    }
    void stop() override { m_timer.stop(); }
    bool isRunning() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace

std::unique_ptr<FrameTicker> FrameTicker::create() {
    return std::make_unique<TimerFrameTicker>();
}

} // namespace kelvane
