/*
 * Answers isActive() from a public flag that a test can flip.
 */
#pragma once

#include "platform/Compositor.h"

namespace kelvane::test {

class FakeCompositor final : public Compositor {
public:
    bool isActive() const override { return active; }
    bool active = true;
};

} // namespace kelvane::test
