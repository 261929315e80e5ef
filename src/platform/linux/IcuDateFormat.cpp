/*
 * Formats dates through ICU with a given pattern, and turns a skeleton of wanted fields into the
 * pattern that suits a locale. Both functions look in a cache of the calling thread first and
 * build the ICU object on a miss. A failed build is not stored, so the next call tries again, and
 * the caller gets an empty string.
 */
#include "platform/DateFormat.h"

#include <QHash>
#include <QMutex>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace kelvane::DateFormat {

namespace {

// Both string types hold UTF-16, so the units are copied without conversion.
icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    // A language tag that ICU rejects falls back to the root locale instead of failing.
    return U_SUCCESS(status) ? result : icu::Locale::getRoot();
}

// Formatters are costly to build and column fitting formats the same few patterns many times.
// One cache per thread: a formatter must not be used by two threads at once.
thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> t_formatters;
thread_local QHash<QString, std::shared_ptr<icu::DateTimePatternGenerator>> t_generators;

} // namespace

QString format(const QDateTime& date, const QString& pattern, const QLocale& locale) {
    if (!date.isValid())
        return {};
    // The line break keeps the two parts apart, as a language tag never contains one.
    const QString key = locale.bcp47Name() + QLatin1Char('\n') + pattern;
    auto it = t_formatters.find(key);
    if (it == t_formatters.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_shared<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(locale), status);
        if (U_FAILURE(status))
            return {};
        it = t_formatters.insert(key, formatter);
    }
    // Only the instant is passed on: the fields come out in the formatter's time zone, not in one
    // carried by the date.
    icu::UnicodeString out;
    (*it)->format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString patternForSkeleton(const QString& skeleton, const QLocale& locale) {
    const QString key = locale.bcp47Name();
    auto it = t_generators.find(key);
    if (it == t_generators.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::shared_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
        if (U_FAILURE(status) || !generator)
            return {};
        it = t_generators.insert(key, generator);
    }
    UErrorCode status = U_ZERO_ERROR;
    // For English, the skeleton "yMMMd" gives "MMM d, y".
    const icu::UnicodeString pattern = (*it)->getBestPattern(toIcu(skeleton), status);
    return U_SUCCESS(status) ? fromIcu(pattern) : QString();
}

} // namespace kelvane::DateFormat
