/*
 * Reports a pointer position and a button state that the test sets directly in the fields.
 */
#pragma once

#include "platform/GlobalPointer.h"

namespace kelvane::test {

class FakeGlobalPointer final : public GlobalPointer {
public:
    QPoint position() const override { return at; }
    bool isButtonDown() const override { return down; }

    QPoint at{-1000, -1000};
    bool down = false;
};

} // namespace kelvane::test
