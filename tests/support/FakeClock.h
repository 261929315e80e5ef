#pragma once

#include "platform/Clock.h"

#include <QMutex>
#include <QTimeZone>

namespace kelvane::test {

class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 11, 10), QTime(14, 32, 28), QTimeZone::utc()))
        : m_now(std::move(start)) {}

    QDateTime now() const override {
        QMutexLocker lock(&m_mutex);
        return m_now;
    }
    double monotonicSeconds() const override {
        QMutexLocker lock(&m_mutex);
        return m_elapsed;
    }
    // Sets the wall clock as a person or a time server does: the monotonic clock does not move.
    void set(const QDateTime& now) {
        QMutexLocker lock(&m_mutex);
        m_now = now;
    }
    // Time passes: both clocks move on.
    void advance(double seconds) {
        QMutexLocker lock(&m_mutex);
        m_now = m_now.addMSecs(static_cast<qint64>(seconds * 1000.0));
        m_elapsed += seconds;
    }

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
    double m_elapsed = 0;
};

} // namespace kelvane::test
