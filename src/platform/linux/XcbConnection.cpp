/*
 * Opens and owns a separate X connection and offers blocking lookups of atoms and 32-bit window
 * properties on it. Callers test the object before calling atom() or values(), since both use the
 * connection unchecked.
 */
#include "platform/linux/XcbConnection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kelvane {

XcbConnection::XcbConnection() : XcbConnection(toolkitOnX11() ? "" : nullptr) {}

XcbConnection::XcbConnection(const char* display) {
    if (!display)
        return;
    int screenNumber = 0;
    // xcb_connect() returns an object even on failure, so the error has to be asked for and the
    // object still released.
    xcb_connection_t* c = xcb_connect(*display ? display : nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    // Set only after the screen was found, so a non-null connection implies a valid root.
    connection = c;
    root = it.data->root;
}

XcbConnection::~XcbConnection() {
    if (connection)
        xcb_disconnect(connection);
}

xcb_atom_t XcbConnection::atom(const char* name) const {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QList<uint32_t> XcbConnection::values(xcb_window_t window, const char* name, xcb_atom_t type) const {
    // Counted in 32-bit units, so at most 16384 bytes are fetched and a longer property is cut
    // there.
    constexpr uint32_t kMaxValues = 4096;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom(name), type, 0, kMaxValues), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 values.
    return QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

bool toolkitOnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace kelvane
