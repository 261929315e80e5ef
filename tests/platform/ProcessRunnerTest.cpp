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

} // namespace
