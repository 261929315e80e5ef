/*
 * Counts the requests for alignment feedback in `ticks` instead of performing them.
 */
#pragma once

#include "platform/Haptics.h"

namespace kelvane::test {

class FakeHaptics final : public Haptics {
public:
    void performAlignmentFeedback() override { ++ticks; }

    int ticks = 0;
};

} // namespace kelvane::test
