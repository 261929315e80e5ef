#pragma once

#include <QDateTime>

namespace kelvane {

// The wall clock, injectable so tests can move time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The real clock of the machine.
    static Clock& system();
};

} // namespace kelvane
