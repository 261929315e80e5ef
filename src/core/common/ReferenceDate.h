#pragma once

#include <QDateTime>

namespace kelvane {

// Stored dates are seconds since 1 January 2001 00:00:00 UTC, as a JSON number.
double referenceSeconds(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);

} // namespace kelvane
