#pragma once

#include <QString>

#include <optional>

namespace kelvane {

// Where the desktop's screenshot tools save, and the screenshot-thumbnail preference.
class ScreenshotLocations {
public:
    virtual ~ScreenshotLocations() = default;

    // The configured screenshot folder, when there is one.
    virtual std::optional<QString> location() const = 0;
    // The last folder the screenshot tool used, when it records one.
    virtual std::optional<QString> locationLast() const = 0;
    // Asks the screenshot tool to show (or skip) its floating thumbnail.
    virtual void writeShowThumbnail(bool show) = 0;

    static ScreenshotLocations& system();
};

} // namespace kelvane
