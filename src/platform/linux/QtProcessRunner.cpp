#include "platform/ProcessRunner.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <utility>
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
    // False once the program is ending: nothing new may start then. A group that rewrites a file
    // in place is left to finish at the end.
    bool add(qint64 group, bool finishAtEnd) {
        QMutexLocker lock(&m_mutex);
        if (m_ending)
            return false;
        m_groups.insert(group, finishAtEnd);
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
        for (auto group = m_groups.cbegin(); group != m_groups.cend(); ++group) {
            if (!group.value())
                ::kill(-pid_t(group.key()), SIGKILL);
        }
    }

private:
    mutable QMutex m_mutex;
    QHash<qint64, bool> m_groups;
    bool m_ending = false;
};

// Never destroyed: a worker thread may still run a program while the process exits.
RunningGroups& runningGroups() {
    static auto* groups = new RunningGroups;
    return *groups;
}

// A program waited for: it leads a process group of its own, and it ends when the thread that
// started it goes, should the whole program die without ending it (or end at once past its quit's
// time limit). Only the direct child gets that signal; the group kill reaches what it started. A
// program rewriting a file in place is interrupted rather than killed: exiftool takes SIGINT as a
// request to stop cleanly, removes its temporary file and leaves the file as it was, with the tags
// it would lose if it finished alone (the program puts them back after a rewrite).
void runInOwnGroup(QProcess& process, bool rewritesInPlace) {
    const pid_t parent = ::getpid();
    const int deathSignal = rewritesInPlace ? SIGINT : SIGKILL;
    process.setChildProcessModifier([parent, deathSignal] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        // The parent may have died before the signal was asked for.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

// Starts `process` in a group of its own and counts the group among the running ones; false
// when it did not start (or the program is ending).
bool startGroup(QProcess& process, int timeoutMs, bool finishAtEnd) {
    if (runningGroups().ending())
        return false;
    runInOwnGroup(process, finishAtEnd);
    process.start();
    if (!process.waitForStarted(timeoutMs))
        return false;
    const qint64 group = process.processId();
    if (!runningGroups().add(group, finishAtEnd)) {
        ::kill(-pid_t(group), SIGKILL);
        process.waitForFinished(-1);
        return false;
    }
    return true;
}

// Waits at most `timeoutMs` for the program leading `group` (its process id); past that the group
// is killed. True when it ended by itself.
bool waitForGroup(QProcess& process, qint64 group, int timeoutMs) {
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    if (!ended) {
        // The leader is not reaped yet, so the group still carries its number.
        ::kill(-pid_t(group), SIGKILL);
        process.waitForFinished(-1);
    }
    runningGroups().remove(group);
    return ended;
}

// Starts `process` and waits for it; false when it did not start. The group is killed when the
// program runs past `timeoutMs`, and `timedOut` says so.
bool startAndWait(QProcess& process, int timeoutMs, bool& timedOut, bool finishAtEnd = false) {
    timedOut = false;
    if (!startGroup(process, timeoutMs, finishAtEnd))
        return false;
    timedOut = !waitForGroup(process, process.processId(), timeoutMs);
    return true;
}

ProcessResult resultOf(QProcess& process, bool timedOut, QByteArray output = {}) {
    ProcessResult result;
    result.started = true;
    result.timedOut = timedOut;
    result.standardOutput = output + process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    if (!timedOut) {
        const bool signalled = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = signalled ? -1 : process.exitCode();
        // At quit the runner ends the programs it waits for itself.
        result.crashed = signalled && !runningGroups().ending();
    }
    return result;
}

class QtProgramSession final : public ProgramSession {
public:
    explicit QtProgramSession(std::unique_ptr<QProcess> process)
        : m_process(std::move(process)), m_group(m_process->processId()) {}

    ~QtProgramSession() override {
        if (!m_finished)
            waitForGroup(*m_process, m_group, 0);
    }

    void wake() override {
        // Not once it has ended: its number may belong to another process by then.
        if (m_process->state() != QProcess::NotRunning)
            ::kill(pid_t(m_group), SIGCONT);
    }

    std::optional<QByteArray> readUntil(const QByteArray& marker, int timeoutMs) override {
        QElapsedTimer elapsed;
        elapsed.start();
        for (;;) {
            m_output += m_process->readAllStandardOutput();
            const qsizetype at = m_output.indexOf(marker);
            if (at >= 0) {
                const QByteArray piece = m_output.left(at + marker.size());
                m_output.remove(0, piece.size());
                return piece;
            }
            const qint64 left = timeoutMs - elapsed.elapsed();
            if (m_process->state() == QProcess::NotRunning || left <= 0)
                return std::nullopt;
            m_process->waitForReadyRead(int(left));
        }
    }

    ProcessResult finish(int timeoutMs) override {
        m_finished = true;
        const bool ended = waitForGroup(*m_process, m_group, timeoutMs);
        return resultOf(*m_process, !ended, std::exchange(m_output, {}));
    }

private:
    std::unique_ptr<QProcess> m_process;
    const qint64 m_group;
    QByteArray m_output; // read, not handed out yet
    bool m_finished = false;
};

class QtProcessRunner final : public ProcessRunner {
public:
    ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs,
                      const QString& workingDirectory) override {
        return runWaiting(program, arguments, timeoutMs, workingDirectory, false);
    }

    ProcessResult runInPlaceRewrite(const QString& program, const QStringList& arguments, int timeoutMs) override {
        return runWaiting(program, arguments, timeoutMs, {}, true);
    }

    std::unique_ptr<ProgramSession> startSession(const QString& program, const QStringList& arguments) override {
        auto process = std::make_unique<QProcess>();
        prepare(*process, program, arguments, {});
        if (!startGroup(*process, kSessionStartMs, true))
            return nullptr;
        return std::make_unique<QtProgramSession>(std::move(process));
    }

    ProcessResult runDiscardingOutput(const QString& program, const QStringList& arguments, int timeoutMs) override {
        QProcess process;
        prepare(process, program, arguments, {});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        bool timedOut = false;
        if (!startAndWait(process, timeoutMs, timedOut))
            return {};
        return resultOf(process, timedOut);
    }

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override {
        QProcess process;
        prepare(process, program, arguments, workingDirectory);
        return process.startDetached();
    }

private:
    static constexpr int kSessionStartMs = 30000;

    ProcessResult runWaiting(const QString& program, const QStringList& arguments, int timeoutMs,
                             const QString& workingDirectory, bool finishAtEnd) {
        QProcess process;
        prepare(process, program, arguments, workingDirectory);
        bool timedOut = false;
        if (!startAndWait(process, timeoutMs, timedOut, finishAtEnd))
            return {};
        return resultOf(process, timedOut);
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

ProcessResult ProcessRunner::runInPlaceRewrite(const QString& program, const QStringList& arguments, int timeoutMs) {
    return run(program, arguments, timeoutMs);
}

ProcessResult ProcessRunner::runDiscardingOutput(const QString& program, const QStringList& arguments,
                                                 int timeoutMs) {
    ProcessResult result = run(program, arguments, timeoutMs);
    result.standardOutput.clear();
    result.standardError.clear();
    return result;
}

const QStringList& ProcessRunner::programFolders() {
    // Never destroyed: a job thread may still look a program up while the process exits.
    static const QStringList* folders =
        new QStringList{QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                        QStringLiteral("/opt/local/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    return *folders;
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
