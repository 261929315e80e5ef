#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kelvane {

// When files were last opened, from the desktop's recent-files list (never the access time,
// which reading a file for a thumbnail would change). Main thread.
class RecentFiles {
public:
    virtual ~RecentFiles() = default;

    virtual std::optional<QDateTime> lastUsedDate(const QString& path) const = 0;

    static RecentFiles& system();
};

} // namespace kelvane
