#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kelvane::DateFormat {

// The date in the local time zone, written with a Unicode date pattern ("LLLL yyyy",
// "d MMM yyyy 'at' HH:mm") in the locale's language. Empty when the pattern is unusable.
QString format(const QDateTime& date, const QString& pattern, const QLocale& locale);

// The locale's own pattern for a skeleton of fields ("dMMMMyyyyHHmm"). Empty when the locale
// has none.
QString patternForSkeleton(const QString& skeleton, const QLocale& locale);

} // namespace kelvane::DateFormat
