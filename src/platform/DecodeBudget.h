#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace kelvane {

// Decodes that hold a whole picture are let in while what they hold together stays within a
// number of bytes, in the order they asked, except that a small one goes ahead of those waiting
// when it leaves the first of them its room: big pictures decode one after another while small ones
// go on beside them, and a picture larger than the whole budget decodes alone. A decode asks once,
// for all it will hold, and never asks again while admitted, so nobody waits on a waiter.
class DecodeBudget {
public:
    static constexpr int64_t kBytes = 256LL * 1024 * 1024;

    // Held while a decode runs; gives its bytes back when it goes.
    class Grant {
    public:
        Grant() = default;
        Grant(Grant&& other) noexcept : m_budget(other.m_budget), m_bytes(other.m_bytes) {
            other.m_budget = nullptr;
        }
        Grant& operator=(Grant&& other) noexcept;
        ~Grant() { release(); }
        explicit operator bool() const { return m_budget != nullptr; }

    private:
        friend class DecodeBudget;
        Grant(DecodeBudget* budget, int64_t bytes) : m_budget(budget), m_bytes(bytes) {}
        void release();

        DecodeBudget* m_budget = nullptr;
        int64_t m_bytes = 0;
    };

    explicit DecodeBudget(int64_t bytes = kBytes);

    // The one budget of the process's decodes.
    static DecodeBudget& shared();

    // Waits until `bytes` fit beside what is held and every earlier request was let in (a request
    // beyond the budget waits until nothing is held); a small request (a sixteenth of the budget
    // at most) waits only until it fits beside what is held and leaves the first waiting request
    // room beside the small ones. An empty grant once the budget is closed.
    Grant admit(int64_t bytes);

    // The program is ending: every request, waiting or to come, is refused at once.
    void close();

    int64_t held() const;

private:
    bool isSmall(int64_t charge) const { return charge <= m_capacity / 16; }
    bool mayEnter(uint64_t ticket, int64_t charge) const;
    void give(int64_t charge);

    const int64_t m_capacity;
    // Standard locks: a QWaitCondition lets go of its QMutex inside Qt, where ThreadSanitizer does
    // not see it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_held = 0;
    int64_t m_heldSmall = 0;
    uint64_t m_nextTicket = 0;
    std::map<uint64_t, int64_t> m_waiting; // ticket to charge, in the order they asked
    bool m_closed = false;
};

} // namespace kelvane
