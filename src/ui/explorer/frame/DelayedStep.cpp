/*
 * Runs a callback once after a delay through a timer that the step object owns, so destroying the
 * returned step before the timeout stops it just as cancel() does.
 */
#include "ui/explorer/frame/DelayedStep.h"

#include <QTimer>

namespace kelvane {

namespace {
class TimerStep final : public DelayedStep {
public:
    TimerStep(int ms, std::function<void()> step) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [step = std::move(step)] { step(); });
        m_timer.start(ms);
    }
    void cancel() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
} // namespace

StepScheduler timerStepScheduler() {
    return [](int ms, std::function<void()> step) -> std::unique_ptr<DelayedStep> {
        return std::make_unique<TimerStep>(ms, std::move(step));
    };
}

} // namespace kelvane
