#pragma once

#include <functional>
#include <memory>

namespace kelvane {

// A repeating 60 Hz frame callback that an animation starts while it moves and stops when it
// rests. Tests replace it with one they fire by hand.
class FrameTicker {
public:
    virtual ~FrameTicker() = default;

    // Starts calling `tick` once per frame; a running ticker keeps its first callback.
    virtual void start(std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // A ticker on the main thread's event loop.
    static std::unique_ptr<FrameTicker> create();
};

} // namespace kelvane
