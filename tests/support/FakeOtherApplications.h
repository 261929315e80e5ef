#pragma once

#include "platform/OtherApplications.h"

#include <QStringList>

namespace kelvane::test {

// Records what was asked of the other programs' windows.
class FakeOtherApplications final : public OtherApplications {
public:
    bool isAvailable() const override { return available; }
    void hideOthers() override { calls << QStringLiteral("hideOthers"); }
    void showAll() override { calls << QStringLiteral("showAll"); }

    bool available = true;
    QStringList calls;
};

} // namespace kelvane::test
