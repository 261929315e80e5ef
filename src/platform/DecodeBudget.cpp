#include "platform/DecodeBudget.h"

#include <algorithm>
#include <utility>

namespace kelvane {

DecodeBudget::Grant& DecodeBudget::Grant::operator=(Grant&& other) noexcept {
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = other.m_bytes;
    }
    return *this;
}

void DecodeBudget::Grant::release() {
    if (DecodeBudget* budget = std::exchange(m_budget, nullptr))
        budget->give(m_bytes);
}

DecodeBudget::DecodeBudget(int64_t bytes) : m_capacity(bytes) {}

DecodeBudget& DecodeBudget::shared() {
    static DecodeBudget* budget = new DecodeBudget; // decodes may still run while statics go
    return *budget;
}

DecodeBudget::Grant DecodeBudget::admit(int64_t bytes) {
    // A picture beyond the budget counts as the whole budget: it runs alone.
    const int64_t charge = std::clamp<int64_t>(bytes, 0, m_capacity);
    std::unique_lock lock(m_mutex);
    const uint64_t ticket = m_nextTicket++;
    m_waiting.emplace(ticket, charge);
    while (!m_closed && !mayEnter(ticket, charge))
        m_changed.wait(lock);
    m_waiting.erase(ticket);
    // Whoever waited behind this one may go now.
    m_changed.notify_all();
    if (m_closed)
        return {};
    m_held += charge;
    if (isSmall(charge))
        m_heldSmall += charge;
    return Grant(this, charge);
}

bool DecodeBudget::mayEnter(uint64_t ticket, int64_t charge) const {
    if (m_held + charge > m_capacity)
        return false;
    const auto& [first, firstCharge] = *m_waiting.begin();
    if (first == ticket)
        return true;
    // The first waiter waits only for big decodes to end, never for a stream of small ones.
    return isSmall(charge) && m_heldSmall + charge + firstCharge <= m_capacity;
}

void DecodeBudget::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

int64_t DecodeBudget::held() const {
    std::lock_guard lock(m_mutex);
    return m_held;
}

void DecodeBudget::give(int64_t charge) {
    std::lock_guard lock(m_mutex);
    m_held -= charge;
    if (isSmall(charge))
        m_heldSmall -= charge;
    m_changed.notify_all();
}

} // namespace kelvane
