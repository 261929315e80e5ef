#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace kelvane {

namespace detail {
// Qt hands work between threads under locks that ThreadSanitizer does not see in a Qt built without
// it: each hand-over is told to it on an address of its own, so that it orders that hand-over and
// nothing else, and is nothing in other builds.
#if defined(__SANITIZE_THREAD__)
inline void handOverRelease(void* address) { __tsan_release(address); }
inline void handOverAcquire(void* address) { __tsan_acquire(address); }
// One hand-over: released when made, acquired by taken(), and when it goes (a queued call that
// is dropped unrun, its receiver gone, is still let go of after it was made).
class HandOver {
public:
    HandOver() : m_cell(std::make_unique<char>()) { handOverRelease(m_cell.get()); }
    HandOver(HandOver&&) = default;
    HandOver& operator=(HandOver&&) = default;
    ~HandOver() {
        if (m_cell)
            handOverAcquire(m_cell.get());
    }
    void taken() const { handOverAcquire(m_cell.get()); }

private:
    std::unique_ptr<char> m_cell;
};
// The copy Qt makes of a queued call is written after the release and read after the acquire.
inline void handOverCopyBegin() { __tsan_ignore_thread_begin(); }
inline void handOverCopyEnd() { __tsan_ignore_thread_end(); }
#else
inline void handOverRelease(void*) {}
inline void handOverAcquire(void*) {}
struct HandOver {
    void taken() const {}
};
inline void handOverCopyBegin() {}
inline void handOverCopyEnd() {}
#endif

// A queued call with its hand-over, made after the call is in place and let go of before it.
template <class Call>
struct HandedCall {
    Call call;
    HandOver handOver;
    void operator()() {
        handOver.taken(); // before anything of the call is read
        call();
    }
};
} // namespace detail

// Calls `call` later from the event loop of `receiver`'s thread (a queued call); what the calling
// thread did before is known to ThreadSanitizer to come before the call.
template <class Call>
void postTo(QObject* receiver, Call&& call) {
    detail::HandedCall<std::decay_t<Call>> handed{std::forward<Call>(call), {}};
    detail::handOverCopyBegin();
    QMetaObject::invokeMethod(receiver, std::move(handed), Qt::QueuedConnection);
    detail::handOverCopyEnd();
}

// Runs `task` on `pool`; what the caller made for the task is known to ThreadSanitizer to come
// before the task runs.
void startOnPool(QThreadPool& pool, std::function<void()> task);

// Runs `task` on `pool` and hands its result to `promise`, which was started.
template <class Result, class Task>
void fulfilOnPool(QThreadPool& pool, std::shared_ptr<QPromise<Result>> promise, Task task) {
    startOnPool(pool, [promise = std::move(promise), task = std::move(task)]() mutable {
        if constexpr (std::is_void_v<Result>)
            task();
        else
            promise->addResult(task());
        promise->finish();
        // The result is freed by whoever lets go of it last; the UI thread, which reads it, lets go
        // of it after this hand-over, so it never sees the result freed before it read it.
        if (QCoreApplication* app = QCoreApplication::instance())
            postTo(app, [promise = std::move(promise)] {});
    });
}

// Runs `task` on `pool` like QtConcurrent::run, handed over as startOnPool hands it over.
template <class Task> QFuture<std::invoke_result_t<Task&>> runOnPool(QThreadPool& pool, Task task) {
    using Result = std::invoke_result_t<Task&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    fulfilOnPool(pool, std::move(promise), std::move(task));
    return future;
}

// Waits until `pool` has run every task; what the tasks did is known to ThreadSanitizer to come
// before what follows. On the thread that ends the program, at most until the quit's deadline
// (ExitDeadline), past which the program ends at once.
void waitForPool(QThreadPool& pool);

// Pools that live as long as the process (in function statics or in shared services that are
// never deleted). Each is cleared and waited for when the application object goes, before the
// statics are torn down: a task still running then would meet a lock or a service already gone.
// Qt's global pool is waited for with them, within the same deadline.
void stopWithApplication(QThreadPool& pool);

} // namespace kelvane
