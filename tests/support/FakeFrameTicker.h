#pragma once

#include "core/rack/cloth/FrameTicker.h"

namespace kelvane::test {

// A frame ticker the test fires by hand; `fire()` answers false once it is stopped.
class FakeFrameTicker final : public FrameTicker {
public:
    void start(std::function<void()> tick) override {
        if (m_running)
            return;
        m_tick = std::move(tick);
        m_running = true;
        ++starts;
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

    bool fire() {
        if (!m_running)
            return false;
        m_tick();
        return true;
    }

    int starts = 0;

private:
    bool m_running = false;
    std::function<void()> m_tick;
};

} // namespace kelvane::test
