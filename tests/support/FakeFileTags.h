/*
 * Answers tag lookups from a table the test fills; a path without an entry has no tags.
 */
#pragma once

#include "platform/FileTags.h"

#include <QHash>

namespace kelvane::test {

class FakeFileTags final : public FileTags {
public:
    QStringList tagNames(const QString& path) const override { return tags.value(path); }

    QHash<QString, QStringList> tags;
};

} // namespace kelvane::test
