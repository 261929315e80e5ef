/*
 * Hands notifications to the platform notifier from the main thread and prints any error it
 * reports. A send reads the user's setting on the calling thread, hops to the helper's thread and
 * waits on a timer there before posting.
 */
#include "core/settings/NotificationHelper.h"

#include "core/common/ConsoleLine.h"
#include "core/common/ProcessPools.h"
#include "core/settings/AppSettings.h"
#include "platform/Notifier.h"

#include <QCoreApplication>
#include <QTimer>

namespace kelvane {

namespace {
constexpr int kDeliveryDelayMs = 100;

Notifier::Completion printErrorWith(const char* prefix) {
    // Only the pointer is captured, so the prefix must outlive the completion; both callers pass
    // string literals.
    return [prefix](const QString& error) {
        if (!error.isEmpty())
            printLine(QLatin1String(prefix) + error);
    };
}
} // namespace

NotificationHelper::NotificationHelper(AppSettings& settings, Notifier& notifier, QObject* parent)
    : QObject(parent), m_settings(settings), m_notifier(notifier) {
    // The first access may come from a worker thread, while the timer in sendNotification() needs
    // this object's thread to run an event loop. Qt refuses to move an object that has a parent.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

NotificationHelper& NotificationHelper::shared() {
    static NotificationHelper* helper = [] {
        auto* h = new NotificationHelper(AppSettings::shared(), Notifier::system());
        // Queued, so the request runs from the event loop and not inside the static's
        // initialisation.
        QMetaObject::invokeMethod(
            h, [h] { h->requestAuthorization(); }, Qt::QueuedConnection);
        return h;
    }();
    return *helper;
}

void NotificationHelper::requestAuthorization() {
    m_notifier.requestAuthorization(printErrorWith("Notification auth error: "));
}

void NotificationHelper::sendNotification(const QString& title, const QString& body) {
    if (!m_settings.enableNotifications())
        return;
    // Posted from the main thread, a tenth of a second later, like a scheduled delivery.
    postTo(this, [this, title, body] {
        QTimer::singleShot(kDeliveryDelayMs, this, [this, title, body] {
            m_notifier.post(title, body, printErrorWith("Failed to deliver notification: "));
        });
    });
}

} // namespace kelvane
