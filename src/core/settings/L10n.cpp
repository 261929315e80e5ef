/*
 * Translates interface texts, using the English text itself as the key into one JSON table per
 * language from the Qt resources. Lookups resolve the language first, return English at once, and
 * otherwise search tables that are all loaded together on first need. Whatever has no translation
 * falls back to the English text, so a missing table does not stop the interface. retentionLabel
 * and localizeKind build their texts from such lookups.
 */
#include "core/settings/L10n.h"

#include "core/settings/AppSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelvane::L10n {

namespace {

using Table = QHash<QString, QString>;

Table loadTable(AppLanguage language) {
    const QString path = QStringLiteral(":/l10n/%1.json").arg(rawValue(language));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Missing translation table %s", qPrintable(path));
        return {};
    }
    QJsonParseError error{};
    // After a parse error the document is null and its object empty, so the language gets an empty
    // table and its lookups fall back to English.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        qWarning("Unreadable translation table %s: %s", qPrintable(path), qPrintable(error.errorString()));
    Table table;
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

// Built once, on the first lookup in a language other than English; the static's guard makes
// concurrent first lookups safe.
const QHash<AppLanguage, Table>& translations() {
    // The tables are not modified after this, so threads can read them without a lock. References
    // into them stay valid while the program runs.
    static const QHash<AppLanguage, Table> tables = [] {
        QHash<AppLanguage, Table> all;
        for (const auto language : allCases<AppLanguage>()) {
            if (language != AppLanguage::system && language != AppLanguage::en)
                all.insert(language, loadTable(language));
        }
        return all;
    }();
    return tables;
}

} // namespace

QString t(const QString& english, AppLanguage language) {
    language = resolved(language);
    if (language == AppLanguage::en)
        return english;
    const auto& tables = translations();
    const auto table = tables.constFind(language);
    if (table == tables.constEnd())
        return english;
    return table->value(english, english);
}

QString t(const QString& english) {
    return t(english, AppSettings::shared().appLanguage());
}

QHash<QString, QString> table(AppLanguage language) {
    if (language == AppLanguage::system || language == AppLanguage::en)
        return {};
    return translations().value(language);
}

QString retentionLabel(qint64 minutes) {
    const auto count = [](qint64 n, const char* unit) {
        return QString::number(n) + QLatin1Char(' ') + t(QString::fromLatin1(unit));
    };
    // Must come first, or the never-expires value 11520 would read "8 days"; 10080 still gives "7
    // days". Below that, division rounds down: 150 minutes give "2 hours" and 2000 give "1 day".
    if (minutes > AppSettings::rackLongestRetentionMinutes)
        return t(QStringLiteral("Infinite"));
    if (minutes == 1)
        return count(1, "minute");
    if (minutes < 60)
        return count(minutes, "minutes");
    if (minutes < 120)
        return count(1, "hour");
    if (minutes < 1440)
        return count(minutes / 60, "hours");
    if (minutes < 2880)
        return count(1, "day");
    return count(minutes / 1440, "days");
}

QString localizeKind(const QString& kind) {
    const QString whole = t(kind);
    if (whole != kind)
        return whole;
    // Each suffix starts with a space, so only a separate last word matches. Both spellings lead
    // to the capitalized key because keys match exactly. For "PNG image" the six characters of "
    // image" are cut, leaving "PNG", and the translation of "Image" is added.
    static const std::pair<const char*, const char*> suffixes[] = {
        {" Document", "Document"}, {" document", "Document"},
        {" Image", "Image"},       {" image", "Image"},
        {" Archive", "Archive"},   {" Audio", "Audio"},
        {" Video", "Video"},       {" Movie", "Movie"},
        {" Folder", "Folder"},     {" Application", "Application"},
    };
    for (const auto& [suffix, word] : suffixes) {
        const QLatin1String ending(suffix);
        if (kind.endsWith(ending))
            return kind.left(kind.size() - ending.size()) + QLatin1Char(' ') + t(QString::fromLatin1(word));
    }
    return kind;
}

} // namespace kelvane::L10n
