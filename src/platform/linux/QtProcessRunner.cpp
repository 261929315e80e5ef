#include "platform/ProcessRunner.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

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

// The process groups of the programs running now, each led by the program the runner started.
// A program may start programs of its own (LibreOffice's launcher starts the office itself), so
// a program is ended by ending its whole group.
class RunningGroups {
public:
    // False once the program is ending: nothing new may start then.
    bool add(qint64 group) {
        QMutexLocker lock(&m_mutex);
        if (m_ending)
            return false;
        m_groups.insert(group);
        return true;
    }

    void remove(qint64 group) {
        QMutexLocker lock(&m_mutex);
        m_groups.remove(group);
    }

    bool ending() const {
        QMutexLocker lock(&m_mutex);
        return m_ending;
    }

    void endAll() {
        QMutexLocker lock(&m_mutex);
        m_ending = true;
        for (const qint64 group : std::as_const(m_groups))
            ::kill(-pid_t(group), SIGKILL);
    }

private:
    mutable QMutex m_mutex;
    QSet<qint64> m_groups;
    bool m_ending = false;
};

// Never destroyed: a worker thread may still run a program while the process exits.
RunningGroups& runningGroups() {
    static auto* groups = new RunningGroups;
    return *groups;
}

// A program waited for: it leads a process group of its own, and it is killed when the thread
// that started it goes, should the whole program die without ending it. Only the direct child
// gets that signal; the group kill reaches what it started.
void runInOwnGroup(QProcess& process) {
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the signal was asked for.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

// Starts `process` and waits for it; false when it did not start. The group is killed when the
// program runs past `timeoutMs`, and `timedOut` says so.
bool startAndWait(QProcess& process, int timeoutMs, bool& timedOut) {
    timedOut = false;
    if (runningGroups().ending())
        return false;
    runInOwnGroup(process);
    process.start();
    if (!process.waitForStarted(timeoutMs))
        return false;
    const qint64 group = process.processId();
    if (!runningGroups().add(group)) {
        ::kill(-pid_t(group), SIGKILL);
        process.waitForFinished(-1);
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        timedOut = true;
        // The leader is not reaped yet, so the group still carries its number.
        ::kill(-pid_t(group), SIGKILL);
        process.waitForFinished(-1);
    }
    runningGroups().remove(group);
    return true;
}

class QtProcessRunner final : public ProcessRunner {
public:
    ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs,
                      const QString& workingDirectory) override {
        ProcessResult result;
        QProcess process;
        prepare(process, program, arguments, workingDirectory);
        if (!startAndWait(process, timeoutMs, result.timedOut))
            return result;
        result.started = true;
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
        bool timedOut = false;
        if (!startAndWait(process, timeoutMs, timedOut) || timedOut)
            return -1;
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

void ProcessRunner::endAll() {
    runningGroups().endAll();
}

ProcessRunner& ProcessRunner::system() {
    static QtProcessRunner runner;
    return runner;
}

} // namespace kelvane
