/*
 * Turns one node and a grouping key into section labels, each a title plus a rank that places the
 * section. labels() picks the fact to group by, from the node itself or from the injected platform
 * services, and the static helpers turn names, sizes and dates into buckets. The caller passes in
 * the current time, so one value used for a whole list keeps its date sections consistent even
 * across midnight.
 */
#include "core/explorer/tree/FileGrouping.h"

#include "core/settings/AppSettings.h"
#include "platform/DateFormat.h"
#include "platform/DefaultApplications.h"
#include "platform/FileTags.h"
#include "platform/ItemFacts.h"
#include "platform/RecentFiles.h"

#include <QTextBoundaryFinder>

namespace kelvane {

namespace {

// Month ranks are seconds counted back from today, about 6e10 for a date two thousand years ago,
// so these two values sort after them, with "Never" behind "Earlier".
constexpr double kEarlierRank = 1e14;
constexpr double kNeverRank = 1e15;

} // namespace

QList<GroupLabel> FileGrouping::labels(FileGroupKey key, const TreeFileNode& node,
                                       const QDateTime& now) const {
    switch (key) {
    case FileGroupKey::none:
        return {};
    case FileGroupKey::name:
        return {nameLabel(node.name())};
    case FileGroupKey::kind:
        return {{node.kindDescription(), 0}};
    case FileGroupKey::application:
        if (const auto app = applicationName(node))
            return {{*app, 0}};
        // Rank 1 puts the catch-all section after the real ones, which all have rank 0. Folders
        // land here too, since applicationName() returns nothing for them.
        return {{QStringLiteral("No Application"), 1}};
    case FileGroupKey::dateLastOpened:
        if (const auto used = lastUsedDate(node.url()))
            return {dateLabel(*used, now, interfaceLocale())};
        return {{QStringLiteral("Never"), kNeverRank}};
    case FileGroupKey::dateAdded:
        // Linux records no date of arrival in a folder: the modification date stands in.
    case FileGroupKey::dateModified:
        return {dateLabel(node.modificationDate(), now, interfaceLocale())};
    case FileGroupKey::dateCreated:
        return {dateLabel(node.creationDate(), now, interfaceLocale())};
    case FileGroupKey::size:
        return {sizeLabel(node.size())};
    case FileGroupKey::tags: {
        const QStringList tags = tagNames(node.url());
        if (tags.isEmpty())
            return {{QStringLiteral("No Tags"), 1}};
        QList<GroupLabel> result;
        // One label per tag, so a file with two tags belongs to two sections.
        for (const QString& tag : tags)
            result.append({tag, 0});
        return result;
    }
    case FileGroupKey::metadataAvailable:
        if (node.hasMatchedJSON())
            return {{QStringLiteral("Metadata Available"), 0}};
        return {{QStringLiteral("No Metadata"), 1}};
    }
    return {};
}

GroupLabel FileGrouping::nameLabel(const QString& name) {
    if (name.isEmpty())
        return {QStringLiteral("#"), 1};
    // The title is the first whole grapheme, so a letter followed by a combining accent keeps the
    // accent. "ñandu" gives "Ñ" and "2024.txt" gives "#".
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    const QString first = name.left(end > 0 ? end : 1);
    // Decoding to UCS-4 joins surrogate pairs, so letters outside the basic plane are recognised
    // too.
    const char32_t codePoint = first.toUcs4().value(0);
    if (!QChar::isLetter(codePoint))
        return {QStringLiteral("#"), 1};
    return {first.toUpper(), 0};
}

GroupLabel FileGrouping::sizeLabel(qint64 bytes) {
    struct Bucket {
        qint64 atLeast;
        const char* title;
    };
    // Must stay in descending order, because the first threshold reached wins and the position
    // becomes the rank. 5000000 bytes misses the first three and reaches 1048576, giving "Medium"
    // with rank 3.
    static constexpr Bucket buckets[] = {
        {1073741824, "Huge"}, {104857600, "Very Large"}, {10485760, "Large"},
        {1048576, "Medium"},  {102400, "Small"},         {1, "Tiny"},
    };
    double rank = 0;
    for (const Bucket& bucket : buckets) {
        if (bytes >= bucket.atLeast)
            return {QString::fromLatin1(bucket.title), rank};
        ++rank;
    }
    // Zero or negative sizes pass all six buckets and get rank 6, the last place.
    return {QStringLiteral("Empty"), rank};
}

GroupLabel FileGrouping::dateLabel(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    const QDate today = now.toLocalTime().date();
    const QDateTime startOfToday = today.startOfDay();
    // There is no upper bound, so a date in the future also counts as today.
    if (date >= startOfToday)
        return {QStringLiteral("Today"), 0};
    const QDateTime startOfYesterday = today.addDays(-1).startOfDay();
    // An invalid QDateTime compares below every valid one, so without this check any date left
    // would pass the next test as "Yesterday". The week and month tests check validity for the
    // same reason.
    if (!startOfYesterday.isValid())
        return {QStringLiteral("Earlier"), kEarlierRank};
    if (date >= startOfYesterday)
        return {QStringLiteral("Yesterday"), 1};
    if (const QDateTime week = today.addDays(-7).startOfDay(); week.isValid() && date >= week)
        return {QStringLiteral("Previous 7 Days"), 2};
    if (const QDateTime month = today.addDays(-30).startOfDay(); month.isValid() && date >= month)
        return {QStringLiteral("Previous 30 Days"), 3};

    const QDate local = date.toLocalTime().date();
    const QDateTime monthStart = QDate(local.year(), local.month(), 1).startOfDay();
    // A missing date ends up here: it is below every bound above, and its year and month of 0 make
    // no valid month start.
    if (!monthStart.isValid())
        return {QStringLiteral("Earlier"), kEarlierRank};
    // The year is added only for other years, which keeps March of this year apart from March of
    // an earlier one.
    const QString pattern =
        local.year() == today.year() ? QStringLiteral("LLLL") : QStringLiteral("LLLL yyyy");
    // The rank grows with the month's age, and the 10 keeps it above the fixed ranks 0 to 3. On 1
    // March 2023 a file from 10 January counts from 1 January: 59 days, or 5097600 seconds with no
    // clock change, giving 5097610.
    return {DateFormat::format(date, pattern, locale),
            static_cast<double>(monthStart.secsTo(startOfToday)) + 10};
}

std::optional<QDateTime> FileGrouping::lastUsedDate(const QString& url) const {
    return m_deps.recentFiles->lastUsedDate(url);
}

QStringList FileGrouping::tagNames(const QString& url) const {
    return m_deps.tags->tagNames(url);
}

std::optional<QString> FileGrouping::pixelDimensions(const QString& url) const {
    const std::optional<QSize> size = m_deps.facts->pixelSize(url);
    if (!size)
        return std::nullopt;
    return QStringLiteral("%1 \u00d7 %2").arg(size->width()).arg(size->height());
}

std::optional<QString> FileGrouping::applicationName(const TreeFileNode& node) const {
    if (node.isDirectory())
        return std::nullopt;
    return m_deps.applications->applicationName(node.url());
}

// Read from the settings at each call, so a changed language shows in the next labels computed.
QLocale FileGrouping::interfaceLocale() const {
    return locale(m_deps.settings->appLanguage(), *m_deps.languages);
}

} // namespace kelvane
