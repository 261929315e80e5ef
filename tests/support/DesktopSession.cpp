/*
 * Runs a throwaway desktop for tests from child processes: a virtual X server, a session bus and,
 * on request, a window manager. The constructor starts the first two and keeps the display number
 * and bus address they report; if one reports nothing, its string stays empty and isRunning() is
 * false. environment() turns both into the variables that programs started later receive. Window
 * lookups open an X connection of their own for each call and ask the server directly, so they
 * need no help from the program being tested.
 */
#include "support/DesktopSession.h"

#include "support/TempHome.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kelvane::test {

namespace {

// Frees an xcb reply at the end of the scope, since the caller owns replies; a null one is fine
// for free(). Build it in place: a copy would free the same pointer twice.
template <typename T> struct Freed {
    T* p;
    ~Freed() { std::free(p); }
};

// Tries the UTF-8 title first, then the older WM_NAME. The length 256 counts 4-byte units, so at
// most 1024 bytes of a title are read.
QString windowTitle(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8) {
    for (auto [property, type] :
         {std::pair{netWmName, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 256), nullptr)};
        // A property of another type comes back without a value, so this check covers that case as
        // well as a missing or empty title.
        if (reply.p && xcb_get_property_value_length(reply.p) > 0)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.p)),
                                     xcb_get_property_value_length(reply.p));
    }
    return {};
}

// The 0 lets the server create an atom that does not exist yet, so NONE means that the request
// itself failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Freed<xcb_intern_atom_reply_t> reply{
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr)};
    return reply.p ? reply.p->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

DesktopSession::DesktopSession(const QString& kelvaneBinary) : m_binary(kelvaneBinary) {
    m_home = makeTempFolder(QStringLiteral("session"));
    m_homeVariables = prepareHome(m_home);

    // Xvfb picks a free display itself and writes its number to fd 3 once it accepts clients.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) == 0) {
        const int writeEnd = ready[1];
        // Runs in the child between fork and exec. The pipe ends close on exec, but the copy that
        // dup2 makes does not, so Xvfb finds it open as fd 3.
        m_xvfb.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, 3); });
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_xvfb.setStandardOutputFile(QProcess::nullDevice());
        m_xvfb.start();
        ::close(writeEnd);
        QByteArray number;
        pollfd waiting{ready[0], POLLIN, 0};
        // The number may arrive in pieces and ends with a newline: "99\n" becomes ":99". The
        // parent's write end is closed by now, so if Xvfb dies, read() returns 0 and the loop ends
        // without waiting out the 10 seconds.
        while (::poll(&waiting, 1, 10000) > 0) {
            char buffer[16];
            const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, got);
            if (number.endsWith('\n'))
                break;
        }
        ::close(ready[0]);
        if (!number.trimmed().isEmpty())
            m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }

    m_bus.setProgram(QStringLiteral("dbus-daemon"));
    // With --nofork the daemon stays a direct child that the destructor can end; it prints its
    // address as a line on standard output, which is read below.
    m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=unix:dir=") + m_home + QStringLiteral("/.runtime")});
    m_bus.start();
    if (m_bus.waitForReadyRead(5000))
        m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
}

DesktopSession::~DesktopSession() {
    // The window manager goes first and the X server last, so the manager does not lose its
    // display while it still runs. Each gets 3 seconds to exit before it is killed.
    for (QProcess* process : {&m_windowManager, &m_bus, &m_xvfb}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill(), process->waitForFinished(2000);
    }
}

QProcessEnvironment DesktopSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // Inserted last, so they replace inherited values of the same name.
    for (const auto& [name, value] : m_homeVariables)
        env.insert(name, value);
    return env;
}

bool DesktopSession::startWindowManager() {
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(5000))
        return false;
    xcb_connection_t* c = xcb_connect(m_display.toUtf8().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that too has to be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    // Ready once it manages a window: one mapped while it is still starting may go unmanaged, so
    // the probe is mapped again until it is in the client list.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clients = atom(c, "_NET_CLIENT_LIST");
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    QDeadlineTimer deadline(15000);
    bool managed = false;
    while (!managed && !deadline.hasExpired() && m_windowManager.state() == QProcess::Running) {
        // Mapping a window that is already mapped does nothing, so it is unmapped first to make
        // each round a new request.
        xcb_unmap_window(c, probe);
        xcb_map_window(c, probe);
        xcb_flush(c);
        QThread::msleep(100);
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, clients, XCB_ATOM_WINDOW, 0, 64), nullptr)};
        const auto* ids = reply.p ? static_cast<const xcb_window_t*>(xcb_get_property_value(reply.p)) : nullptr;
        // The length is in bytes and an id takes 4, so 12 bytes hold 3 ids.
        for (int i = 0; ids && i < xcb_get_property_value_length(reply.p) / 4; ++i)
            managed = managed || ids[i] == probe;
    }
    xcb_destroy_window(c, probe);
    xcb_disconnect(c);
    return managed;
}

// The caller owns the process, and destroying it kills a program that still runs. A failed start
// is not reported here: the object comes back either way.
std::unique_ptr<QProcess> DesktopSession::startKelvane(const QStringList& arguments) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->setProgram(m_binary);
    process->setArguments(arguments);
    process->start();
    process->waitForStarted(5000);
    return process;
}

// Looks only at direct children of the root window, from the bottom of the stack up, so of two
// windows with the same title the lower one is returned.
std::optional<QRect> DesktopSession::findWindow(const QString& title) const {
    xcb_connection_t* c = xcb_connect(m_display.toUtf8().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    std::optional<QRect> found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)};
    if (tree.p) {
        const xcb_window_t* children = xcb_query_tree_children(tree.p);
        for (int i = 0; i < xcb_query_tree_children_length(tree.p) && !found; ++i) {
            Freed<xcb_get_window_attributes_reply_t> attributes{
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr)};
            // A window can vanish between two requests; its reply is then null and it is skipped.
            if (!attributes.p || attributes.p->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            if (windowTitle(c, children[i], netWmName, utf8) != title)
                continue;
            Freed<xcb_get_geometry_reply_t> geometry{
                xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)};
            if (geometry.p)
                found = QRect(geometry.p->x, geometry.p->y, geometry.p->width, geometry.p->height);
        }
    }
    xcb_disconnect(c);
    return found;
}

// With a timeout of 0 the deadline has already passed, so it returns false without looking once.
bool DesktopSession::waitForWindow(const QString& title, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (findWindow(title))
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool xdotool(const DesktopSession& session, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(session.environment());
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

QByteArray DesktopSession::runTool(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // A tool that reads standard input sees its end at once instead of waiting for data until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(15000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

qint64 residentKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "VmRSS: 5120 kB": cutting 6 characters and trimming leaves "5120 kB",
    // whose first word is the result.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace kelvane::test
