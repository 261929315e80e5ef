#pragma once

#include "platform/TextRecognizer.h"

#include <QMutex>

namespace kelvane::test {

// Answers every recognition with `result` and counts the calls (from any thread).
class FakeTextRecognizer final : public TextRecognizer {
public:
    RecognizedText recognize(const QImage&) const override {
        QMutexLocker lock(&m_mutex);
        ++m_calls;
        return result;
    }
    int calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    RecognizedText result;

private:
    mutable QMutex m_mutex;
    mutable int m_calls = 0;
};

} // namespace kelvane::test
