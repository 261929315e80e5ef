#include "platform/WindowStates.h"

#include "platform/linux/XcbConnection.h"

#include <QWindow>

namespace kelvane {

void showOnAllWorkspaces(QWindow* window) {
    static XcbConnection x;
    if (!x || !window)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The EWMH request to the root window: _NET_WM_STATE add _NET_WM_STATE_STICKY, and the
    // desktop "all" for window managers that go by _NET_WM_DESKTOP.
    auto send = [&](xcb_atom_t type, uint32_t d0, uint32_t d1) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = type;
        event.data.data32[0] = d0;
        event.data.data32[1] = d1;
        event.data.data32[3] = 1; // from an application
        xcb_send_event(x.connection, 0, x.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    };
    send(x.atom("_NET_WM_STATE"), 1 /* add */, x.atom("_NET_WM_STATE_STICKY"));
    send(x.atom("_NET_WM_DESKTOP"), 0xFFFFFFFF, 0);
    xcb_flush(x.connection);
}

} // namespace kelvane
