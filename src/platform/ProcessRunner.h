#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvane {

struct ProcessResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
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
    // converter never fills memory. The exit status; -1 when it could not start, was killed or
    // ran past the timeout.
    virtual int runDiscardingOutput(const QString& program, const QStringList& arguments, int timeoutMs);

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
    // stopped.
    static void endAll();
};

// Waits until the process `pid` has ended, at most `timeoutMs`; true when it has.
bool waitForProcessExit(qint64 pid, int timeoutMs);

} // namespace kelvane
