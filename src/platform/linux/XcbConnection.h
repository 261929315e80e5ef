#pragma once

#include <QList>

#include <xcb/xcb.h>

namespace kelvane {

// A connection of our own to the X server, apart from the toolkit's, so that polling and
// selection requests never disturb the toolkit's event stream. Null values where there is no
// X display (Wayland without XWayland, offscreen).
struct XcbConnection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;

    XcbConnection();
    // To that display ("": the one DISPLAY names), whatever the toolkit draws on; none: nowhere.
    explicit XcbConnection(const char* display);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    explicit operator bool() const { return connection != nullptr; }
    xcb_atom_t atom(const char* name) const;
    // A property of `window` holding 32-bit values of `type` (windows, atoms, cardinals); empty
    // when it is missing or of another type.
    QList<uint32_t> values(xcb_window_t window, const char* name, xcb_atom_t type) const;
};

// Whether the toolkit draws on X11 (xcb platform) at all.
bool toolkitOnX11();

} // namespace kelvane
