#pragma once

#include <functional>
#include <memory>

namespace kelvane {

// A step that runs once after a delay on the main thread unless cancelled first.
class DelayedStep {
public:
    virtual ~DelayedStep() = default;
    virtual void cancel() = 0;
};

// Schedules `step` to run `ms` milliseconds from now. Views take one so tests can drive time.
using StepScheduler = std::function<std::unique_ptr<DelayedStep>(int ms, std::function<void()> step)>;

// The real scheduler: a single-shot timer that dies with the returned step.
StepScheduler timerStepScheduler();

} // namespace kelvane
