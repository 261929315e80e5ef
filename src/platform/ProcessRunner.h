#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kelvane {

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    // Ended by a signal it was not sent by the runner (at its time limit or at quit): it crashed,
    // or something outside the program killed it.
    bool crashed = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
    // The exit status; -1 when the program did not start, crashed, was killed or ran past its time
    // limit.
    int status() const { return started && !timedOut ? exitCode : -1; }
};

// A program that takes its work piece by piece from an argument file it keeps reading, and
// answers each piece on its standard output, so one program serves a whole batch while its caller
// decides between two pieces whether to go on. Used on the thread that started it.
class ProgramSession {
public:
    // A program still running is ended, with whatever it started.
    virtual ~ProgramSession() = default;

    // Tells the program that more input is ready: a program that polls its argument file
    // (exiftool) looks at once instead of at its next poll.
    virtual void wake() = 0;
    // The output that follows what was read before, up to and including `marker`; none when the
    // program ended or `timeoutMs` passed first.
    virtual std::optional<QByteArray> readUntil(const QByteArray& marker, int timeoutMs) = 0;
    // Waits at most `timeoutMs` for the program to end, ends it past that, and tells how it ended
    // (the output not read yet included).
    virtual ProcessResult finish(int timeoutMs) = 0;
};

// Runs external programs as an executable path plus an argument list, never through a shell,
// with standard input closed and a timeout after which the program is killed together with
// every program it started.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    virtual ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
                              const QString& workingDirectory = {}) = 0;

    // Runs a program whose output nobody reads: both streams go to the null device, so a chatty
    // converter never fills memory. The result carries no output.
    virtual ProcessResult runDiscardingOutput(const QString& program, const QStringList& arguments, int timeoutMs);

    // Runs a program that rewrites a user's file in place (exiftool). Quitting does not end it:
    // it finishes the file within `timeoutMs`, so no file is left half-replaced. A program that
    // ends at once instead (past its quit's time limit, or dying) interrupts it with SIGINT, on
    // which it stops cleanly and leaves the file as it was.
    virtual ProcessResult runInPlaceRewrite(const QString& program, const QStringList& arguments, int timeoutMs);

    // Starts a session with a program that rewrites files in place, one piece of work at a time;
    // quitting lets it finish the piece it is on, and ending at once interrupts it as above. None
    // when it could not start.
    virtual std::unique_ptr<ProgramSession> startSession(const QString& program, const QStringList& arguments) = 0;

    // Starts a program that outlives the call; its result is not read.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory = {}) = 0;

    // The first executable among `candidates` (absolute paths or names looked up in PATH), or
    // an empty text.
    static QString findExecutable(const QStringList& candidates);

    // The fixed folders optional programs (cwebp, ffmpeg, lame) are looked up in, in order; the
    // search path is never consulted.
    static const QStringList& programFolders();
    // The first executable file `name` in programFolders(), or an empty text. Looks again each call.
    static QString findInProgramFolders(const QString& name);

    static ProcessRunner& system();

    // For quitting: kills every program the system runner is waiting for, with whatever each
    // started in turn, and refuses to start any more. Those runs report a program that was
    // stopped. In-place rewrites and sessions are left to finish the file they are on.
    static void endAll();
};

// Waits until the process `pid` has ended, at most `timeoutMs`; true when it has.
bool waitForProcessExit(qint64 pid, int timeoutMs);

} // namespace kelvane
