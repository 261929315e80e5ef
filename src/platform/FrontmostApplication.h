#pragma once

#include <QString>

#include <optional>

namespace kelvane {

// The name of the application whose window is active, for recording where a copy came from.
// Safe from any thread.
class FrontmostApplication {
public:
    virtual ~FrontmostApplication() = default;

    // Nothing when no window is active or the desktop does not say which one is.
    virtual std::optional<QString> localizedName() const = 0;

    static FrontmostApplication& system();
};

} // namespace kelvane
