/*
 * Answers last-used dates from a table the test fills; a path without an entry gives no value, not
 * an invalid date.
 */
#pragma once

#include "platform/RecentFiles.h"

#include <QHash>

namespace kelvane::test {

class FakeRecentFiles final : public RecentFiles {
public:
    std::optional<QDateTime> lastUsedDate(const QString& path) const override {
        const auto it = dates.constFind(path);
        if (it == dates.constEnd())
            return std::nullopt;
        return *it;
    }

    QHash<QString, QDateTime> dates;
};

} // namespace kelvane::test
