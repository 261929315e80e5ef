/*
 * Looks application names up in a set the test fills. The query is lowered first, so an entry
 * containing capitals would never match.
 */
#pragma once

#include "platform/InstalledApplications.h"

#include <QSet>

namespace kelvane::test {

class FakeInstalledApplications final : public InstalledApplications {
public:
    bool isInstalled(const QString& applicationName) const override {
        return !applicationName.isEmpty() && names.contains(applicationName.toLower());
    }

    QSet<QString> names; // lower case
};

} // namespace kelvane::test
