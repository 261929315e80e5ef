#include "core/common/JobRunner.h"

#include "core/common/ConsoleLine.h"
#include "core/common/ProcessPools.h"
#include "platform/ExitDeadline.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace kelvane {

void JobControl::progress(qint64 done, qint64 total) {
    {
        QMutexLocker lock(&m_lock);
        m_done = done;
        m_total = total;
        if (m_reportPending)
            return;
        m_reportPending = true;
    }
    // One report in the UI's queue at a time: a fast job cannot flood it.
    JobRunner* runner = m_runner;
    postTo(runner, [runner, self = shared_from_this()] { runner->deliverProgress(self); });
}

JobRunner::JobRunner(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
}

JobRunner::~JobRunner() {
    shutdown();
}

JobRunner& JobRunner::shared() {
    static JobRunner* runner = [] {
        auto* made = new JobRunner;
        if (QCoreApplication* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, made, &JobRunner::cancelAll);
        return made;
    }();
    return *runner;
}

bool JobRunner::isBusy(const QString& kind) const {
    return m_running.contains(kind);
}

void JobRunner::enqueue(const QString& kind, QObject* receiver, std::function<Delivery(JobControl&)> work,
                        Progress progress, Begin begin) {
    if (m_shutDown) {
        printLine(QStringLiteral("Not started after quit: ") + kind);
        return;
    }
    Job job{kind, receiver, std::move(work), std::move(progress), std::move(begin),
            std::shared_ptr<JobControl>(new JobControl(this, kind)), {}};
    // A receiver that goes stops its running job after the current file and drops its queued ones.
    job.receiverGone = connect(receiver, &QObject::destroyed, this, [this, control = job.control](QObject* gone) {
        control->cancel();
        dropJobsOf(gone);
    });
    m_waiting[kind].enqueue(std::move(job));
    startNext(kind);
}

void JobRunner::startNext(const QString& kind) {
    // One of the kind works or hands over its result: the next one waits for it.
    while (!m_running.contains(kind)) {
        auto waiting = m_waiting.find(kind);
        if (waiting == m_waiting.end())
            return;
        Job job = waiting->dequeue();
        if (waiting->isEmpty())
            m_waiting.erase(waiting);
        const auto work = job.work;
        const auto control = job.control;
        const auto begin = job.begin;
        // Running from here on, so that a job `begin` starts queues behind this one.
        m_running.insert(kind, std::move(job));
        if (begin && !begin()) {
            disconnect(m_running.take(kind).receiverGone);
            continue;
        }
        startOnPool(m_pool, [this, kind, work, control] {
            const Delivery delivery = work(*control);
            postTo(this, [this, kind, delivery] { finished(kind, delivery); });
        });
    }
}

void JobRunner::finished(const QString& kind, const Delivery& delivery) {
    const Job job = m_running.value(kind);
    disconnect(job.receiverGone);
    // The result lands before the next job of the kind starts, so that one sees its files. The job
    // counts as running until then: a job of its kind that the delivery starts waits behind it.
    if (job.receiver && !job.control->isCancelled())
        delivery();
    m_running.remove(kind);
    if (m_shutDown)
        return;
    startNext(kind);
    if (m_running.isEmpty())
        emit idle();
}

void JobRunner::deliverProgress(const std::shared_ptr<JobControl>& control) {
    qint64 done = 0;
    qint64 total = 0;
    {
        QMutexLocker lock(&control->m_lock);
        done = control->m_done;
        total = control->m_total;
        control->m_reportPending = false;
    }
    const auto running = m_running.constFind(control->m_kind);
    if (running == m_running.cend() || running->control != control)
        return; // already finished: its result says the rest
    if (running->progress && running->receiver && !control->isCancelled())
        running->progress(done, total);
}

void JobRunner::dropJobsOf(QObject* receiver) {
    for (auto queue = m_waiting.begin(); queue != m_waiting.end();) {
        queue->removeIf([receiver](const Job& job) { return job.receiver.isNull() || job.receiver == receiver; });
        queue = queue->isEmpty() ? m_waiting.erase(queue) : std::next(queue);
    }
}

void JobRunner::cancelAll() {
    m_shutDown = true;
    m_waiting.clear();
    for (const Job& job : std::as_const(m_running)) {
        if (!m_finishAtQuit.contains(job.kind))
            job.control->cancel();
    }
}

void JobRunner::shutdown() {
    cancelAll();
    const bool finishing = std::any_of(m_running.cbegin(), m_running.cend(), [this](const Job& job) {
        return m_finishAtQuit.contains(job.kind) && !job.control->isCancelled();
    });
    // Within the quit's deadline, which began when the program started to end.
    if (finishing)
        m_pool.waitForDone(ExitDeadline::waitMs(kQuitFinishMs));
    // Past the limit a save stops between its steps, before it writes anything.
    for (const Job& job : std::as_const(m_running))
        job.control->cancel();
    waitForPool(m_pool);
}

} // namespace kelvane
