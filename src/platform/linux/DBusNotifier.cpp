/*
 * Sends desktop notifications over the session bus without waiting for the server. Both public
 * methods build a message and pass it to one shared call, which reports through the completion: an
 * empty string for success, otherwise the error text. Without a bus the completion runs before the
 * method returns; otherwise it runs later, from the event loop.
 */
#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace kelvane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Servers may render the body as markup: a file name must stay text.
QString escapeMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Each source character is replaced once, so the ampersands written here are not escaped
    // again: "a<b & c" becomes "a&lt;b &amp; c".
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

class DBusNotifier final : public Notifier {
public:
    // A harmless query stands in for a permission request: any answer shows that a notification
    // server is there.
    void requestAuthorization(Completion done) override {
        call(QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities")),
             std::move(done));
    }

    void post(const QString& title, const QString& body, Completion done) override {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
        // Notify fixes the order and types of its arguments, hence the integer casts. The 0
        // replaces no earlier notification, the empty strings and list mean no icon and no
        // actions, and -1 leaves the display time to the server.
        message << QStringLiteral("Kelvane") << quint32(0) << QString() << title << escapeMarkup(body)
                << QStringList() << hints << qint32(-1);
        call(message, std::move(done));
    }

private:
    static void call(const QDBusMessage& message, Completion done) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            if (done)
                done(QStringLiteral("The session bus is not available."));
            return;
        }
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [done = std::move(done)](QDBusPendingCallWatcher* w) {
                             // The empty type list accepts whatever a successful reply carries, so
                             // both methods can share this handler.
                             const QDBusPendingReply<> reply = *w;
                             if (done)
                                 done(reply.isError() ? reply.error().message() : QString());
                             // The watcher has no parent and must free itself; deleteLater waits
                             // until its signal has been delivered.
                             w->deleteLater();
                         });
    }
};

} // namespace

Notifier& Notifier::system() {
    static DBusNotifier notifier;
    return notifier;
}

} // namespace kelvane
