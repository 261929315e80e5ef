/*
 * Checks how notifications reach the desktop and how their failures are reported. The first test
 * claims the notification name on the session bus with a recording server, sends through the
 * system notifier and compares what arrived; without a bus it is skipped. The second swaps in a
 * fake notifier set to fail and reads standard output instead. Both build their helper on the
 * fixture's settings, which rest on fakes.
 */
#include "core/settings/NotificationHelper.h"

#include "core/settings/AppSettings.h"
#include "platform/Notifier.h"
#include "support/FakeNotifier.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <thread>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A minimal desktop notification server on its own bus connection, recording what arrives.
class RecordingNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
    };
    QList<Received> received;

public slots:
    Q_SCRIPTABLE QStringList GetCapabilities() {
        return {QStringLiteral("body"), QStringLiteral("body-markup")};
    }
    // The slot's name and parameter types form the D-Bus signature, so changing even an unused
    // argument's type would stop calls from matching.
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& /*icon*/,
                             const QString& summary, const QString& body, const QStringList& /*actions*/,
                             const QVariantMap& /*hints*/, int /*timeout*/) {
        received.append({appName, replacesId, summary, body});
        // The size after appending serves as the id, so ids start at 1; 0 is not a valid
        // notification id.
        return static_cast<uint>(received.size());
    }
};

class NotificationHelperTest : public ::testing::Test {
protected:
    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("notify"))};
    FakeScreenshotLocations screenshots;
    // Declared last because it is built from the three fakes above, which must exist first.
    AppSettings settings{defaults, folders, screenshots};
};

TEST_F(NotificationHelperTest, DeliversTitleAndEscapedBodyOverTheSessionBusOnlyWhenEnabled) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";

    QDBusConnection serverBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-server"));
    RecordingNotificationServer server;
    // The object goes up before the name is claimed, so a client that finds the name also finds
    // the object.
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    NotificationHelper helper(settings, Notifier::system());

    settings.setEnableNotifications(false);
    helper.sendNotification(QStringLiteral("Switched Off"), QStringLiteral("nothing"));

    settings.setEnableNotifications(true);
    const QString title = QStringLiteral("Image Saved 🖼️");
    const QString body = QStringLiteral("Filed <b>Q&A</b> notes.png");
    // Callers include background queues; the same text twice must give two notifications.
    std::thread worker([&] {
        helper.sendNotification(title, body);
        helper.sendNotification(title, body);
    });
    // This blocks the thread that runs the server's slots, so sendNotification has to return
    // without waiting for the reply; the calls are handled once qWaitFor processes events.
    worker.join();

    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received.size() >= 2; }, 5000));
    // Leaves time for a surplus message, such as the switched-off one, to show up before the exact
    // count.
    QTest::qWait(300);
    ASSERT_EQ(server.received.size(), 2);
    for (const auto& r : server.received) {
        EXPECT_EQ(r.appName, QStringLiteral("Kelvane"));
        // Zero asks for a new notification instead of replacing an earlier one.
        EXPECT_EQ(r.replacesId, 0u);
        EXPECT_EQ(r.summary, title);
        EXPECT_EQ(r.body, QStringLiteral("Filed &lt;b&gt;Q&amp;A&lt;/b&gt; notes.png"));
    }

    serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
}

TEST_F(NotificationHelperTest, ErrorsAreOnlyPrintedWithTheirPrefix) {
    FakeNotifier notifier;
    notifier.failWith = QStringLiteral("no notification service");
    NotificationHelper helper(settings, notifier);

    testing::internal::CaptureStdout();
    helper.requestAuthorization();
    helper.sendNotification(QStringLiteral("Copied"), QStringLiteral("path"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.posted.isEmpty(); }, 2000));
    const std::string out = testing::internal::GetCapturedStdout();

    // The whole output is compared, so the authorization error must come first and nothing else
    // may be printed.
    EXPECT_EQ(out, "Notification auth error: no notification service\n"
                   "Failed to deliver notification: no notification service\n");
}

} // namespace

#include "NotificationHelperTest.moc"
