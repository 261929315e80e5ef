#pragma once

#include <functional>

namespace kelvane {

// Ending the program has one deadline, shared by every wait at exit on the thread that ends it:
// the saves the user asked for finish within it, and past it the program does not go back into
// its teardown, where a task stuck on a dead mount would hold it for good, but ends at once.
class ExitDeadline {
public:
    // How long the waits at exit may take together, from the moment the program starts to end.
    static constexpr int kBoundMs = 30000;

    // The calling thread starts ending the program: its waits at exit end `boundMs` from now. A
    // deadline already running stays.
    static void start(int boundMs = kBoundMs);

    // How long a wait may take on the calling thread: `limitMs` (negative: no limit), cut to what
    // is left of the deadline on the thread that ends the program; unchanged anywhere else.
    static int waitMs(int limitMs = -1);

    // What must be written before the process ends past the deadline (the rack's store); runs on
    // the thread that ends the program, which waits for nothing else any more.
    static void setLastSave(std::function<void()> save);

    // Past the deadline: the last save; the child programs end (a program rewriting a file in place
    // is interrupted and leaves the file as it was); the temporaries of the writes still in flight
    // and the private temporary folder go; then the process ends with status 0, without static
    // destructors or post-routines, which would wait for the stuck work again.
    [[noreturn]] static void endNow();
};

} // namespace kelvane
