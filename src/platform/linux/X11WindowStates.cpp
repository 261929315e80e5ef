#include "platform/WindowStates.h"

#include "platform/linux/XcbConnection.h"

#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kelvane {

namespace {

XcbConnection& connection() {
    static XcbConnection x;
    return x;
}

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Bottom first: the window manager's list of its client windows, or without a window manager the
// root's own children, which then are the windows themselves.
QList<xcb_window_t> stackingOrder(const XcbConnection& x) {
    QList<xcb_window_t> order = x.values(x.root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    if (!order.isEmpty())
        return order;
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x.connection, xcb_query_tree(x.connection, x.root), nullptr), &std::free);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        order = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }
    return order;
}

} // namespace

QList<QWindow*> inStackingOrder(const QList<QWindow*>& windows) {
    const XcbConnection& x = connection();
    if (!x)
        return windows;
    const QList<xcb_window_t> order = stackingOrder(x);
    QList<QWindow*> sorted = windows;
    std::stable_sort(sorted.begin(), sorted.end(), [&order](QWindow* a, QWindow* b) {
        return order.indexOf(xcb_window_t(a->winId())) < order.indexOf(xcb_window_t(b->winId()));
    });
    return sorted;
}

void showOnAllWorkspaces(QWindow* window) {
    XcbConnection& x = connection();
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
