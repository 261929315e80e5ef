#pragma once

#include "platform/ProcessRunner.h"

#include <QList>
#include <QMutex>

#include <functional>

namespace kelvane::test {

// Records every call and answers with `handler` (or a successful empty result).
class FakeProcessRunner final : public ProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        bool detached = false;
    };

    ProcessResult run(const QString& program, const QStringList& arguments, int,
                      const QString& workingDirectory) override {
        record({program, arguments, workingDirectory, false});
        if (handler)
            return handler(program, arguments);
        ProcessResult ok;
        ok.started = true;
        ok.exitCode = 0;
        return ok;
    }

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override {
        record({program, arguments, workingDirectory, true});
        return detachedStarts;
    }

    QList<Call> calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    std::function<ProcessResult(const QString&, const QStringList&)> handler;
    // What startDetached answers.
    bool detachedStarts = true;

private:
    void record(const Call& call) {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }
    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

} // namespace kelvane::test
