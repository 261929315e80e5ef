#pragma once

#include <QString>

#include <optional>

namespace kelvane {

// The application the desktop opens a file with.
class DefaultApplications {
public:
    virtual ~DefaultApplications() = default;

    // The display name of the default application for the file's type (judged by its name), or
    // nothing when no application opens it.
    virtual std::optional<QString> applicationName(const QString& path) const = 0;

    static DefaultApplications& system();
};

} // namespace kelvane
