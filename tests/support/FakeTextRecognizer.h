#pragma once

#include "platform/TextRecognizer.h"

#include <QMutex>

namespace kelvane::test {

// Answers every recognition with `result` and counts the calls (from any thread).
class FakeTextRecognizer final : public TextRecognizer {
public:
    RecognizedText recognize(const QImage& image) const override {
        QMutexLocker lock(&m_mutex);
        ++m_calls;
        m_lastSize = image.size();
        return result;
    }
    int calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // The size of the picture last handed over.
    QSize lastSize() const {
        QMutexLocker lock(&m_mutex);
        return m_lastSize;
    }

    RecognizedText result;

private:
    mutable QMutex m_mutex;
    mutable int m_calls = 0;
    mutable QSize m_lastSize;
};

} // namespace kelvane::test
