#include "platform/DragOffers.h"

#include "platform/linux/XcbConnection.h"

#include <QSocketNotifier>
#include <QUrl>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace kelvane {

namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The largest URI list read from a drag's owner.
constexpr uint32_t kMaxUriListBytes = 1 << 20;

// Watches the owner of the XdndSelection through XFixes: every new owner is a new drag.
class X11DragOffers final : public DragOffers {
public:
    X11DragOffers() {
        if (!m_x)
            return;
        xcb_connection_t* c = m_x.connection;
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (!fixes || !fixes->present)
            return;
        XcbReply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr), &std::free);
        if (!version)
            return;
        m_fixesEvent = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        m_selection = m_x.atom("XdndSelection");
        m_uriList = m_x.atom("text/uri-list");
        m_property = m_x.atom("KELVANE_DRAG_OFFER");
        m_window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x.root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(c, m_window, m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        xcb_flush(c);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
        m_available = true;
    }

    bool isAvailable() const override { return m_available; }

    quint64 changeCount() override {
        drain();
        return m_changeCount;
    }

    // Asks the drag's owner without waiting: the owner may be this very program, which can only
    // answer from its event loop. The answer is picked up by a later call.
    QStringList offeredFiles() override {
        if (!m_available)
            return {};
        drain();
        if (m_answer)
            return *m_answer;
        if (!m_asked) {
            xcb_connection_t* c = m_x.connection;
            xcb_delete_property(c, m_window, m_property);
            // Asked for at the time the drag began: a drag source answers only for its own drag.
            xcb_convert_selection(c, m_window, m_selection, m_uriList, m_property, m_ownedSince);
            xcb_flush(c);
            m_asked = true;
        }
        return {};
    }

private:
    void drain() {
        if (!m_available)
            return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x.connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                if (m_asked && notify->requestor == m_window && notify->selection == m_selection)
                    m_answer = notify->property != XCB_ATOM_NONE ? readUriList() : QStringList();
            } else if (type == m_fixesEvent) {
                count(reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event)->selection_timestamp);
            }
            std::free(event);
        }
    }

    void count(xcb_timestamp_t ownedSince) {
        ++m_changeCount;
        m_ownedSince = ownedSince;
        // A new drag: its files are asked anew.
        m_asked = false;
        m_answer.reset();
        emit dragOffered();
    }

    QStringList readUriList() {
        xcb_connection_t* c = m_x.connection;
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                c, xcb_get_property(c, 1, m_window, m_property, XCB_ATOM_ANY, 0, kMaxUriListBytes / 4), nullptr),
            &std::free);
        // A list sent in pieces (INCR) or of another format is not a URI list we read.
        if (!reply || reply->format != 8 || reply->type == m_x.atom("INCR"))
            return {};
        const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
        QStringList files;
        for (const QByteArray& line : bytes.split('\n')) {
            const QByteArray uri = line.trimmed();
            if (uri.isEmpty() || uri.startsWith('#'))
                continue;
            const QUrl url = QUrl::fromEncoded(uri, QUrl::StrictMode);
            if (url.isLocalFile() && url.host().isEmpty())
                files << url.toLocalFile();
        }
        return files;
    }

    XcbConnection m_x;
    bool m_available = false;
    uint8_t m_fixesEvent = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QSocketNotifier* m_notifier = nullptr;
    quint64 m_changeCount = 0;
    xcb_timestamp_t m_ownedSince = XCB_CURRENT_TIME;
    bool m_asked = false;
    std::optional<QStringList> m_answer;
};

} // namespace

DragOffers& DragOffers::system() {
    static X11DragOffers* offers = new X11DragOffers;
    return *offers;
}

} // namespace kelvane
