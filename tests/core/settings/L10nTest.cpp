/*
 * Checks the translation tables, the choice of language and the helpers that build labels from
 * them. Key lists are merged by language into the exact set that its table must hold. L10n calls
 * made without a language follow AppSettings::shared(), whose value outlasts a test, so such tests
 * set the language first. Resolving the system language uses a fake list of preferred languages,
 * which keeps the results independent of the machine.
 */
#include "core/settings/L10n.h"

#include "L10nKeys.h"
#include "core/settings/AppSettings.h"
#include "support/FakePreferredLanguages.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Taking the array by reference lets N be deduced, so the loop covers the whole list. A key listed
// twice counts once in the set.
template <size_t N> QSet<QString> keySet(const char* const (&keys)[N]) {
    QSet<QString> set;
    for (const char* key : keys)
        set.insert(QString::fromUtf8(key));
    return set;
}

// Tables come in three sizes, and the fall-through adds up the parts. If the lists do not overlap,
// a full table has 59 + 132 + 37 = 228 keys, a mid-sized one 59 + 37 = 96 and the rest 59.
QSet<QString> expectedKeys(AppLanguage language) {
    QSet<QString> keys = keySet(kKeysInEveryTable);
    switch (language) {
    case AppLanguage::fr:
    case AppLanguage::es:
    case AppLanguage::de:
    case AppLanguage::it:
    case AppLanguage::pt:
    case AppLanguage::nl:
    case AppLanguage::pl:
    case AppLanguage::ru:
    case AppLanguage::ja:
    case AppLanguage::tr:
        keys += keySet(kKeysInFullTables);
        [[fallthrough]];
    case AppLanguage::ko:
    case AppLanguage::zhHans:
    case AppLanguage::ar:
    case AppLanguage::zhHant:
        keys += keySet(kKeysInMidAndFullTables);
        break;
    // A language added to the enum lands here and is held to the common keys alone until it is
    // listed above.
    default:
        break;
    }
    return keys;
}

// QSet has no fixed order, so sorting keeps failure output stable, and gtest can print std::string
// directly.
std::vector<std::string> sorted(const QSet<QString>& set) {
    std::vector<std::string> list;
    for (const QString& key : set)
        list.push_back(key.toStdString());
    std::sort(list.begin(), list.end());
    return list;
}

TEST(L10nTest, EveryTableHoldsExactlyItsKeysWithUsableTranslations) {
    // Pins the lists themselves. A key dropped from a list and from its tables alike would
    // otherwise go unnoticed by the comparisons below.
    ASSERT_EQ(keySet(kKeysInEveryTable).size(), 59);
    ASSERT_EQ(keySet(kKeysInMidAndFullTables).size(), 37);
    ASSERT_EQ(keySet(kKeysInFullTables).size(), 132);

    static const QRegularExpression digits(QStringLiteral("\\d+"));
    for (const AppLanguage language : allCases<AppLanguage>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const auto table = L10n::table(language);
        // The keys are the English text and a failed lookup returns the key, so these two need no
        // table.
        if (language == AppLanguage::system || language == AppLanguage::en) {
            EXPECT_TRUE(table.isEmpty());
            continue;
        }
        const QSet<QString> expected = expectedKeys(language);
        const QSet<QString> actual(table.keyBegin(), table.keyEnd());
        // The two differences are checked apart, so a failure names the keys that are missing or
        // the ones that are too many.
        EXPECT_EQ(sorted(expected - actual), std::vector<std::string>()) << "missing";
        EXPECT_EQ(sorted(actual - expected), std::vector<std::string>()) << "stray";

        for (auto it = table.begin(); it != table.end(); ++it) {
            const QString& key = it.key();
            const QString& text = it.value();
            EXPECT_FALSE(text.trimmed().isEmpty()) << key.toStdString();
            EXPECT_EQ(text.count(QLatin1Char('\n')), key.count(QLatin1Char('\n'))) << key.toStdString();
            // A number in the key (limits, file names, counts) must survive translation.
            for (auto match = digits.globalMatch(key); match.hasNext();) {
                // Without the Unicode option \d finds ASCII digits, and the same digits must
                // appear in the text. A number written in the digits of another script would fail.
                const QString number = match.next().captured();
                EXPECT_TRUE(text.contains(number)) << key.toStdString() << " -> " << text.toStdString();
            }
        }
    }
}

TEST(L10nTest, TablesHoldTheGivenTranslations) {
    struct Row {
        AppLanguage language;
        const char* key;
        const char* expected; // nullptr: shown in English
    };
    // The rows cover all three table sizes: French, German and Japanese are full, Simplified
    // Chinese and Arabic mid-sized, and Ukrainian has the common keys. "Hanger Retention" is
    // therefore absent from Ukrainian alone, and the truncation key from the mid-sized tables as
    // well.
    const Row rows[] = {
        {AppLanguage::fr, "System Default", "Par défaut du système"},
        {AppLanguage::de, "System Default", "Systemstandard"},
        {AppLanguage::ja, "System Default", "システムデフォルト"},
        {AppLanguage::zhHans, "System Default", "系统默认"},
        {AppLanguage::ar, "System Default", "افتراضي النظام"},
        {AppLanguage::uk, "System Default", "Системна"},
        {AppLanguage::fr, "Infinite", "Infini"},
        {AppLanguage::de, "Infinite", "Unendlich"},
        {AppLanguage::ja, "Infinite", "無制限"},
        {AppLanguage::zhHans, "Infinite", "永久"},
        {AppLanguage::ar, "Infinite", "دائم"},
        {AppLanguage::uk, "Infinite", "Безлімітно"},
        {AppLanguage::fr, "minutes", "minutes"},
        {AppLanguage::de, "minutes", "Minuten"},
        {AppLanguage::ja, "minutes", "分"},
        {AppLanguage::zhHans, "minutes", "分钟"},
        {AppLanguage::ar, "minutes", "دقائق"},
        {AppLanguage::uk, "minutes", "хв."},
        {AppLanguage::fr, "Hanger Retention", "Durée de conservation"},
        {AppLanguage::de, "Hanger Retention", "Aufbewahrungsdauer"},
        {AppLanguage::ja, "Hanger Retention", "保持期間"},
        {AppLanguage::zhHans, "Hanger Retention", "保留时间"},
        {AppLanguage::ar, "Hanger Retention", "مدة الاحتفاظ"},
        {AppLanguage::uk, "Hanger Retention", nullptr},
        {AppLanguage::fr, "Copied Text Truncation Limit", "Limite de troncature du texte"},
        {AppLanguage::de, "Copied Text Truncation Limit", "Zeichenlimit für Text"},
        {AppLanguage::ja, "Copied Text Truncation Limit", "テキスト文字数上限"},
        {AppLanguage::zhHans, "Copied Text Truncation Limit", nullptr},
        {AppLanguage::ar, "Copied Text Truncation Limit", nullptr},
        {AppLanguage::uk, "Copied Text Truncation Limit", nullptr},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromUtf8(row.key);
        const QString expected = row.expected ? QString::fromUtf8(row.expected) : key;
        EXPECT_EQ(L10n::t(key, row.language), expected)
            << rawValue(row.language).toStdString() << " " << row.key;
    }
}

TEST(L10nTest, SystemChoiceFollowsTheFirstPreferredLanguageWithATable) {
    struct Case {
        QStringList preferred;
        AppLanguage expected;
    };
    // The first entry that maps to a language wins and others are skipped, so "sv", "fr" gives
    // French. English counts as a match although it has no table, and it is also the result when
    // nothing matches. For Chinese, HK, TW or Hant choose the traditional table, and CN, Hans or a
    // bare "zh" the simplified one; "zh-SG" maps to neither and yields to the next entry.
    const Case cases[] = {
        {{"zh-HK", "fr"}, AppLanguage::zhHant},
        {{"sv", "fr"}, AppLanguage::fr},
        {{"sv"}, AppLanguage::en},
        {{}, AppLanguage::en},
        {{"pt-BR"}, AppLanguage::pt},
        {{"pt_BR"}, AppLanguage::pt},
        {{"en-GB", "de"}, AppLanguage::en},
        {{"zh-TW"}, AppLanguage::zhHant},
        {{"zh-Hant-TW"}, AppLanguage::zhHant},
        {{"zh_HK.UTF-8"}, AppLanguage::zhHant},
        {{"zh-CN"}, AppLanguage::zhHans},
        {{"zh-Hans"}, AppLanguage::zhHans},
        {{"zh"}, AppLanguage::zhHans},
        {{"zh-SG", "de"}, AppLanguage::de},
        {{"FR-ca"}, AppLanguage::fr},
        {{"C", "system", "it"}, AppLanguage::it},
    };
    for (const Case& c : cases) {
        const FakePreferredLanguages preferred(c.preferred);
        EXPECT_EQ(resolved(AppLanguage::system, preferred), c.expected)
            << c.preferred.join(',').toStdString();
    }

    const FakePreferredLanguages french({"fr"});
    // An explicit choice is returned as it is, whatever the preferred languages say.
    EXPECT_EQ(resolved(AppLanguage::de, french), AppLanguage::de);
    EXPECT_EQ(resolved(AppLanguage::en, french), AppLanguage::en);

    const FakePreferredLanguages hongKongThenFrench({"zh-HK", "fr"});
    EXPECT_EQ(L10n::t(QStringLiteral("Settings"), resolved(AppLanguage::system, hongKongThenFrench)),
              L10n::table(AppLanguage::zhHant).value(QStringLiteral("Settings")));
    // The locale is built from the resolved language and not from the preferred tag, so "zh-HK"
    // ends up as zh_TW.
    EXPECT_EQ(locale(AppLanguage::system, hongKongThenFrench).name(), QStringLiteral("zh_TW"));
    EXPECT_EQ(locale(AppLanguage::system, FakePreferredLanguages({"sv"})).language(), QLocale::English);
    EXPECT_EQ(locale(AppLanguage::zhHans, french).name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(locale(AppLanguage::de, french).language(), QLocale::German);
}

TEST(L10nTest, LookupFollowsTheSettingAndMatchesKeysExactly) {
    AppSettings& settings = AppSettings::shared();

    settings.setAppLanguage(AppLanguage::en);
    EXPECT_EQ(L10n::t(QStringLiteral("Settings")), QStringLiteral("Settings"));

    settings.setAppLanguage(AppLanguage::hi);
    EXPECT_EQ(L10n::t(QStringLiteral("Settings")),
              L10n::table(AppLanguage::hi).value(QStringLiteral("Settings")));
    // Without this, a Hindi entry equal to its key would pass the check above and prove no
    // translation.
    EXPECT_NE(L10n::t(QStringLiteral("Settings")), QStringLiteral("Settings"));
    // Hindi has just the common keys, so this lookup misses and the key comes back.
    EXPECT_EQ(L10n::t(QStringLiteral("Hanger Retention")), QStringLiteral("Hanger Retention"));

    settings.setAppLanguage(AppLanguage::fr);
    EXPECT_EQ(L10n::t(QStringLiteral("Folder")), QStringLiteral("Dossier"));
    // Lookup does no trimming, case folding or matching of similar punctuation, so a caller has to
    // pass the key letter for letter, down to the form of the ellipsis. Each of these comes back
    // unchanged.
    for (const char* near : {"folder", "FOLDER", "Folder ", " Folder", "Add Folder…", "Share / AirDrop..."})
        EXPECT_EQ(L10n::t(QString::fromUtf8(near)), QString::fromUtf8(near)) << near;
    // The system entry is translated into the current language, while Japanese is shown under its
    // own name even though the setting is French.
    EXPECT_EQ(displayName(AppLanguage::system), QStringLiteral("Par défaut du système"));
    EXPECT_EQ(displayName(AppLanguage::ja), QStringLiteral("日本語"));
}

TEST(L10nTest, RetentionLabelBoundaries) {
    AppSettings::shared().setAppLanguage(AppLanguage::en);
    // Units are cut, not rounded: 119 minutes is 1 hour and 1439 is 23 hours. Days reach up to
    // 10080 minutes, which is 7 * 1440, and one minute more reads as Infinite. Zero and negative
    // values stay in minutes and take the plural.
    const std::pair<qint64, const char*> cases[] = {
        {1, "1 minute"}, {59, "59 minutes"}, {0, "0 minutes"},  {-5, "-5 minutes"},  {60, "1 hour"},
        {119, "1 hour"}, {120, "2 hours"},   {150, "2 hours"},  {1439, "23 hours"},  {1440, "1 day"},
        {2879, "1 day"}, {2880, "2 days"},   {10080, "7 days"}, {10081, "Infinite"}, {11520, "Infinite"},
    };
    for (const auto& [minutes, expected] : cases)
        EXPECT_EQ(L10n::retentionLabel(minutes), QString::fromUtf8(expected)) << minutes;

    AppSettings::shared().setAppLanguage(AppLanguage::de);
    EXPECT_EQ(L10n::retentionLabel(150), QStringLiteral("2 Stunden"));
    EXPECT_EQ(L10n::retentionLabel(11520), QStringLiteral("Unendlich"));
}

TEST(L10nTest, KindsKeepTheirPrefixAndTranslateTheTrailingWord) {
    AppSettings& settings = AppSettings::shared();
    settings.setAppLanguage(AppLanguage::fr);
    // The expected words are read from the table, so rewording a translation does not break the
    // checks on how the label is put together.
    const QString image = L10n::table(AppLanguage::fr).value(QStringLiteral("Image"));
    const QString document = L10n::table(AppLanguage::fr).value(QStringLiteral("Document"));
    EXPECT_EQ(L10n::localizeKind(QStringLiteral("Folder")), QStringLiteral("Dossier"));
    // The last word is matched without regard to case and replaced, and everything before it is
    // kept. "Plain Text" ends in no word that is replaced, so it comes back whole.
    EXPECT_EQ(L10n::localizeKind(QStringLiteral("PNG Image")), QStringLiteral("PNG ") + image);
    EXPECT_EQ(L10n::localizeKind(QStringLiteral("PNG image")), QStringLiteral("PNG ") + image);
    EXPECT_EQ(L10n::localizeKind(QStringLiteral("Microsoft Word document")),
              QStringLiteral("Microsoft Word ") + document);
    EXPECT_EQ(L10n::localizeKind(QStringLiteral("Plain Text")), QStringLiteral("Plain Text"));

    settings.setAppLanguage(AppLanguage::de);
    EXPECT_EQ(L10n::localizeKind(QStringLiteral("PNG image")), QStringLiteral("PNG Bild"));

    // English has no table, yet the trailing word is still replaced by its lookup.
    settings.setAppLanguage(AppLanguage::en);
    EXPECT_EQ(L10n::localizeKind(QStringLiteral("PNG image")), QStringLiteral("PNG Image"));
}

} // namespace
