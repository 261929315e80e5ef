#pragma once

#include <QDateTime>

namespace kelvane {

// The wall clock, injectable so tests can move time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Seconds from an arbitrary start on a clock that never steps: for measuring how long
    // something took, where a wall clock set back or forward would give nonsense.
    virtual double monotonicSeconds() const = 0;

    // The real clock of the machine.
    static Clock& system();
};

} // namespace kelvane
