#pragma once

class QWindow;

namespace kelvane {

// How the program shows itself: a regular application has its windows in the task bar; an
// accessory lives in the tray alone and keeps any window it shows out of the task bar.
class AppPresence {
public:
    enum class Policy { regular, accessory };

    virtual ~AppPresence() = default;

    virtual Policy policy() const = 0;
    virtual void setPolicy(Policy policy) = 0;

    // Brings the window to the front and gives it the keyboard, even when another program is
    // active.
    virtual void activate(QWindow* window) = 0;

    static AppPresence& system();
};

} // namespace kelvane
