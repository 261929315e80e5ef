/*
 * Backs the shared clock with UTC wall time and a steady count of seconds, whose starting point is
 * arbitrary, so only differences between readings mean anything.
 */
#include "platform/Clock.h"

#include <chrono>

namespace kelvane {

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    double monotonicSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};
} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

} // namespace kelvane
