/*
 * Reports the application name the test has put in `name`, or none while it is unset.
 */
#pragma once

#include "platform/FrontmostApplication.h"

namespace kelvane::test {

class FakeFrontmostApplication final : public FrontmostApplication {
public:
    std::optional<QString> localizedName() const override { return name; }
    std::optional<QString> name;
};

} // namespace kelvane::test
