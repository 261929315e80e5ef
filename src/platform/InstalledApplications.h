#pragma once

#include <QString>

namespace kelvane {

// Which applications are installed: desktop entries in the XDG application folders.
class InstalledApplications {
public:
    virtual ~InstalledApplications() = default;

    // True when a desktop entry of that name exists (its file name without ".desktop", or its
    // Name), ignoring case. An empty name is never installed.
    virtual bool isInstalled(const QString& applicationName) const = 0;

    static InstalledApplications& system();
};

} // namespace kelvane
