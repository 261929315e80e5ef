// A manual run of the real program in a private X server, ended by a termination signal.
#include "support/DesktopSession.h"
#include "support/TempHome.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane::test;

TEST(ManualRunSession, ATerminationSignalStopsTheScanAfterItsCurrentFileWithEveryMovedFileInTheHistory) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    writeFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
              R"({"autoSortMedia": {"bool": true}})");
    // Present before the program starts, so only the manual scan files them.
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    constexpr int kFiles = 500;
    for (int i = 0; i < kFiles; ++i)
        writeFile(downloads + QString::asprintf("/2024-01-01_10-%02d-%02d.mp4", i / 60, i % 60), "video");
    const QString filedFolder = session.home() + QStringLiteral("/Videos/Downloaded Videos");
    auto countIn = [](const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); };

    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane Status"), 20000))
        << kelvane->readAllStandardError().toStdString();
    // The explorer opens at launch; the menu is opened after it.
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000));
    QTest::qWait(500);
    const auto status = session.findWindow(QStringLiteral("Kelvane Status"));
    ASSERT_TRUE(status);
    // The status item's menu: its first entry scans the watched folders.
    ASSERT_TRUE(xdotool(session, {QStringLiteral("mousemove"), QString::number(status->center().x()),
                                  QString::number(status->center().y()), QStringLiteral("click"),
                                  QStringLiteral("3")}));
    QTest::qWait(500);
    ASSERT_TRUE(xdotool(session, {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return countIn(filedFolder) >= 20; }, 20000)) << countIn(filedFolder);

    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(20000));
    EXPECT_EQ(kelvane->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelvane->exitCode(), 0);

    const QStringList moved = QDir(filedFolder).entryList(QDir::Files);
    EXPECT_LT(moved.size(), kFiles); // stopped before the end
    EXPECT_EQ(moved.size() + countIn(downloads), kFiles);
    const QByteArray history = readFile(session.home() + QStringLiteral("/.local/share/Pindle/history.json"));
    QStringList unrecorded;
    for (const QString& name : moved)
        if (!history.contains(("Downloaded%20Videos/" + name).toUtf8()))
            unrecorded << name;
    EXPECT_TRUE(unrecorded.isEmpty()) << unrecorded.join(", ").toStdString();
}
