#include "platform/Clock.h"

namespace kelvane {

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

} // namespace kelvane
