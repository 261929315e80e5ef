#pragma once

#include <QByteArray>

#include <memory>

namespace kelvane {

// The windows of the other programs on the desktop, which "Hide Others" puts away and "Show All"
// brings back.
class OtherApplications {
public:
    virtual ~OtherApplications() = default;

    // False where one program cannot iconify another's windows: under Wayland, offscreen, and on
    // an X server without a window manager that follows the EWMH.
    virtual bool isAvailable() const = 0;
    // Iconifies the other programs' normal windows on the current desktop and remembers them.
    virtual void hideOthers() = 0;
    // Restores what hideOthers() iconified, as far as it is still there, and forgets it.
    virtual void showAll() = 0;

    static OtherApplications& system();
    // Over the X display `display` whatever the toolkit draws on (tests).
    static std::unique_ptr<OtherApplications> onX11Display(const QByteArray& display);
};

} // namespace kelvane
