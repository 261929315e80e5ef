#include "core/settings/NotificationHelper.h"

#include "core/settings/AppSettings.h"
#include "platform/Notifier.h"

#include <QCoreApplication>

#include <cstdio>

namespace kelvane {

NotificationHelper::NotificationHelper(AppSettings& settings, Notifier& notifier, QObject* parent)
    : QObject(parent), m_settings(settings), m_notifier(notifier) {
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

NotificationHelper& NotificationHelper::shared() {
    static NotificationHelper* helper = [] {
        auto* h = new NotificationHelper(AppSettings::shared(), Notifier::system());
        QMetaObject::invokeMethod(
            h, [h] { h->requestAuthorization(); }, Qt::QueuedConnection);
        return h;
    }();
    return *helper;
}

void NotificationHelper::requestAuthorization() {
    m_notifier.requestAuthorization([](const QString& error) {
        if (!error.isEmpty())
            std::printf("Notification auth error: %s\n", qPrintable(error));
    });
}

void NotificationHelper::sendNotification(const QString& title, const QString& body) {
    if (!m_settings.enableNotifications())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, title, body] {
            m_notifier.post(title, body, [](const QString& error) {
                if (!error.isEmpty())
                    std::printf("Failed to deliver notification: %s\n", qPrintable(error));
            });
        },
        Qt::QueuedConnection);
}

} // namespace kelvane
