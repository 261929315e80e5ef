#include "platform/ProcessRunner.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace kelvane;

namespace {

TEST(ProcessRunner, RunsWithArgumentsNotAShell) {
    auto result = ProcessRunner::system().run("/bin/echo", {"a b", "$(id)", ";", "c"});
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, "a b $(id) ; c\n");
}

TEST(ProcessRunner, ReportsExitStatusTimeoutAndMissingPrograms) {
    ProcessRunner& runner = ProcessRunner::system();
    auto failed = runner.run("/bin/sh", {"-c", "echo oops >&2; exit 3"});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.standardError, "oops\n");
    EXPECT_FALSE(failed.succeeded());

    QElapsedTimer timer;
    timer.start();
    auto slow = runner.run("/bin/sleep", {"30"}, 300);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.succeeded());
    EXPECT_LT(timer.elapsed(), 10000);

    EXPECT_FALSE(runner.run("/nonexistent/tool", {}).started);
}

TEST(ProcessRunner, StandardInputIsClosed) {
    // cat with a closed standard input ends at once instead of waiting for input.
    auto result = ProcessRunner::system().run("/bin/cat", {}, 5000);
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.standardOutput.isEmpty());
}

TEST(ProcessRunner, FindsExecutables) {
    EXPECT_EQ(ProcessRunner::findExecutable({"/no/such/tool", "/bin/sh"}), QStringLiteral("/bin/sh"));
    EXPECT_FALSE(ProcessRunner::findExecutable({"sh"}).isEmpty());
    EXPECT_TRUE(ProcessRunner::findExecutable({"no-such-tool-kelvane"}).isEmpty());
}

TEST(ProcessRunner, ProgramsWhoseOutputNobodyReads) {
    ProcessRunner& runner = ProcessRunner::system();
    // Arguments arrive one by one, unchanged: no shell splits or expands them.
    EXPECT_EQ(runner.runDiscardingOutput("/bin/sh", {"-c", "test \"$1\" = 'a b\"c $HOME' && exit 0 || exit 9", "sh",
                                                     "a b\"c $HOME"},
                                         5000),
              0);
    EXPECT_EQ(runner.runDiscardingOutput("/bin/sh", {"-c", "echo loud; echo louder >&2; exit 1"}, 5000), 1);
    EXPECT_EQ(runner.runDiscardingOutput("/nonexistent/tool", {}, 5000), -1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runner.runDiscardingOutput("/bin/sleep", {"30"}, 300), -1);
    EXPECT_LT(timer.elapsed(), 10000);
    // A program reading its input sees the end at once.
    EXPECT_EQ(runner.runDiscardingOutput("/bin/cat", {}, 5000), 0);
}

TEST(ProcessRunner, OptionalProgramsComeFromFixedFoldersOnly) {
    EXPECT_EQ(ProcessRunner::programFolders(),
              (QStringList{"/opt/homebrew/bin", "/usr/local/bin", "/opt/local/bin", "/usr/bin", "/bin"}));
    EXPECT_EQ(ProcessRunner::findInProgramFolders("sh"), QStringLiteral("/usr/bin/sh"));
    EXPECT_TRUE(ProcessRunner::findInProgramFolders("no-such-tool-kelvane").isEmpty());
    EXPECT_TRUE(ProcessRunner::findInProgramFolders("../bin/sh").isEmpty());
    // PATH is never consulted.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nowhere");
    EXPECT_EQ(ProcessRunner::findInProgramFolders("sh"), QStringLiteral("/usr/bin/sh"));
    qputenv("PATH", path);
}

} // namespace
