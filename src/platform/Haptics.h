#pragma once

namespace kelvane {

// Haptic feedback of the pointing device. Linux desktops have none: the system layer does
// nothing.
class Haptics {
public:
    virtual ~Haptics() = default;

    // The short tick given when something snaps into alignment.
    virtual void performAlignmentFeedback() = 0;

    static Haptics& system();
};

} // namespace kelvane
