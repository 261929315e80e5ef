#pragma once

#include "platform/GlobalHotKey.h"

namespace kelvane::test {

// A hot key the test can refuse and press; counts how often it was taken.
class FakeGlobalHotKey final : public GlobalHotKey {
public:
    bool registerHotKey() override {
        if (refuse) {
            setProblem(QStringLiteral("Alt+Space is already taken by another program."));
            return false;
        }
        if (!registered) {
            registered = true;
            ++grabs;
        }
        setProblem(QString());
        return true;
    }
    void unregisterHotKey() override {
        setProblem(QString());
        registered = false;
    }
    bool isRegistered() const override { return registered; }

    void press() { emit activated(); }

    bool refuse = false;
    bool registered = false;
    int grabs = 0;
};

} // namespace kelvane::test
