#include "platform/DragOffers.h"

#include "platform/linux/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace kelvane {

namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The largest URI list read from a drag's owner.
constexpr uint32_t kMaxUriListBytes = 1 << 20;
// The largest file name and answer read for a promised file.
constexpr uint32_t kMaxNameBytes = 4096;
// The largest promised file taken as bytes from a program that cannot write it where asked.
constexpr uint32_t kMaxFallbackBytes = 64 << 20;
// A program writing a promised file must answer within this time (a large file takes a while).
constexpr int kDeliveryTimeoutMs = 10 * 60 * 1000;

// Watches the owner of the XdndSelection through XFixes: every new owner is a new drag. A drop
// that promises a file is answered through the direct-save protocol: the toolkit hands the drop
// over, and the file's place is written to the drag source's window and asked for from here.
class X11DragOffers final : public DragOffers, public QAbstractNativeEventFilter {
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
        m_targets = m_x.atom("TARGETS");
        m_typeList = m_x.atom("XdndTypeList");
        m_directSave = m_x.atom(promiseType().toLatin1().constData());
        m_textPlain = m_x.atom("text/plain");
        m_octetStream = m_x.atom("application/octet-stream");
        m_xdndDrop = m_x.atom("XdndDrop");
        m_incr = m_x.atom("INCR");
        m_property = m_x.atom("KELVANE_DRAG_OFFER");
        m_bytesProperty = m_x.atom("KELVANE_DRAG_BYTES");
        m_window = makeWindow();
        xcb_xfixes_select_selection_input(c, m_window, m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        xcb_flush(c);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
        QCoreApplication::instance()->installNativeEventFilter(this);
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
        if (m_files)
            return *m_files;
        if (m_asking == XCB_ATOM_NONE)
            ask(m_uriList);
        return {};
    }

    QStringList offeredTypes() override {
        if (!m_available)
            return {};
        drain();
        if (m_types)
            return *m_types;
        // One question at a time: a refusal does not say which question it answers.
        if (m_files && m_files->isEmpty() && m_asking == XCB_ATOM_NONE)
            ask(m_targets);
        return {};
    }

    bool receivePromisedFile(const QMimeData& data, const QString& folder, QObject* context,
                             std::function<void(const QString& file)> delivered) override {
        if (!m_available || !m_drop)
            return false;
        const Drop drop = *m_drop;
        m_drop.reset();
        xcb_connection_t* c = m_x.connection;
        const QByteArray suggested =
            readProperty(drop.source, m_directSave, 8, kMaxNameBytes).value_or(QByteArray());
        const QString path = QDir(folder).filePath(promisedFileName(QString::fromUtf8(suggested)));
        // The protocol names the host, so that a program on another machine can tell it cannot write there.
        QUrl url = QUrl::fromLocalFile(path);
        url.setHost(QSysInfo::machineHostName());
        const QByteArray uri = url.toEncoded();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, drop.source, m_directSave, m_textPlain, 8,
                            uint32_t(uri.size()), uri.constData());
        // A window per delivery tells the answers of drops that follow each other quickly apart.
        const xcb_window_t requestor = makeWindow();
        xcb_convert_selection(c, requestor, m_selection, m_directSave, m_property, drop.time);
        // The bytes are asked for at once: the owner forgets the drag once it is told the drop is
        // over, which the toolkit does as soon as the drop is handed over.
        const bool bytesAsked = data.hasFormat(QStringLiteral("application/octet-stream"));
        if (bytesAsked)
            xcb_convert_selection(c, requestor, m_selection, m_octetStream, m_bytesProperty, drop.time);
        // The owner must see the questions before the toolkit tells it that the drop is over.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        m_deliveries.insert(requestor, Delivery{path, context, std::move(delivered), bytesAsked, {}, {}, false});
        QTimer::singleShot(kDeliveryTimeoutMs, this, [this, requestor] { giveUp(requestor); });
        // The round trip may have read events that no longer wake the notifier.
        QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
        return true;
    }

    // The toolkit's own connection receives the drop: its source window and time are kept for
    // the drop target, which the toolkit calls right after this event.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type != m_xdndDrop || client->format != 32)
            return false;
        m_drop = Drop{client->data.data32[0], client->data.data32[2]};
        QMetaObject::invokeMethod(this, [this] { m_drop.reset(); }, Qt::QueuedConnection);
        return false;
    }

private:
    struct Drop {
        xcb_window_t source;
        xcb_timestamp_t time;
    };

    struct Delivery {
        QString path;
        QPointer<QObject> context;
        std::function<void(const QString&)> delivered;
        // The file's bytes were asked for too, for a program that cannot write where asked.
        bool bytesAsked = false;
        // The program's answer to the request to write the file, and whether it gave the bytes.
        std::optional<QByteArray> answer;
        std::optional<bool> bytesGiven;
        // The outcome has been handed on.
        bool done = false;
    };

    xcb_window_t makeWindow() {
        const xcb_window_t window = xcb_generate_id(m_x.connection);
        xcb_create_window(m_x.connection, XCB_COPY_FROM_PARENT, window, m_x.root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }

    void ask(xcb_atom_t target) {
        xcb_connection_t* c = m_x.connection;
        xcb_delete_property(c, m_window, m_property);
        // Asked for at the time the drag began: a drag source answers only for its own drag.
        xcb_convert_selection(c, m_window, m_selection, target, m_property, m_ownedSince);
        xcb_flush(c);
        m_asking = target;
    }

    void drain() {
        if (!m_available)
            return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x.connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                if (notify->selection == m_selection)
                    answered(notify->requestor, notify->target, notify->property != XCB_ATOM_NONE);
            } else if (type == m_fixesEvent) {
                const auto* owned = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
                count(owned->owner, owned->selection_timestamp);
            }
            std::free(event);
        }
    }

    void answered(xcb_window_t requestor, xcb_atom_t target, bool given) {
        const auto delivery = m_deliveries.find(requestor);
        if (delivery != m_deliveries.end()) {
            if (target == m_octetStream) {
                delivery->bytesGiven = given;
            } else {
                const std::optional<QByteArray> answer =
                    given ? readProperty(requestor, m_property, 8, 1) : std::nullopt;
                delivery->answer = answer.value_or(QByteArray());
            }
            settle(requestor);
            return;
        }
        if (requestor != m_window || m_asking == XCB_ATOM_NONE)
            return;
        if (m_asking == m_uriList)
            m_files = given ? readUriList() : QStringList();
        else
            // Qt's drag sources answer no TARGETS question; the drag protocol has every source
            // with more than three types list them on its window.
            m_types = typeNames(given ? readAtoms(m_window, m_property) : readAtoms(m_owner, m_typeList));
        m_asking = XCB_ATOM_NONE;
    }

    // The program's answer: "S" when it has written the file, "F" when it cannot write there, and
    // then the bytes it gave are the file, "E" when it met an error of its own and told the user.
    // Its window goes once every question is answered, so that no answer is written to a window
    // that is gone.
    void settle(xcb_window_t requestor) {
        Delivery& delivery = m_deliveries[requestor];
        const bool bytesAwaited = delivery.bytesAsked && !delivery.bytesGiven;
        if (delivery.answer && !delivery.done && !(*delivery.answer == "F" && bytesAwaited)) {
            const bool fromBytes = *delivery.answer == "F" && delivery.bytesGiven.value_or(false);
            deliver(delivery, *delivery.answer == "S" || (fromBytes && writeBytes(requestor, delivery.path)));
        }
        if (delivery.done && !bytesAwaited)
            forget(requestor);
    }

    // Writes the bytes the program gave as a new file in place of whatever it left at `path`.
    bool writeBytes(xcb_window_t requestor, const QString& path) const {
        const std::optional<QByteArray> bytes = readProperty(requestor, m_bytesProperty, 8, kMaxFallbackBytes);
        if (!bytes)
            return false;
        // The folder is the drop's own: only the program wrote there, at our request.
        if (QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
            QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        if (file.write(*bytes) == bytes->size() && file.flush())
            return true;
        file.remove();
        return false;
    }

    // A program that never answers: what it may still write is not taken.
    void giveUp(xcb_window_t requestor) {
        const auto found = m_deliveries.find(requestor);
        if (found == m_deliveries.end())
            return;
        if (!found->done)
            deliver(*found, false);
        forget(requestor);
    }

    void forget(xcb_window_t requestor) {
        m_deliveries.remove(requestor);
        xcb_destroy_window(m_x.connection, requestor);
        xcb_flush(m_x.connection);
    }

    void deliver(Delivery& delivery, bool written) {
        delivery.done = true;
        // What the program wrote, as long as it is a file or a folder of its own (no link).
        const QFileInfo info(delivery.path);
        const bool usable = written && !info.isSymLink() && (info.isFile() || info.isDir());
        const QString file = usable ? delivery.path : QString();
        if (delivery.context)
            QMetaObject::invokeMethod(
                delivery.context, [delivered = delivery.delivered, file] { delivered(file); }, Qt::QueuedConnection);
    }

    void count(xcb_window_t owner, xcb_timestamp_t ownedSince) {
        ++m_changeCount;
        m_owner = owner;
        m_ownedSince = ownedSince;
        // A new drag: what it offers is asked anew.
        m_asking = XCB_ATOM_NONE;
        m_files.reset();
        m_types.reset();
        emit dragOffered();
    }

    // A property of `format` bits, whole, or nothing when it is longer, missing or sent in pieces (INCR).
    std::optional<QByteArray> readProperty(xcb_window_t window, xcb_atom_t property, uint8_t format,
                                           uint32_t maxBytes) const {
        xcb_connection_t* c = m_x.connection;
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, maxBytes / 4 + 1),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != format || reply->bytes_after > 0 || reply->type == m_incr)
            return {};
        // The length is in bytes, whatever the format.
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    QStringList readUriList() const {
        QStringList files;
        for (const QByteArray& line :
             readProperty(m_window, m_property, 8, kMaxUriListBytes).value_or(QByteArray()).split('\n')) {
            const QByteArray uri = line.trimmed();
            if (uri.isEmpty() || uri.startsWith('#'))
                continue;
            const QUrl url = QUrl::fromEncoded(uri, QUrl::StrictMode);
            if (url.isLocalFile() && url.host().isEmpty())
                files << url.toLocalFile();
        }
        return files;
    }

    QList<xcb_atom_t> readAtoms(xcb_window_t window, xcb_atom_t property) const {
        const QByteArray bytes = readProperty(window, property, 32, kMaxNameBytes).value_or(QByteArray());
        QList<xcb_atom_t> atoms(bytes.size() / sizeof(xcb_atom_t));
        std::memcpy(atoms.data(), bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
        return atoms;
    }

    // The names of the atoms, asked for all at once.
    QStringList typeNames(const QList<xcb_atom_t>& atoms) const {
        xcb_connection_t* c = m_x.connection;
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (const xcb_atom_t atom : atoms)
            cookies.append(xcb_get_atom_name(c, atom));
        QStringList names;
        for (const xcb_get_atom_name_cookie_t cookie : cookies) {
            XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, cookie, nullptr), &std::free);
            if (reply)
                names.append(QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                 xcb_get_atom_name_name_length(reply.get())));
        }
        return names;
    }

    XcbConnection m_x;
    bool m_available = false;
    uint8_t m_fixesEvent = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_typeList = XCB_ATOM_NONE;
    xcb_atom_t m_directSave = XCB_ATOM_NONE;
    xcb_atom_t m_textPlain = XCB_ATOM_NONE;
    xcb_atom_t m_octetStream = XCB_ATOM_NONE;
    xcb_atom_t m_xdndDrop = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_bytesProperty = XCB_ATOM_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QSocketNotifier* m_notifier = nullptr;
    quint64 m_changeCount = 0;
    // The drag source's window, which owns the drag selection.
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    xcb_timestamp_t m_ownedSince = XCB_CURRENT_TIME;
    // The question put to the drag's owner and not yet answered (none: XCB_ATOM_NONE).
    xcb_atom_t m_asking = XCB_ATOM_NONE;
    std::optional<QStringList> m_files;
    std::optional<QStringList> m_types;
    // The drop the toolkit is handing over right now.
    std::optional<Drop> m_drop;
    QHash<xcb_window_t, Delivery> m_deliveries;
};

} // namespace

DragOffers& DragOffers::system() {
    static X11DragOffers* offers = new X11DragOffers;
    return *offers;
}

} // namespace kelvane
