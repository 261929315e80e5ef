#include "platform/ExitDeadline.h"

#include "platform/InFlightTemporary.h"
#include "platform/PrivateTemp.h"
#include "platform/ProcessRunner.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include <unistd.h>

namespace kelvane {

namespace {

// The removals may meet the mount a stuck task waits on: they get this long, then the program ends
// whether they are done or not.
constexpr int kRemovalsMs = 500;

// Written once, before `endingThread` is set; read only after it was seen set.
QDeadlineTimer deadline;
std::atomic<Qt::HANDLE> endingThread = nullptr;

std::function<void()>& lastSave() {
    static auto* save = new std::function<void()>; // never destroyed: needed until the very end
    return *save;
}

void runWithin(int ms, std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    finished.wait_for(std::chrono::milliseconds(ms));
}

} // namespace

void ExitDeadline::start(int boundMs) {
    if (endingThread.load())
        return;
    deadline = QDeadlineTimer(boundMs);
    endingThread.store(QThread::currentThreadId());
}

int ExitDeadline::waitMs(int limitMs) {
    if (endingThread.load() != QThread::currentThreadId())
        return limitMs;
    const int left = int(std::max<qint64>(0, deadline.remainingTime()));
    return limitMs < 0 ? left : std::min(limitMs, left);
}

void ExitDeadline::setLastSave(std::function<void()> save) {
    lastSave() = std::move(save);
}

void ExitDeadline::endNow() {
    // A last save that itself waits past the deadline lands here again: it is not tried twice.
    static bool ending = false;
    if (!std::exchange(ending, true)) {
        std::fputs("Quit: work still running at the time limit is abandoned\n", stdout);
        if (lastSave())
            lastSave()();
        ProcessRunner::endAll();
        runWithin(kRemovalsMs, [] {
            InFlightTemporary::removeAll();
            removePrivateTempFolder();
        });
    }
    std::fflush(nullptr);
    ::_exit(0);
}

} // namespace kelvane
