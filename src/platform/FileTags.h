#pragma once

#include <QStringList>

namespace kelvane {

// The tags a user gave a file (the "user.xdg.tags" extended attribute).
class FileTags {
public:
    virtual ~FileTags() = default;

    // The tag names in stored order; empty when there are none or they cannot be read.
    virtual QStringList tagNames(const QString& path) const = 0;

    static FileTags& system();
};

} // namespace kelvane
