/*
 * Checks how triage rules are built, matched and turned into JSON, along with the raw values of
 * the naming enums and the shared gradient. A rule made by CustomTriageRule::make has its
 * extension normalised, while brace initialisation and decoding keep the text as given, and the
 * tests hold these ways apart.
 */
#include "core/settings/CustomTriageRule.h"
#include "core/settings/NamingFormats.h"
#include "core/settings/Theme.h"

#include <gtest/gtest.h>

using namespace kelvane;

namespace {

TEST(CustomTriageRule, ExtensionIsNormalisedOnCreation) {
    // Dots at either end go and letters become lower case, but inner dots stay: ".TAR.GZ." is
    // stored as "tar.gz". A lone dot leaves an empty extension.
    const std::pair<const char*, const char*> cases[] = {
        {".EPUB", "epub"},      {"..Zip..", "zip"}, {"tar.gz", "tar.gz"},
        {".TAR.GZ.", "tar.gz"}, {"", ""},           {".", ""},
    };
    for (const auto& [given, stored] : cases)
        EXPECT_EQ(CustomTriageRule::make({}, "n", given, "/d", true).fileExtension, QString::fromUtf8(stored))
            << given;
}

TEST(CustomTriageRule, MatchingNeedsAnExtensionAndAnAbsoluteDestination) {
    struct Case {
        const char* ruleExt;
        const char* dest;
        bool enabled;
        const char* fileExt;
        bool matches;
    };
    // Case does not matter on either side. An empty extension does not match even a file without
    // one, and "data" fails because it is a relative path.
    const Case cases[] = {
        {"CSV", "/data", true, "csv", true},   {"csv", "/data", true, "CSV", true},
        {"csv", "/data", false, "csv", false}, {"csv", "", true, "csv", false},
        {"csv", "data", true, "csv", false},   {"", "/data", true, "", false},
        {".", "/data", true, "", false},       {"csv", "/data", true, "tsv", false},
    };
    for (const Case& c : cases) {
        const auto rule = CustomTriageRule::make(QUuid::createUuid(), "r", c.ruleExt, c.dest, c.enabled);
        EXPECT_EQ(rule.matchesExtension(QString::fromUtf8(c.fileExt)), c.matches)
            << c.ruleExt << " " << c.dest << " " << c.fileExt;
    }
}

TEST(CustomTriageRule, JsonRoundTripAndStrictDecoding) {
    const QList<CustomTriageRule> rules{
        CustomTriageRule::make(QUuid::createUuid(), "E-Books & Epubs", "epub", "/home/u/Documents/Books",
                               true),
        CustomTriageRule{QUuid::createUuid(), "raw", ".KEPT.", "/x", false},
    };
    const QByteArray json = encodeCustomRules(rules);
    // The id has to come first. A writer that sorts keys, as QJsonObject does, would begin with
    // destinationPath.
    EXPECT_TRUE(json.startsWith("[{\"id\":\""));
    EXPECT_EQ(decodeCustomRules(json), rules); // decoded rules are not normalised
    EXPECT_TRUE(json.contains(rules[0].id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));

    // A failed decode gives no value instead of a shorter or empty list, so a caller can tell
    // damaged data from a stored "[]".
    const char* bad[] = {
        "{}",
        R"([{"id":"not-a-uuid","name":"a","fileExtension":"b","destinationPath":"/c","isEnabled":true}])",
        R"([{"id":"6F1C3C9A-1B0A-4E0B-9B8E-2A4C5D6E7F80","name":"a","fileExtension":"b","destinationPath":"/c","isEnabled":"yes"}])",
        R"([{"id":"6F1C3C9A-1B0A-4E0B-9B8E-2A4C5D6E7F80","name":"a","fileExtension":"b","isEnabled":true}])",
        "[1]",
        "not json",
    };
    for (const char* text : bad)
        EXPECT_FALSE(decodeCustomRules(text).has_value()) << text;
    // Key order, an unknown key and a lower-case id are all accepted.
    const auto extra = decodeCustomRules(
        R"([{"isEnabled":false,"extra":1,"destinationPath":"/c","fileExtension":"b","name":"a","id":"6f1c3c9a-1b0a-4e0b-9b8e-2a4c5d6e7f80"}])");
    ASSERT_TRUE(extra.has_value());
    EXPECT_EQ(extra->size(), 1);
}

TEST(NamingFormats, RawValuesMatchExactly) {
    EXPECT_EQ(fromRawValue<PhotoNamingFormat>("Keep Original Name"), PhotoNamingFormat::originalName);
    EXPECT_FALSE(fromRawValue<PhotoNamingFormat>("keep original name").has_value());
    EXPECT_EQ(rawValue(PhotoNamingFormat::dateOnly), QStringLiteral("Date Only (2026-11-10_14-32-28)"));
    EXPECT_EQ(allCases<PhotoNamingFormat>().size(), 4);
    EXPECT_EQ(fromRawValue<PowerRenameDateFormat>("yyyyMMdd"), PowerRenameDateFormat::compactDate);
    EXPECT_EQ(displayTitle(PowerRenameDateFormat::yearOnly), QStringLiteral("YYYY (e.g. 2026)"));
    EXPECT_EQ(allCases<PowerRenameDateFormat>().first(), PowerRenameDateFormat::isoDate);
}

TEST(Theme, GradientRunsDiagonallyFromPurpleToRed) {
    const QLinearGradient& g = purpleRedGradient();
    // Comparing addresses shows that both calls return one shared object and not equal copies.
    EXPECT_EQ(&g, &purpleRedGradient());
    EXPECT_EQ(g.start(), QPointF(0, 0));
    EXPECT_EQ(g.finalStop(), QPointF(1, 1));
    // In this mode the points (0, 0) and (1, 1) are corners of the painted shape, so the diagonal
    // scales with it.
    EXPECT_EQ(g.coordinateMode(), QGradient::ObjectBoundingMode);
    ASSERT_EQ(g.stops().size(), 2);
    EXPECT_NEAR(g.stops()[0].second.redF(), 0.6, 0.01);
    EXPECT_NEAR(g.stops()[1].second.blueF(), 0.4, 0.01);
}

} // namespace
