// Hide Others and Show All against a real X server and a real window manager (openbox). The
// test's own connection stands in for the programs whose windows they act on.
#include "platform/OtherApplications.h"
#include "support/DesktopSession.h"

#include <QList>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Plain X11 calls over one connection. The struct does not own it: the test connects, fills in the
// root window and disconnects.
struct Client {
    xcb_connection_t* c;
    xcb_window_t root;

    // The 0 asks the server to create the name if it does not know it yet, so this gives no atom
    // only when the reply fails. Each call waits for the server once.
    xcb_atom_t atom(const char* name) const {
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }
    void set(xcb_window_t window, const char* name, xcb_atom_t type, uint32_t value) const {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32, 1, &value);
    }
    // The properties are set before the window is mapped, because the window manager looks at them
    // when it takes the window over. A null type leaves the type property out altogether. The
    // flush is needed since xcb only queues requests.
    xcb_window_t window(uint32_t pid, const char* type, bool skipTaskbar, uint32_t desktop) const {
        const xcb_window_t id = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, root, 10, 10, 120, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        set(id, "_NET_WM_PID", XCB_ATOM_CARDINAL, pid);
        set(id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, desktop);
        if (type)
            set(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, atom(type));
        if (skipTaskbar)
            set(id, "_NET_WM_STATE", XCB_ATOM_ATOM, atom("_NET_WM_STATE_SKIP_TASKBAR"));
        xcb_map_window(c, id);
        xcb_flush(c);
        return id;
    }
    QList<uint32_t> values(xcb_window_t window, const char* name, xcb_atom_t type) const {
        // Reads at most 64 values of 32 bits, ample for the few windows made here. A property that
        // is missing or of another type has length 0 and gives an empty list.
        auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(name), type, 0, 64), nullptr);
        const auto* data = reply ? static_cast<const uint32_t*>(xcb_get_property_value(reply)) : nullptr;
        // The length is in bytes, hence the division by 4. The values are copied because they lie
        // inside the reply, which is freed next.
        const QList<uint32_t> found = data ? QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4)
                                           : QList<uint32_t>();
        std::free(reply);
        return found;
    }
    bool managed(xcb_window_t window) const {
        return values(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).contains(window);
    }
    // The ICCCM state the window manager gives the window: 1 normal, 3 iconic, 0 none (yet).
    uint32_t state(xcb_window_t window) const { return values(window, "WM_STATE", atom("WM_STATE")).value(0, 0); }
    // A program asks for its window to be minimized by sending this message to the root window.
    // The two event masks are what bring it to the window manager, which listens there for such
    // requests.
    void iconify(xcb_window_t window) const {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_CHANGE_STATE");
        // The iconic state, the same 3 that state() reads back once the request has been carried
        // out.
        message.data.data32[0] = 3;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
    }
};

} // namespace

// The window manager is started only after the first check, so one and the same object must notice
// it arrive. The windows are then brought to a settled state, which is recorded, before hiding and
// showing are compared with it.
TEST(OtherApplications, HidesTheOtherProgramsNormalWindowsOnThisDesktopAndShowsThemAgain) {
    DesktopSession session{QString()};
    ASSERT_TRUE(session.isRunning());
    const QByteArray display = session.environment().value(QStringLiteral("DISPLAY")).toLatin1();
    const std::unique_ptr<OtherApplications> other = OtherApplications::onX11Display(display);
    EXPECT_FALSE(other->isAvailable()); // no window manager: nobody to iconify anything
    ASSERT_TRUE(session.startWindowManager());
    EXPECT_TRUE(other->isAvailable());

    Client x{xcb_connect(display.constData(), nullptr), 0};
    ASSERT_FALSE(xcb_connection_has_error(x.c));
    x.root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    // The parent process serves as the other program: its id is a real one and differs from ours.
    const uint32_t another = uint32_t(::getppid());
    const uint32_t ours = uint32_t(::getpid());
    struct Case {
        const char* name;
        uint32_t pid;
        const char* type;
        bool skipTaskbar = false;
        uint32_t desktop = 0;
        bool minimizedBefore = false;
        bool hidden = false;
        xcb_window_t window = 0;
        uint32_t before = 0; // the state the window manager gave it (none off this desktop)
    };
    // Fields left out keep their defaults, so only the first two windows are expected to be
    // hidden; each of the others has one trait that should exempt it.
    Case cases[] = {
        {"another program's window", another, "_NET_WM_WINDOW_TYPE_NORMAL", false, 0, false, true},
        {"its second window, without a type", another, nullptr, false, 0, false, true},
        {"a window of this program", ours, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {"one kept out of the task bar", another, "_NET_WM_WINDOW_TYPE_NORMAL", true},
        {"a dialog", another, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"one on another desktop", another, "_NET_WM_WINDOW_TYPE_NORMAL", false, 1},
        {"one the user had minimized", another, "_NET_WM_WINDOW_TYPE_NORMAL", false, 0, true},
    };
    for (Case& c : cases)
        c.window = x.window(c.pid, c.type, c.skipTaskbar, c.desktop);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window manager works on its own time, so hiding too early could miss windows it has
        // not listed yet. A window on desktop 1 may have no state at all, so only its place in the
        // list is awaited.
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.managed(c.window) && (c.desktop != 0 || x.state(c.window) != 0); }));
        if (c.minimizedBefore) {
            x.iconify(c.window);
            ASSERT_TRUE(QTest::qWaitFor([&] { return x.state(c.window) == 3; }));
        }
        // Taken after the minimizing above, so the window the user had minimized is recorded as 3
        // and must stay 3 through both steps, showing included.
        c.before = x.state(c.window);
    }

    // Hidden: iconic; untouched: as the window manager had them. Then all as they were.
    other->hideOthers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two windows to be hidden come first in the table. By the time the untouched ones are
        // compared, the hiding has taken effect, so their unchanged state says something.
        const uint32_t expected = c.hidden ? 3 : c.before;
        EXPECT_TRUE(QTest::qWaitFor([&] { return x.state(c.window) == expected; }, 2000)) << x.state(c.window);
    }
    other->showAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only what hideOthers minimized may come back; the wait gives the window manager up to
        // two seconds for each window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return x.state(c.window) == c.before; }, 2000)) << x.state(c.window);
    }
    xcb_disconnect(x.c);
}
