/*
 * Answers pointer and key queries from fields the test sets. `keyReads` counts the isKeyDown()
 * calls, so a test can tell whether the keys were polled at all.
 */
#pragma once

#include "platform/PointerState.h"

#include <QSet>

namespace kelvane::test {

class FakePointerState final : public PointerState {
public:
    bool available = true;
    QPoint at;
    bool leftDown = false;
    QSet<Key> keysDown;
    mutable int keyReads = 0;

    bool isAvailable() const override { return available; }
    QPoint position() const override { return at; }
    bool isLeftButtonDown() const override { return leftDown; }
    bool isKeyDown(Key key) const override {
        ++keyReads;
        return keysDown.contains(key);
    }
};

} // namespace kelvane::test
