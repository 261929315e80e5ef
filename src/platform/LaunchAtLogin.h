#pragma once

#include <QString>

namespace kelvane {

// Starting the program when the user logs in: an XDG autostart desktop entry.
class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;

    // True only while an entry of ours is registered and not hidden.
    virtual bool isEnabled() const = 0;
    // Writes or removes the entry; false when that failed (the state is then unchanged).
    virtual bool setEnabled(bool enabled) = 0;

    static LaunchAtLogin& system();
};

} // namespace kelvane
