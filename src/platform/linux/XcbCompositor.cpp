/*
 * Tells whether the desktop is composited, which decides if translucent windows can blend with
 * what lies behind them. The platform name settles every case but X11, where the server is asked
 * for the owner of a selection. Nothing is cached, so each X11 call waits for up to two replies
 * and sees a compositor start or stop.
 */
#include "platform/Compositor.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace kelvane {

namespace {

// An X11 compositing manager owns the selection _NET_WM_CM_S<screen>; Wayland always composites;
// the offscreen platform never does.
class XcbCompositor final : public Compositor {
public:
    bool isActive() const override {
        const QString platform = QGuiApplication::platformName();
        if (platform.startsWith(QLatin1String("wayland")))
            return true;
        if (platform != QLatin1String("xcb"))
            return false;
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11)
            return false;
        xcb_connection_t* connection = x11->connection();
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11->display() ? screenNumber() : 0);
        // The 1 means "only if it exists": asking must not create the atom, and an unknown name
        // comes back as XCB_ATOM_NONE.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
        if (!atom)
            return false;
        const xcb_atom_t selection = atom->atom;
        free(atom);
        if (selection == XCB_ATOM_NONE)
            return false; // nobody ever asked for the name, so nobody owns it
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
        free(owner);
        return owned;
    }

private:
    // Takes the screen from DISPLAY: ":0.1" gives 1 and ":0" gives 0. A dot before the colon
    // belongs to the host name, so "a.b:0" also gives 0.
    static int screenNumber() {
        const QByteArray display = qgetenv("DISPLAY");
        const int dot = display.lastIndexOf('.');
        const int colon = display.lastIndexOf(':');
        return dot > colon ? display.mid(dot + 1).toInt() : 0;
    }
};

} // namespace

Compositor& Compositor::system() {
    static XcbCompositor compositor;
    return compositor;
}

} // namespace kelvane
