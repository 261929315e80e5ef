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
// with standard input closed and a timeout after which the program is killed.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    virtual ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
                              const QString& workingDirectory = {}) = 0;

    // Starts a program that outlives the call; its result is not read.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory = {}) = 0;

    // The first executable among `candidates` (absolute paths or names looked up in PATH), or
    // an empty text.
    static QString findExecutable(const QStringList& candidates);

    static ProcessRunner& system();
};

// Waits until the process `pid` has ended, at most `timeoutMs`; true when it has.
bool waitForProcessExit(qint64 pid, int timeoutMs);

} // namespace kelvane
