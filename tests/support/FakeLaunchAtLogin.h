#pragma once

#include "platform/LaunchAtLogin.h"

namespace kelvane::test {

// Registered or not; `works` false makes every change fail and leaves the state.
class FakeLaunchAtLogin final : public LaunchAtLogin {
public:
    bool isEnabled() const override { return registered; }
    bool setEnabled(bool enabled) override {
        if (!works)
            return false;
        registered = enabled;
        return true;
    }

    bool registered = false;
    bool works = true;
};

} // namespace kelvane::test
