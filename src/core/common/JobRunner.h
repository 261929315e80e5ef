#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace kelvane {

class JobRunner;

// What a job's work sees on its pool thread: whether to stop, and a way to say how far it is.
class JobControl : public std::enable_shared_from_this<JobControl> {
public:
    // Set at quit, or once the job's receiver is gone. Work checks it between files and inside
    // long ones, stops, and removes whatever it had begun of the current file's output.
    bool isCancelled() const { return m_cancelled.load(); }
    const std::atomic_bool& cancelFlag() const { return m_cancelled; }

    // How far the work is; shown on the UI thread. Reports that come faster than the UI takes
    // them are merged: the latest one wins.
    void progress(qint64 done, qint64 total);

private:
    friend class JobRunner;
    JobControl(JobRunner* runner, const QString& kind) : m_runner(runner), m_kind(kind) {}
    void cancel() { m_cancelled = true; }

    JobRunner* m_runner;
    const QString m_kind;
    std::atomic_bool m_cancelled = false;
    QMutex m_lock; // guards the fields below
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_reportPending = false;
};

// For work that may run as a job or directly: reports `done` of `total` to the job's control, if
// any, and tells whether to go on (false once the job is cancelled).
inline bool jobStep(JobControl* control, qint64 done, qint64 total) {
    if (!control)
        return true;
    control->progress(done, total);
    return !control->isCancelled();
}

// Runs the work whose cost grows with the user's data off the UI thread. Each job has a kind:
// jobs of one kind run one after another in the order they were started, each only once the one
// before has handed over its result, so two of them never work on the same files at once; jobs
// of different kinds run side by side on a private pool. A job's result and its progress reach
// the UI thread through its receiver, and only while that still exists. UI thread only.
class JobRunner : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Called on the UI thread when a job's turn comes, right before its work starts: it shows that
    // the job runs, or returns false for a job that is no longer wanted, which then never runs and
    // delivers nothing.
    using Begin = std::function<bool()>;

    explicit JobRunner(QObject* parent = nullptr);
    // Shuts down: the running jobs finish their current file first.
    ~JobRunner() override;

    // The program's runner. When the application is about to quit it cancels every job; the
    // program then shuts it down once its event loop has ended.
    static JobRunner& shared();

    // Queues `work(JobControl&)` behind the jobs of `kind`; once it returned, `done(result)` (or
    // `done()` for work that returns nothing) runs on the UI thread, unless `receiver` is gone
    // (which also cancels the job). `progress` is called on the UI thread while the job runs, and
    // `begin` when it starts.
    template <typename Work, typename Done>
    void start(const QString& kind, QObject* receiver, Work work, Done done, Progress progress = {},
               Begin begin = {}) {
        using Result = std::invoke_result_t<Work&, JobControl&>;
        enqueue(kind, receiver,
                [work = std::move(work), done = std::move(done)](JobControl& control) mutable -> Delivery {
                    if constexpr (std::is_void_v<Result>) {
                        work(control);
                        return [done]() mutable { done(); };
                    } else {
                        return [done, result = work(control)]() mutable { done(std::move(result)); };
                    }
                },
                std::move(progress), std::move(begin));
    }

    // How long quitting lets a running save the user asked for finish its file.
    static constexpr int kQuitFinishMs = 30000;
    // A running job of `kind` is not stopped between its steps when the program quits: it writes
    // its file within kQuitFinishMs, and is stopped like the others only after that. Its result is
    // not delivered. For saves whose output is written whole at the end.
    void finishAtQuit(const QString& kind) { m_finishAtQuit.insert(kind); }

    // Whether a job of `kind` runs or waits.
    bool isBusy(const QString& kind) const;
    bool isIdle() const { return m_running.isEmpty(); }

    // Cancels every job: queued jobs never start, running ones stop after their current file
    // (those of a kind that finishes at quit go on), and nothing started afterwards runs. Their
    // results are not delivered.
    void cancelAll();
    // Cancels every job and waits for the running ones; those that finish at quit are given
    // kQuitFinishMs first. While the program ends, both waits keep to its quit's deadline, past
    // which it ends at once (ExitDeadline).
    void shutdown();

signals:
    // The last running job handed over its result.
    void idle();

private:
    using Delivery = std::function<void()>;
    struct Job {
        QString kind;
        QPointer<QObject> receiver;
        std::function<Delivery(JobControl&)> work;
        Progress progress;
        Begin begin;
        std::shared_ptr<JobControl> control;
        QMetaObject::Connection receiverGone;
    };
    friend class JobControl;

    void enqueue(const QString& kind, QObject* receiver, std::function<Delivery(JobControl&)> work,
                 Progress progress, Begin begin);
    void startNext(const QString& kind);
    void finished(const QString& kind, const Delivery& delivery);
    void deliverProgress(const std::shared_ptr<JobControl>& control);
    void dropJobsOf(QObject* receiver);

    QThreadPool m_pool;
    QHash<QString, QQueue<Job>> m_waiting;
    QHash<QString, Job> m_running;
    QSet<QString> m_finishAtQuit;
    bool m_shutDown = false;
};

} // namespace kelvane
