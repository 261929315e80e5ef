/*
 * Keeps the program's windows in or out of the task bar by sending the window manager a state
 * request for each top-level window. The constructor looks up the atoms and installs an
 * application-wide event filter; the filter sends the current policy the first time a window is
 * exposed after being shown, and setPolicy() sends a new one to windows already visible. Without
 * an X11 connection the policy is only remembered and apply() does nothing.
 */
#include "platform/AppPresence.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kelvane {

namespace {

// Waits for the server's reply. A failed request gives XCB_ATOM_NONE, and free() accepts the null
// reply.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The task bar lists every managed window; an accessory program asks the window manager to skip
// its windows (_NET_WM_STATE_SKIP_TASKBAR). Requests go out once a window is exposed, that is
// managed, since a window manager reads the state of an unmapped window only when it maps it.
class XcbAppPresence final : public QObject, public AppPresence {
public:
    XcbAppPresence() {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        // The offscreen platform answers as X11 but has no connection.
        if (x11 && x11->connection()) {
            m_connection = x11->connection();
            m_netWmState = internAtom(m_connection, "_NET_WM_STATE");
            m_skipTaskbar = internAtom(m_connection, "_NET_WM_STATE_SKIP_TASKBAR");
            app->installEventFilter(this);
        }
    }

    Policy policy() const override { return m_policy; }

    void setPolicy(Policy policy) override {
        if (policy == m_policy)
            return;
        // Stored before the loop because apply() reads m_policy. Hidden windows are skipped; they
        // get the policy from the event filter when next exposed.
        m_policy = policy;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible())
                apply(window);
    }

    void activate(QWindow* window) override {
        if (!window)
            return;
        window->show();
        window->raise();
        window->requestActivate();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            // Expose also arrives when a window stops being exposed and again on later redraws,
            // hence the isExposed() test and the set, which limit this to one request per showing.
            if (window->isTopLevel() && window->isExposed() && !m_applied.contains(window)) {
                m_applied.insert(window);
                apply(window);
            }
        } else if (event->type() == QEvent::Hide && watched->isWindowType()) {
            // Window managers drop _NET_WM_STATE when a window is withdrawn, so the next showing
            // has to send the request again.
            m_applied.remove(static_cast<QWindow*>(watched));
        }
        // The filter only watches; returning false lets each event go on to its window.
        return false;
    }

private:
    void apply(QWindow* window) {
        // Popups and tooltips bypass the window manager, so they have no task bar entry to hide.
        if (!m_connection || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window->winId());
        message.type = m_netWmState;
        message.data.data32[0] = m_policy == Policy::accessory ? 1 : 0; // add : remove
        message.data.data32[1] = m_skipTaskbar;
        message.data.data32[3] = 1; // from an application
        // Sent to the root window with the substructure masks, which is how a client message
        // reaches the window manager. The message names the window it concerns in its own field.
        xcb_send_event(m_connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        // xcb buffers requests; without the flush this one could wait until something else is
        // sent.
        xcb_flush(m_connection);
    }

    Policy m_policy = Policy::regular;
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_netWmState = XCB_ATOM_NONE;
    xcb_atom_t m_skipTaskbar = XCB_ATOM_NONE;
    QSet<QWindow*> m_applied;
};

} // namespace

AppPresence& AppPresence::system() {
    // Never deleted, so no destructor runs during static teardown, when the application object may
    // already be gone.
    static XcbAppPresence* presence = new XcbAppPresence;
    return *presence;
}

} // namespace kelvane
