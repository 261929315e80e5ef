#pragma once

#include <QObject>
#include <QString>

namespace kelvane {

class AppSettings;
class Notifier;

// Posts the desktop notifications of every subsystem, when the user allows them.
class NotificationHelper : public QObject {
    Q_OBJECT
public:
    NotificationHelper(AppSettings& settings, Notifier& notifier, QObject* parent = nullptr);

    // The process-wide instance; the first access asks the notification service once.
    static NotificationHelper& shared();

    // Checks that the notification service answers; an error is printed, never shown.
    void requestAuthorization();

    // Posts one notification unless notifications are switched off. Safe from any thread: the
    // post itself happens on the main thread. Never fails towards the caller.
    void sendNotification(const QString& title, const QString& body);

private:
    AppSettings& m_settings;
    Notifier& m_notifier;
};

} // namespace kelvane
