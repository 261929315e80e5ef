#pragma once

#include "platform/TextRecognizer.h"

#include <QImage>
#include <QMutex>

namespace kelvane::test {

// Answers every recognition with `result` and counts the calls (from any thread).
class FakeTextRecognizer final : public TextRecognizer {
public:
    RecognizedText recognize(const QImage& image) const override {
        QMutexLocker lock(&m_mutex);
        ++m_calls;
        m_lastSize = image.size();
        m_lastCentre = image.isNull() ? QRgb(0) : image.pixel(image.width() / 2, image.height() / 2);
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

    // The centre pixel of the picture last handed over.
    QRgb lastCentre() const {
        QMutexLocker lock(&m_mutex);
        return m_lastCentre;
    }

    RecognizedText result;

private:
    mutable QMutex m_mutex;
    mutable int m_calls = 0;
    mutable QSize m_lastSize;
    mutable QRgb m_lastCentre = 0;
};

} // namespace kelvane::test
