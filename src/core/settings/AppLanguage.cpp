/*
 * Turns a language setting into a concrete language, a locale and a display name. resolved hands
 * the preferred codes one by one to matchPreferred until one fits, and locale builds on its
 * result.
 */
#include "core/settings/AppLanguage.h"

#include "core/settings/L10n.h"

namespace kelvane {

namespace {

// Chinese is handled before the general lookup because that uses only the part before the first
// hyphen, and the table has zh-Hans and zh-Hant but no plain zh. A code such as zh-SG therefore
// finds no match.
std::optional<AppLanguage> matchPreferred(QString code) {
    // POSIX locale names use an underscore where language tags use a hyphen.
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    // Lower case lets the prefixes below match any capitalisation: zh_TW arrives there as zh-tw.
    code = code.toLower();
    for (const char* prefix : {"zh-hant", "zh-tw", "zh-hk"}) {
        if (code.startsWith(QLatin1String(prefix)))
            return AppLanguage::zhHant;
    }
    if (code.startsWith(QLatin1String("zh-hans")) || code.startsWith(QLatin1String("zh-cn")) ||
        code == QLatin1String("zh"))
        return AppLanguage::zhHans;
    // Region and script are dropped here: pt-br is looked up as pt.
    const auto language = fromRawValue<AppLanguage>(code.section(QLatin1Char('-'), 0, 0));
    // The table also holds an entry for the system case, which must not come back as a match
    // because resolved promises a concrete language.
    if (language && *language != AppLanguage::system)
        return language;
    return std::nullopt;
}

} // namespace

AppLanguage resolved(AppLanguage language, const PreferredLanguages& preferred) {
    if (language != AppLanguage::system)
        return language;
    // Order decides: for sv followed by fr the result is French, since sv has no entry.
    for (const QString& code : preferred.languages()) {
        if (const auto match = matchPreferred(code))
            return *match;
    }
    return AppLanguage::en;
}

QLocale locale(AppLanguage language, const PreferredLanguages& preferred) {
    // Resolving comes first because the raw value "system" names no locale.
    return QLocale(rawValue(resolved(language, preferred)));
}

QString displayName(AppLanguage language) {
    // With no default label, compilers can warn when a new enumerator has no name here.
    switch (language) {
    case AppLanguage::system:
        // Only this name goes through L10n; the others read the same whatever the interface
        // language.
        return L10n::t(QStringLiteral("System Default"));
    case AppLanguage::en:
        return QStringLiteral("English");
    case AppLanguage::fr:
        return QStringLiteral("Français");
    case AppLanguage::es:
        return QStringLiteral("Español");
    case AppLanguage::de:
        return QStringLiteral("Deutsch");
    case AppLanguage::it:
        return QStringLiteral("Italiano");
    case AppLanguage::pt:
        return QStringLiteral("Português");
    case AppLanguage::nl:
        return QStringLiteral("Nederlands");
    case AppLanguage::pl:
        return QStringLiteral("Polski");
    case AppLanguage::ru:
        return QStringLiteral("Русский");
    case AppLanguage::ja:
        return QStringLiteral("日本語");
    case AppLanguage::ko:
        return QStringLiteral("한국어");
    case AppLanguage::zhHans:
        return QStringLiteral("简体中文");
    case AppLanguage::zhHant:
        return QStringLiteral("繁體中文");
    case AppLanguage::ar:
        return QStringLiteral("العربية");
    case AppLanguage::tr:
        return QStringLiteral("Türkçe");
    case AppLanguage::hi:
        return QStringLiteral("हिन्दी");
    case AppLanguage::id:
        return QStringLiteral("Bahasa Indonesia");
    case AppLanguage::vi:
        return QStringLiteral("Tiếng Việt");
    case AppLanguage::th:
        return QStringLiteral("ไทย");
    case AppLanguage::uk:
        return QStringLiteral("Українська");
    case AppLanguage::cs:
        return QStringLiteral("Čeština");
    case AppLanguage::hu:
        return QStringLiteral("Magyar");
    case AppLanguage::ro:
        return QStringLiteral("Română");
    case AppLanguage::el:
        return QStringLiteral("Ελληνικά");
    case AppLanguage::fa:
        return QStringLiteral("فارسی");
    }
    // Reached only for a value outside the enumerators, which gives a null string.
    return {};
}

} // namespace kelvane
