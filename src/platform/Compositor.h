#pragma once

namespace kelvane {

// Whether the desktop blends windows with what lies behind them; without a compositor a
// translucent window shows black where it is not painted.
class Compositor {
public:
    virtual ~Compositor() = default;

    // Asked again at every call: a compositor can start or stop while the program runs.
    virtual bool isActive() const = 0;

    static Compositor& system();
};

} // namespace kelvane
