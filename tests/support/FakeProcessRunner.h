/*
 * Stands in for starting programs: run(), startSession() and startDetached() note the call in one
 * shared list and launch nothing. The test sets `handler`, `sessionOutput` and `detachedStarts` to
 * choose the outcomes and reads calls() afterwards. The mutex guards the list alone, so set those
 * fields before other threads use the runner.
 */
#pragma once

#include "platform/ProcessRunner.h"

#include <QList>
#include <QMutex>

#include <functional>

namespace kelvane::test {

// Records every call and answers with `handler` (or a successful empty result).
class FakeProcessRunner final : public ProcessRunner {
public:
    // `detached` is true for startDetached() alone. A session is recorded like a run() with an
    // empty working directory.
    struct Call {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        bool detached = false;
    };

    ProcessResult run(const QString& program, const QStringList& arguments, int,
                      const QString& workingDirectory) override {
        // Recorded before the handler is asked, and the lock is free again by then, so a handler
        // may call calls() without a deadlock and finds its own call there.
        record({program, arguments, workingDirectory, false});
        if (handler)
            return handler(program, arguments);
        ProcessResult ok;
        ok.started = true;
        ok.exitCode = 0;
        return ok;
    }

    // A session answers each piece with `sessionOutput` (or the marker alone) and ends as `handler`
    // says, asked when the session finishes.
    std::unique_ptr<ProgramSession> startSession(const QString& program, const QStringList& arguments) override {
        record({program, arguments, {}, false});
        return std::make_unique<Session>(*this, program, arguments);
    }

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override {
        record({program, arguments, workingDirectory, true});
        return detachedStarts;
    }

    QList<Call> calls() const {
        QMutexLocker lock(&m_mutex);
        // The copy is made under the lock, so the test can go through it while other threads keep
        // recording.
        return m_calls;
    }

    std::function<ProcessResult(const QString&, const QStringList&)> handler;
    std::function<std::optional<QByteArray>(const QByteArray& marker)> sessionOutput;
    // What startDetached answers.
    bool detachedStarts = true;

private:
    // Holds a reference to the runner and reads its callbacks at each call, so a session must not
    // outlive the runner that made it.
    class Session final : public ProgramSession {
    public:
        Session(FakeProcessRunner& runner, QString program, QStringList arguments)
            : m_runner(runner), m_program(std::move(program)), m_arguments(std::move(arguments)) {}
        void wake() override {}
        std::optional<QByteArray> readUntil(const QByteArray& marker, int) override {
            // Without `sessionOutput` the marker comes straight back, as if the program had
            // printed nothing before it.
            return m_runner.sessionOutput ? m_runner.sessionOutput(marker) : std::optional(marker);
        }
        ProcessResult finish(int) override {
            if (m_runner.handler)
                return m_runner.handler(m_program, m_arguments);
            ProcessResult ok;
            ok.started = true;
            ok.exitCode = 0;
            return ok;
        }

    private:
        FakeProcessRunner& m_runner;
        QString m_program;
        QStringList m_arguments;
    };

    void record(const Call& call) {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }
    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

} // namespace kelvane::test
