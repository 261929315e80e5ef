/*
 * Looks up an application name by the last suffix of a path in lower case: "A.TAR.GZ" needs the
 * key "gz", and an unknown suffix gives nothing.
 */
#pragma once

#include "platform/DefaultApplications.h"

#include <QFileInfo>
#include <QHash>

namespace kelvane::test {

// Default applications by lower-case extension.
class FakeDefaultApplications final : public DefaultApplications {
public:
    std::optional<QString> applicationName(const QString& path) const override {
        ++calls;
        const auto it = byExtension.constFind(QFileInfo(path).suffix().toLower());
        if (it == byExtension.constEnd())
            return std::nullopt;
        return *it;
    }

    QHash<QString, QString> byExtension;
    // Mutable because the const lookup counts itself, misses included.
    mutable int calls = 0;
};

} // namespace kelvane::test
