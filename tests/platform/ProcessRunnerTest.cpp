/*
 * Runs real programs through ProcessRunner and checks the reported exit status, output, timeouts,
 * crashes and failures to start. A result does not show whether a program's own children are gone
 * too, so shells write process numbers to a file and the tests poll until those processes have
 * ended. Tests that call endAll or endNow do so in a child process made by EXPECT_EXIT, because
 * afterwards the runner is of no more use there; the child reports back through its exit code or a
 * file.
 */
#include "platform/ProcessRunner.h"
#include "platform/ExitDeadline.h"
#include "support/ProcessGroups.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A shell that writes its own process number to `pidFile`, then runs `command`, which may add
// the numbers of the programs it starts with `echo $! >> "$0"`.
QStringList reportingShell(const QString& pidFile, const QString& command) {
    // The argument after the command text becomes $0 in the shell, which passes the path in
    // without quoting it into the command. The first echo uses ">" and so empties the file of an
    // earlier run; commands must append with ">>".
    return {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; ") + command, pidFile};
}

QList<qint64> pidsIn(const QString& pidFile) {
    QList<qint64> pids;
    // The text "12\n34\n" splits into "12", "34" and an empty piece. The empty piece converts to 0
    // and is dropped, as is a line that is not a number.
    for (const QByteArray& line : readFile(pidFile).split('\n')) {
        if (line.toLongLong() > 0)
            pids << line.toLongLong();
    }
    return pids;
}

// True when every one of `pids` has ended within a while.
bool allEnd(const QList<qint64>& pids) {
    // An empty list counts as ended at once, so callers must check separately that the numbers
    // were recorded.
    return QTest::qWaitFor([&] { return std::none_of(pids.begin(), pids.end(), isAlive); }, 20000);
}

// The closing wait keeps the shell running beside its two sleepers. Without it the shell would
// exit at once and no timeout would be reached. A complete run leaves three numbers in the file.
const QString kTwoSleepers = QStringLiteral("sleep 60 & echo $! >> \"$0\"; sleep 60 & echo $! >> \"$0\"; wait");

TEST(ProcessRunner, RunsWithArgumentsNotAShell) {
    // A shell would run $(id) and end the command at the semicolon. Here echo gets four arguments
    // and joins them with single spaces.
    auto result = ProcessRunner::system().run("/bin/echo", {"a b", "$(id)", ";", "c"});
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, "a b $(id) ; c\n");
}

TEST(ProcessRunner, ReportsExitStatusCrashTimeoutAndMissingPrograms) {
    ProcessRunner& runner = ProcessRunner::system();
    auto failed = runner.run("/bin/sh", {"-c", "echo oops >&2; exit 3"});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.standardError, "oops\n");
    EXPECT_FALSE(failed.succeeded());
    EXPECT_FALSE(failed.crashed);

    // The shell sends the signal to itself; "ulimit -c 0" keeps it from leaving a core file.
    for (const char* signal : {"SEGV", "KILL"}) {
        const auto crashed = runner.runDiscardingOutput(
            "/bin/sh", {"-c", QStringLiteral("ulimit -c 0; kill -%1 $$").arg(QLatin1String(signal))}, 60000);
        // KILL counts as a crash too when the runner did not send it. The timeout below also ends
        // its program by force, yet must leave crashed false.
        EXPECT_TRUE(crashed.crashed) << signal;
        EXPECT_EQ(crashed.status(), -1) << signal;
    }

    QElapsedTimer timer;
    timer.start();
    auto slow = runner.run("/bin/sleep", {"30"}, 300);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.crashed);
    EXPECT_FALSE(slow.succeeded());
    // The bound lies far above the 300 ms limit, to allow for a busy machine, and far below the 30
    // seconds the program would take, so it shows that the wait was cut short.
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(runner.run("/nonexistent/tool", {}).started);
}

TEST(ProcessRunner, ATimeoutEndsWhatTheProgramStartedToo) {
    const QString pidFile = makeTempFolder() + QStringLiteral("/pid");
    // The limit of one second must leave the shell time to start both sleepers and record them, or
    // the count of three below fails.
    const auto result = ProcessRunner::system().run(QStringLiteral("/bin/sh"), reportingShell(pidFile, kTwoSleepers), 1000);
    EXPECT_TRUE(result.timedOut);
    // The shell and both programs it waited for.
    ASSERT_EQ(pidsIn(pidFile).size(), 3);
    EXPECT_TRUE(allEnd(pidsIn(pidFile)));
    // The same check for the variant that discards output. It reuses the file, which the shell
    // starts afresh, so three numbers are expected again and not six.
    EXPECT_TRUE(ProcessRunner::system()
                    .runDiscardingOutput(QStringLiteral("/bin/sh"), reportingShell(pidFile, kTwoSleepers), 1000)
                    .timedOut);
    ASSERT_EQ(pidsIn(pidFile).size(), 3);
    EXPECT_TRUE(allEnd(pidsIn(pidFile)));
}

TEST(ProcessRunnerDeathTest, EndingAllStopsRunningProgramsAndRefusesNewOnes) {
    // In this style the child starts the test program anew and runs this test from its beginning
    // up to the EXPECT_EXIT, which is sound with threads. The lines above that statement therefore
    // run in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child of the test: after endAll nothing can run in that process any more.
    const QString pidFile = makeTempFolder() + QStringLiteral("/pid");
    EXPECT_EXIT(
        {
            std::atomic<int> status = 0;
            std::thread run([&] {
                // Left alone, the sleepers would end after 60 seconds and the shell would return
                // 0, well inside the limit of 120 seconds. A status of -1 without a crash
                // therefore shows that endAll stopped the run.
                const ProcessResult result = ProcessRunner::system().runDiscardingOutput(
                    QStringLiteral("/bin/sh"), reportingShell(pidFile, kTwoSleepers), 120000);
                // Stopped, not crashed.
                status = result.crashed ? 1 : result.status();
            });
            (void)QTest::qWaitFor([&] { return pidsIn(pidFile).size() == 3; }, 10000);
            ProcessRunner::endAll();
            run.join();
            const bool refused = !ProcessRunner::system().run(QStringLiteral("/bin/true"), {}).started;
            std::exit(status == -1 && refused && pidsIn(pidFile).size() == 3 && allEnd(pidsIn(pidFile)) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessRunnerDeathTest, EndingAllLetsInPlaceRewritesAndSessionsFinishTheirFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The checks are all made inside the child, so the parent does not need to find this folder.
    const QString folder = makeTempFolder();
    EXPECT_EXIT(
        {
            // A rewrite under way when the program quits, and a session between two pieces.
            const QString written = folder + QStringLiteral("/written");
            std::atomic<bool> rewritten = false;
            std::thread rewrite([&] {
                // The marker file tells the child that the rewrite has begun, and the one-second
                // sleep leaves room for endAll to fall in the middle. The target is written after
                // the sleep, so its existence shows that the program was left to finish, unlike
                // the plain run in the test above.
                rewritten = ProcessRunner::system()
                                .runInPlaceRewrite(QStringLiteral("/bin/sh"),
                                                   {QStringLiteral("-c"), QStringLiteral("touch \"$0.begun\"; sleep 1; echo x > \"$0\""),
                                                    written},
                                                   20000)
                                .succeeded();
            });
            const auto session = ProcessRunner::system().startSession(
                QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo '{ready1}'; sleep 1; echo '{ready2}'")});
            const bool first = session && session->readUntil("{ready1}", 10000) == QByteArray("{ready1}");
            (void)QTest::qWaitFor([&] { return QFileInfo::exists(written + ".begun"); }, 10000);
            ProcessRunner::endAll();
            session->wake();
            const bool second = session->readUntil("{ready2}", 10000).has_value();
            const bool ended = session->finish(10000).succeeded();
            rewrite.join();
            std::exit(first && second && ended && rewritten && QFileInfo::exists(written) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessRunnerDeathTest, AProgramEndingAtOnceInterruptsARewriteInPlaceInsteadOfKillingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A rewriter that, interrupted, cleans up as exiftool does, and says so.
    const QString folder = folderSharedWithChild(QStringLiteral("rewrite"));
    // The child writes this file and the parent reads it after the child has exited. Since the
    // child computes the path anew, the folder must come out the same in both processes.
    const QString interrupted = folder + QStringLiteral("/interrupted");
    EXPECT_EXIT(
        {
            std::thread([&] {
                // The sleep runs in the background because a shell handles a trapped signal at
                // once during wait, but only after a foreground program has ended. The marker is
                // made after the trap is set and the sleep started, so an interrupt sent once it
                // exists finds both in place. The thread is detached because the process ends
                // while this call is still blocked.
                ProcessRunner::system().runInPlaceRewrite(
                    QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("trap 'kill $!; echo cleaned > \"$0\"; exit 1' INT; sleep 60 & touch \"$0.begun\"; wait"),
                     interrupted},
                    60000);
            }).detach();
            (void)QTest::qWaitFor([&] { return QFileInfo::exists(interrupted + ".begun"); }, 10000);
            ExitDeadline::endNow();
        },
        ::testing::ExitedWithCode(0), "");
    // The interrupted shell can outlive the process that started it, so the parent polls for the
    // result instead of reading it once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(interrupted) == "cleaned\n"; }, 10000));
}

TEST(ProcessRunner, AHungLibreOfficeStoppedAtItsTimeoutLeavesNoProcess) {
    const QString soffice = ProcessRunner::findInProgramFolders(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString folder = makeTempFolder();
    // The launcher writes its number here and then becomes soffice through exec, which keeps the
    // number. The file thus names the root of the process tree walked below.
    const QString pidFile = folder + QStringLiteral("/pid");
    // A profile of its own keeps this run apart from a LibreOffice the user has open, which could
    // otherwise take over the conversion and leave nothing here to stop.
    const QStringList args{QStringLiteral("-env:UserInstallation=") +
                               QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                           QStringLiteral("pdf"), QStringLiteral("--outdir"), folder + QStringLiteral("/out"),
                           writeFile(folder + QStringLiteral("/words.txt"), "Some words\n")};
    // The launcher is a script whose helper starts the office itself as a child of its own.
    const QString launcher = writeFile(folder + QStringLiteral("/launch"),
                                       "#!/bin/sh\necho $$ > \"" + QFile::encodeName(pidFile) + "\"\nexec \"" +
                                           QFile::encodeName(soffice) + "\" \"$@\"\n");
    QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    std::atomic<int> status = 0;
    std::thread run([&] { status = ProcessRunner::system().runDiscardingOutput(launcher, args, 10000).status(); });
    // Every process of the run as it shows up; the office itself is stopped as if it hung, so it
    // cannot notice that its launcher went.
    QSet<qint64> seen;
    qint64 office = 0;
    (void)QTest::qWaitFor(
        [&] {
            // Walks the tree breadth first: children are appended to the list while it is being
            // read, so grandchildren are reached in the same pass. The loop goes by index because
            // appending can invalidate iterators.
            QList<qint64> pids = pidsIn(pidFile);
            for (qsizetype i = 0; i < pids.size(); ++i) {
                seen.insert(pids[i]);
                // A stopped process cannot act on a polite request to end, but SIGKILL still ends
                // it. The run must therefore end the office without its help.
                if (!office && readFile(QStringLiteral("/proc/%1/comm").arg(pids[i])).trimmed() == "soffice.bin") {
                    office = pids[i];
                    ::kill(pid_t(office), SIGSTOP);
                }
                pids << childrenOf(pids[i]);
            }
            // Polling stops after the pass that found the office, which also took in the children
            // it had by then.
            return office != 0;
        },
        10000);
    run.join();
    // Still 0 means that the office was never seen in the ten seconds, so the checks below would
    // say nothing about a hung one.
    EXPECT_NE(office, 0);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(allEnd(seen.values()));
    // Cleans up after a failure, so that a stopped office is not left behind on the machine.
    for (const qint64 pid : seen) {
        if (isAlive(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
}

TEST(ProcessRunner, StandardInputIsClosed) {
    // cat with a closed standard input ends at once instead of waiting for input.
    auto result = ProcessRunner::system().run("/bin/cat", {}, 5000);
    // A cat waiting for input would run into the 5-second limit, and a run that timed out does not
    // count as succeeded.
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.standardOutput.isEmpty());
}

TEST(ProcessRunner, FindsExecutables) {
    // Candidates are tried in order and the missing one is passed over. A candidate may also be a
    // bare name, and finding none gives an empty string.
    EXPECT_EQ(ProcessRunner::findExecutable({"/no/such/tool", "/bin/sh"}), QStringLiteral("/bin/sh"));
    EXPECT_FALSE(ProcessRunner::findExecutable({"sh"}).isEmpty());
    EXPECT_TRUE(ProcessRunner::findExecutable({"no-such-tool-kelvane"}).isEmpty());
}

TEST(ProcessRunner, ProgramsWhoseOutputNobodyReads) {
    ProcessRunner& runner = ProcessRunner::system();
    // Arguments arrive one by one, unchanged: no shell splits or expands them.
    EXPECT_EQ(runner
                  .runDiscardingOutput("/bin/sh",
                                       {"-c", "test \"$1\" = 'a b\"c $HOME' && exit 0 || exit 9", "sh", "a b\"c $HOME"},
                                       5000)
                  .status(),
              0);
    const ProcessResult loud = runner.runDiscardingOutput("/bin/sh", {"-c", "echo loud; echo louder >&2; exit 1"}, 5000);
    EXPECT_EQ(loud.status(), 1);
    // The program wrote to both streams, so both being empty shows that the output was dropped and
    // not just absent.
    EXPECT_TRUE(loud.standardOutput.isEmpty() && loud.standardError.isEmpty());
    EXPECT_FALSE(runner.runDiscardingOutput("/nonexistent/tool", {}, 5000).started);
    QElapsedTimer timer;
    timer.start();
    const ProcessResult slow = runner.runDiscardingOutput("/bin/sleep", {"30"}, 300);
    EXPECT_TRUE(slow.timedOut);
    // A timeout and a crash both give the status -1; timedOut and crashed tell them apart.
    EXPECT_EQ(slow.status(), -1);
    EXPECT_LT(timer.elapsed(), 10000);
    // A program reading its input sees the end at once.
    EXPECT_EQ(runner.runDiscardingOutput("/bin/cat", {}, 5000).status(), 0);
}

TEST(ProcessRunner, OptionalProgramsComeFromFixedFoldersOnly) {
    EXPECT_EQ(ProcessRunner::programFolders(),
              (QStringList{"/opt/homebrew/bin", "/usr/local/bin", "/opt/local/bin", "/usr/bin", "/bin"}));
    // The folders are searched in the order listed above, so /usr/bin wins where /bin has a sh as
    // well.
    EXPECT_EQ(ProcessRunner::findInProgramFolders("sh"), QStringLiteral("/usr/bin/sh"));
    EXPECT_TRUE(ProcessRunner::findInProgramFolders("no-such-tool-kelvane").isEmpty());
    // Joined to /usr/bin this would give /usr/bin/../bin/sh, which exists, so a name containing a
    // path has to be refused before the lookup.
    EXPECT_TRUE(ProcessRunner::findInProgramFolders("../bin/sh").isEmpty());
    // PATH is never consulted.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nowhere");
    EXPECT_EQ(ProcessRunner::findInProgramFolders("sh"), QStringLiteral("/usr/bin/sh"));
    // PATH belongs to the whole test process, so it is put back for the tests that follow.
    qputenv("PATH", path);
}

} // namespace
