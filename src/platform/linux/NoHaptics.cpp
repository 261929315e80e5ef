/*
 * Ignores requests for alignment feedback, so shared code can call it without a platform check.
 */
#include "platform/Haptics.h"

namespace kelvane {

namespace {
class NoHaptics final : public Haptics {
public:
    void performAlignmentFeedback() override {}
};
} // namespace

Haptics& Haptics::system() {
    static NoHaptics haptics;
    return haptics;
}

} // namespace kelvane
