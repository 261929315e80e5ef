// The real program ended by a termination signal while a long job duplicates a large folder:
// the copy stops and leaves nothing, or it was already whole; it never shows under its own name
// half-written. A launch meanwhile waits for the old program to end, then starts.
#include "support/DesktopSession.h"
#include "support/NameEvents.h"
#include "support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane::test;

namespace {

qint64 bytesBelow(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

TEST(JobQuitSession, ATerminationSignalDuringADuplicateLeavesNoHalfCopyAndALaunchMeanwhileFollows) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    const QString bulk = downloads + QStringLiteral("/bulk");
    QByteArray chunk(4 * 1024 * 1024, Qt::Uninitialized);
    quint32 x = 7;
    for (char& byte : chunk) {
        x = x * 1664525u + 1013904223u;
        byte = char(x >> 24);
    }
    for (int i = 0; i < 100; ++i)
        writeFile(bulk + QStringLiteral("/part-%1.bin").arg(i, 3, 10, QLatin1Char('0')), chunk);
    writeFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
              QStringLiteral(R"({"lastExplorerFolderPath": {"string": "%1"}})").arg(downloads).toUtf8());

    auto program = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 20000))
        << program->readAllStandardError().toStdString();
    QTest::qWait(1500);
    NameEvents names(downloads);
    // The explorer focuses its first row, the folder; Ctrl+D duplicates it as a job.
    ASSERT_TRUE(xdotool(session, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral("^Kelvane$"), QStringLiteral("windowfocus"), QStringLiteral("key"),
                                  QStringLiteral("ctrl+d")}));
    const auto writing = names.waitForCreated(20000);
    ASSERT_TRUE(writing.has_value()) << program->readAllStandardError().toStdString();
    EXPECT_NE(*writing, QStringLiteral("bulk copy"));

    program->terminate();
    auto relaunched = session.startKelvane();
    // The old program may have ended at once or be finishing; either way it ends well.
    if (program->state() != QProcess::NotRunning) {
        ASSERT_TRUE(program->waitForFinished(120000));
    }
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    const QStringList left = QDir(downloads).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString copy = downloads + QStringLiteral("/bulk copy");
    if (left.contains(QStringLiteral("bulk copy"))) {
        EXPECT_EQ(left, (QStringList{"bulk", "bulk copy"}));
        EXPECT_EQ(bytesBelow(copy), bytesBelow(bulk));
        EXPECT_EQ(names.howAppeared(QStringLiteral("bulk copy")), std::optional(false));
    } else {
        EXPECT_EQ(left, QStringList{"bulk"});
    }

    EXPECT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 20000))
        << relaunched->readAllStandardError().toStdString();
    relaunched->terminate();
    ASSERT_TRUE(relaunched->waitForFinished(30000));
    EXPECT_EQ(relaunched->exitCode(), 0) << relaunched->readAllStandardError().toStdString();
}
