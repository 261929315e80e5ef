/*
 * Converts between QDateTime and seconds counted from 2001 by way of Qt's milliseconds since 1970,
 * so dates before 2001 come out negative.
 */
#include "core/common/ReferenceDate.h"

#include <QTimeZone>

#include <cmath>

namespace kelvane {

namespace {
constexpr qint64 kReferenceEpochMs = 978307200000LL; // 2001-01-01T00:00:00Z
}

double referenceSeconds(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceEpochMs) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds) {
    // NaN and infinity have no usable llround result, so they give an invalid date.
    if (!std::isfinite(seconds))
        return {};
    return QDateTime::fromMSecsSinceEpoch(kReferenceEpochMs + std::llround(seconds * 1000.0),
                                          QTimeZone::utc());
}

} // namespace kelvane
