/*
 * Returns the language list given on construction, which the test can also replace later through
 * `list`.
 */
#pragma once

#include "platform/PreferredLanguages.h"

namespace kelvane::test {

class FakePreferredLanguages final : public PreferredLanguages {
public:
    explicit FakePreferredLanguages(QStringList list = {}) : list(std::move(list)) {}
    QStringList languages() const override { return list; }

    QStringList list;
};

} // namespace kelvane::test
