#include "platform/OtherApplications.h"

#include "platform/linux/XcbConnection.h"

#include <QList>

#include <cstdlib>
#include <memory>
#include <utility>

#include <unistd.h>

namespace kelvane {

namespace {

constexpr uint32_t kIconicState = 3; // ICCCM
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

// Asks the window manager through the EWMH: its client list, their desktops, types and states.
// Only windows it iconified itself are restored, so a window the user had minimized stays so.
class EwmhOtherApplications final : public OtherApplications {
public:
    explicit EwmhOtherApplications(const char* display) : m_x(display) {}

    bool isAvailable() const override {
        if (!m_x)
            return false;
        // A window manager names its check window on the root and on the window itself; a name
        // left behind by one that has ended points at a window that is gone.
        const QList<uint32_t> check = m_x.values(m_x.root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        return !check.isEmpty() &&
               m_x.values(check.first(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) == check;
    }

    void hideOthers() override {
        if (!isAvailable())
            return;
        const uint32_t desktop = m_x.values(m_x.root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL).value(0, 0);
        for (const uint32_t window : clients()) {
            if (m_hidden.contains(window) || !isOthersNormalWindow(window, desktop))
                continue;
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = m_x.atom("WM_CHANGE_STATE");
            message.data.data32[0] = kIconicState;
            xcb_send_event(m_x.connection, 0, m_x.root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
            m_hidden.append(window);
        }
        flush();
    }

    void showAll() override {
        if (!m_x)
            return;
        const QList<uint32_t> present = clients();
        // Mapping an iconic window asks its window manager to restore it, without taking the focus.
        for (const uint32_t window : std::exchange(m_hidden, {}))
            if (present.contains(window))
                xcb_map_window(m_x.connection, window);
        flush();
    }

private:
    QList<uint32_t> clients() const { return m_x.values(m_x.root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW); }

    bool isOthersNormalWindow(uint32_t window, uint32_t desktop) const {
        const QList<uint32_t> pid = m_x.values(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (!pid.isEmpty() && pid.first() == uint32_t(::getpid()))
            return false;
        const QList<uint32_t> on = m_x.values(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL);
        if (!on.isEmpty() && on.first() != desktop && on.first() != kAllDesktops)
            return false;
        const QList<uint32_t> states = m_x.values(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
        if (states.contains(m_x.atom("_NET_WM_STATE_SKIP_TASKBAR")) ||
            states.contains(m_x.atom("_NET_WM_STATE_HIDDEN")))
            return false;
        // Without a type a window is normal unless it is transient for another.
        const QList<uint32_t> types = m_x.values(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        if (types.isEmpty())
            return m_x.values(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW).isEmpty();
        return types.first() == m_x.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    }

    // Nobody reads this connection's events: the errors of windows gone meanwhile are dropped.
    void flush() {
        xcb_flush(m_x.connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x.connection))
            std::free(event);
    }

    XcbConnection m_x;
    QList<uint32_t> m_hidden;
};

} // namespace

std::unique_ptr<OtherApplications> OtherApplications::onX11Display(const QByteArray& display) {
    return std::make_unique<EwmhOtherApplications>(display.constData());
}

OtherApplications& OtherApplications::system() {
    // Through XWayland the windows of Wayland programs are out of reach.
    static EwmhOtherApplications other(
        toolkitOnX11() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "" : nullptr);
    return other;
}

} // namespace kelvane
