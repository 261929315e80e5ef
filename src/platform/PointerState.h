#pragma once

#include <QPoint>

namespace kelvane {

// The pointer and the two keys a drag reads. While a system drag runs the program receives no
// key or mouse events, so these are polled, and only while a drag lasts.
class PointerState {
public:
    enum class Key { X, Escape };

    virtual ~PointerState() = default;

    // False where the desktop gives no global pointer and key state (Wayland, offscreen): the
    // features that need it are off.
    virtual bool isAvailable() const = 0;
    // Global position in the screen coordinates of the widgets.
    virtual QPoint position() const = 0;
    virtual bool isLeftButtonDown() const = 0;
    // Reads that one key only; the rest of the keyboard is never looked at.
    virtual bool isKeyDown(Key key) const = 0;

    static PointerState& system();
};

} // namespace kelvane
