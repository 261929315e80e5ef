#pragma once

#include "platform/ScreenCaptureMarks.h"

#include <QMutex>
#include <QSet>

namespace kelvane::test {

// Marks by path, set by the test; a path that is in neither set is unmarked.
class FakeScreenCaptureMarks final : public ScreenCaptureMarks {
public:
    bool isNotQuarantined(const QString& path) const override {
        QMutexLocker lock(&m_mutex);
        ++m_quarantineChecks;
        return !m_quarantined.contains(path);
    }
    bool hasScreenshotAttribute(const QString& path) const override {
        QMutexLocker lock(&m_mutex);
        return m_captures.contains(path);
    }

    // How often the quarantine test ran: once per check that got that far.
    int quarantineChecks() const {
        QMutexLocker lock(&m_mutex);
        return m_quarantineChecks;
    }

    void markQuarantined(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_quarantined.insert(path);
    }
    void markCapture(const QString& path) {
        QMutexLocker lock(&m_mutex);
        m_captures.insert(path);
    }

private:
    mutable QMutex m_mutex;
    QSet<QString> m_quarantined;
    QSet<QString> m_captures;
    mutable int m_quarantineChecks = 0;
};

} // namespace kelvane::test
