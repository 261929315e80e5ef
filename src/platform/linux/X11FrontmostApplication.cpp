/*
 * Names the application whose window is active by asking the X server. The connection is opened on
 * the first question and kept for later ones. Each question goes from the root window to the
 * active window, then to its process name under /proc, and to the window class if that yields
 * nothing. Each step can come up empty, and the caller then gets no name.
 */
#include "platform/FrontmostApplication.h"

#include <QFile>
#include <QMutex>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kelvane {

namespace {

// Reads _NET_ACTIVE_WINDOW from the root window and names the window's process (_NET_WM_PID),
// falling back to the class part of WM_CLASS. Only X11 (and XWayland, which reports no window
// while a native Wayland client is active) has this; elsewhere there is no name.
class X11FrontmostApplication final : public FrontmostApplication {
public:
    ~X11FrontmostApplication() override {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    std::optional<QString> localizedName() const override {
        // Held for the whole question, because const calls may open the connection and share it
        // afterwards.
        QMutexLocker lock(&m_mutex);
        if (!connect())
            return std::nullopt;
        const xcb_window_t window = activeWindow();
        if (window == XCB_WINDOW_NONE)
            return std::nullopt;
        // The process may be gone or its name unreadable, in which case the window class still
        // serves. The kernel cuts comm to 15 characters, so long program names arrive shortened.
        if (const auto pid = cardinalProperty(window, atom("_NET_WM_PID"))) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(*pid));
            if (comm.open(QIODevice::ReadOnly)) {
                const QString name = QString::fromUtf8(comm.readAll()).trimmed();
                if (!name.isEmpty())
                    return name;
            }
        }
        return windowClass(window);
    }

private:
    // A failed attempt is remembered and not repeated. An empty DISPLAY is not, so a later call
    // looks at the variable again.
    bool connect() const {
        if (m_connection)
            return true;
        if (m_failed || qEnvironmentVariableIsEmpty("DISPLAY"))
            return false;
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            // xcb hands back a connection object even on failure, and it must be released all the
            // same.
            xcb_disconnect(connection);
            m_failed = true;
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // xcb_connect gives the number of the display's default screen; the iterator has to be
        // stepped to it, as its root window carries the active window property.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) {
            xcb_disconnect(connection);
            m_failed = true;
            return false;
        }
        m_connection = connection;
        m_root = it.data->root;
        return true;
    }

    xcb_atom_t atom(const char* name) const {
        // The 1 asks only for an atom that already exists. If no client has ever created the name,
        // the answer is XCB_ATOM_NONE, which cardinalProperty turns into no value.
        const auto cookie = xcb_intern_atom(m_connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::optional<quint32> cardinalProperty(xcb_window_t window, xcb_atom_t property) const {
        if (property == XCB_ATOM_NONE)
            return std::nullopt;
        // The length is counted in 32-bit units, so 1 fetches just the first value.
        const auto cookie = xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ANY, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        // A property of another format or an empty one would leave fewer than the four bytes read
        // below.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    }

    xcb_window_t activeWindow() const {
        return cardinalProperty(m_root, atom("_NET_ACTIVE_WINDOW"))
            .value_or(static_cast<xcb_window_t>(XCB_WINDOW_NONE));
    }

    std::optional<QString> windowClass(xcb_window_t window) const {
        // Here 256 units allow up to 1024 bytes.
        const auto cookie =
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 8)
            return std::nullopt;
        // Two NUL-terminated strings: instance, then class.
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
        // "nav\0Nav\0" splits into "nav", "Nav" and an empty part, and the second is taken.
        // Without any NUL the whole value serves as the name.
        const QList<QByteArray> parts = value.split('\0');
        const QString name = QString::fromUtf8(parts.size() > 1 ? parts[1] : parts.value(0)).trimmed();
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }

    mutable QMutex m_mutex;
    // Set together with m_root, and only once both the connection and its screen are known to be
    // good.
    mutable xcb_connection_t* m_connection = nullptr;
    mutable xcb_window_t m_root = XCB_WINDOW_NONE;
    mutable bool m_failed = false;
};

} // namespace

FrontmostApplication& FrontmostApplication::system() {
    static X11FrontmostApplication application;
    return application;
}

} // namespace kelvane
