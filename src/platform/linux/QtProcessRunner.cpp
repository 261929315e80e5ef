#include "platform/ProcessRunner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace kelvane {

namespace {

// Never a shell, and no input: a child that reads stdin sees end of file instead of waiting.
void prepare(QProcess& process, const QString& program, const QStringList& arguments,
             const QString& workingDirectory) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
}

class QtProcessRunner final : public ProcessRunner {
public:
    ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs,
                      const QString& workingDirectory) override {
        ProcessResult result;
        QProcess process;
        prepare(process, program, arguments, workingDirectory);
        process.start();
        if (!process.waitForStarted(timeoutMs))
            return result;
        result.started = true;
        if (!process.waitForFinished(timeoutMs)) {
            result.timedOut = true;
            process.kill();
            process.waitForFinished(2000);
        }
        result.standardOutput = process.readAllStandardOutput();
        result.standardError = process.readAllStandardError();
        if (!result.timedOut)
            result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return result;
    }

    int runDiscardingOutput(const QString& program, const QStringList& arguments, int timeoutMs) override {
        QProcess process;
        prepare(process, program, arguments, {});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(timeoutMs))
            return -1;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(2000);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override {
        QProcess process;
        prepare(process, program, arguments, workingDirectory);
        return process.startDetached();
    }
};

} // namespace

QString ProcessRunner::findExecutable(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        if (candidate.startsWith(QLatin1Char('/'))) {
            const QFileInfo info(candidate);
            if (info.isFile() && info.isExecutable())
                return candidate;
            continue;
        }
        const QString found = QStandardPaths::findExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool waitForProcessExit(qint64 pid, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return true;
        if (elapsed.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
}

int ProcessRunner::runDiscardingOutput(const QString& program, const QStringList& arguments, int timeoutMs) {
    const ProcessResult result = run(program, arguments, timeoutMs);
    return result.started && !result.timedOut ? result.exitCode : -1;
}

const QStringList& ProcessRunner::programFolders() {
    static const QStringList folders{QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                                     QStringLiteral("/opt/local/bin"), QStringLiteral("/usr/bin"),
                                     QStringLiteral("/bin")};
    return folders;
}

QString ProcessRunner::findInProgramFolders(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    for (const QString& folder : programFolders()) {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        if (info.isFile() && info.isExecutable())
            return info.filePath();
    }
    return {};
}

ProcessRunner& ProcessRunner::system() {
    static QtProcessRunner runner;
    return runner;
}

} // namespace kelvane
