/*
 * Checks what AppSettings loads from an empty, odd or undecodable store, what its setters write
 * and signal, and how the rule list survives a reload. The fixture's store outlives the instances
 * made by load(), so a second load() plays the part of a restart on the same data. One test swaps
 * the fake store for a real JSON file and walks the properties through the meta-object, and the
 * last one reads lists on other threads while the test thread assigns.
 */
#include "core/settings/AppSettings.h"
#include "platform/linux/JsonFileUserDefaults.h"

#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    // Builds a new instance over the same fakes, so its values come from the store or the defaults
    // and not from an earlier instance.
    std::unique_ptr<AppSettings> load() {
        return std::make_unique<AppSettings>(defaults, folders, screenshots);
    }

    // The settings write through to these objects, so a test seeds them before load() and inspects
    // them afterwards. gtest builds a new fixture for each test, so nothing carries over.
    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("settings"))};
    FakeScreenshotLocations screenshots;
};

TEST_F(AppSettingsTest, EmptyStoreGivesEveryDefaultAndWritesNothing) {
    auto s = load();
    EXPECT_EQ(s->appLanguage(), AppLanguage::system);
    EXPECT_FALSE(s->autoTrashDMGs());
    EXPECT_FALSE(s->autoSortInvoices());
    EXPECT_TRUE(s->instantScreenshotSaving());
    EXPECT_TRUE(s->enableNotifications());
    EXPECT_TRUE(s->globalHotkeyEnabled());
    EXPECT_TRUE(s->autoPopRackOnScreenshot());
    EXPECT_TRUE(s->showDragDropSuggestion());
    EXPECT_TRUE(s->showMenuBarCountBadge());
    EXPECT_FALSE(s->hangCopiedTextOnRack());
    EXPECT_EQ(s->photoNamingFormat(), PhotoNamingFormat::prefixDate);
    EXPECT_EQ(s->powerRenameDateFormat(), PowerRenameDateFormat::isoDate);
    EXPECT_EQ(s->rackCopiedTextMaxLetters(), 200);
    EXPECT_EQ(s->rackMaxHangers(), 20);
    EXPECT_EQ(s->rackRetentionMinutes(), AppSettings::rackNeverExpiresMinutes);
    EXPECT_EQ(s->scheduledCleanFrequency(), QStringLiteral("off"));
    EXPECT_EQ(s->lastScheduledCleanTimestamp(), 0.0);
    EXPECT_TRUE(s->customWatchedFolders().isEmpty());
    EXPECT_TRUE(s->lastExplorerFolderPath().isEmpty());
    EXPECT_DOUBLE_EQ(s->fileListFontSize(), 13.5);
    EXPECT_DOUBLE_EQ(s->debugToolbarTopPadding(), -19);
    EXPECT_DOUBLE_EQ(s->debugTranslucencyOpacity(), 0.7);
    EXPECT_DOUBLE_EQ(s->colWidthName(), 260);
    EXPECT_EQ(s->columnOrder(), (QStringList{"Name", "Size", "Kind", "Date Added"}));

    // With no stored list the two built-in rules appear. Their destinations are derived from the
    // documents folder that the fixture supplies, not from a fixed path.
    const auto rules = s->customRules();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].name, QStringLiteral("E-Books & Epubs"));
    EXPECT_EQ(rules[0].fileExtension, QStringLiteral("epub"));
    EXPECT_EQ(rules[0].destinationPath, folders.documents() + QStringLiteral("/Books"));
    EXPECT_EQ(rules[1].fileExtension, QStringLiteral("csv"));
    EXPECT_EQ(rules[1].destinationPath, folders.documents() + QStringLiteral("/Data"));
    EXPECT_TRUE(rules[0].isEnabled && rules[1].isEnabled);

    // Falling back to a default leaves the store empty. If loading wrote the defaults back, a
    // later change of a default would not reach users who had never touched the setting.
    EXPECT_TRUE(defaults.writes.isEmpty());
    EXPECT_TRUE(screenshots.showThumbnailWrites.isEmpty());
}

TEST_F(AppSettingsTest, IntegersAreClampedOnlyWhenLoaded) {
    struct Case {
        const char* key;
        qint64 stored;
        qint64 loaded;
    };
    // The loaded ranges are 1 to 50 for hangers and 10 to 2000 for letters. Retention has a lower
    // limit of 1, and 20000 passes unchanged.
    const Case cases[] = {
        {"rackMaxHangers", 0, 1},
        {"rackMaxHangers", 80, 50},
        {"rackMaxHangers", 33, 33},
        {"rackCopiedTextMaxLetters", 5, 10},
        {"rackCopiedTextMaxLetters", 5000, 2000},
        {"rackRetentionMinutes", 0, 1},
        {"rackRetentionMinutes", -40, 1},
        {"rackRetentionMinutes", 20000, 20000},
    };
    for (const Case& c : cases) {
        // A separate store for each case keeps a seeded key from leaking into the next one.
        FakeUserDefaults store;
        store.seed(QString::fromLatin1(c.key), QStringLiteral("int"), double(c.stored));
        AppSettings s(store, folders, screenshots);
        // Reading by key works because the property carries the same name as its storage key.
        const qint64 value = s.property(c.key).toLongLong();
        EXPECT_EQ(value, c.loaded) << c.key << " stored " << c.stored;
    }

    auto s = load();
    // The setter does not clamp: 80 stays in memory and goes to the store as it is, and only the
    // next load brings it down to 50. Code that uses a running instance can therefore meet a value
    // outside the loaded range.
    s->setRackMaxHangers(80);
    EXPECT_EQ(s->rackMaxHangers(), 80);
    EXPECT_EQ(defaults.intValue(QStringLiteral("rackMaxHangers")), 80);
    EXPECT_EQ(load()->rackMaxHangers(), 50);
}

// Each setting falls back by itself, so one unusable entry does not disturb the others.
TEST_F(AppSettingsTest, ValuesOfTheWrongKindLoadAsDefaults) {
    defaults.seed(QStringLiteral("autoSortMedia"), QStringLiteral("string"), QStringLiteral("true"));
    // An integer 0 is not taken for false. The entry has to be a bool, so the default of true
    // stands.
    defaults.seed(QStringLiteral("enableNotifications"), QStringLiteral("int"), 0);
    defaults.seed(QStringLiteral("appLanguage"), QStringLiteral("string"), QStringLiteral("klingon"));
    // This differs from a valid raw value in case alone, which is enough to reject it.
    defaults.seed(QStringLiteral("photoNamingFormat"), QStringLiteral("string"),
                  QStringLiteral("keep original name"));
    defaults.seed(QStringLiteral("powerRenameDateFormat"), QStringLiteral("string"),
                  QStringLiteral("yyyy/MM/dd"));
    // A fraction in an int entry is neither rounded nor cut: 12.5 gives the default 20, not 12 or
    // 13.
    defaults.seed(QStringLiteral("rackMaxHangers"), QStringLiteral("int"), 12.5);
    defaults.seed(QStringLiteral("fileListFontSize"), QStringLiteral("int"), 15);
    auto s = load();
    EXPECT_FALSE(s->autoSortMedia());
    EXPECT_TRUE(s->enableNotifications());
    EXPECT_EQ(s->appLanguage(), AppLanguage::system);
    EXPECT_EQ(s->photoNamingFormat(), PhotoNamingFormat::prefixDate);
    EXPECT_EQ(s->powerRenameDateFormat(), PowerRenameDateFormat::isoDate);
    EXPECT_EQ(s->rackMaxHangers(), 20);
    EXPECT_DOUBLE_EQ(s->fileListFontSize(), 15.0); // an integer converts to a double
}

// Counterpart of the test above: entries with the right type and the exact spelling are taken
// over.
TEST_F(AppSettingsTest, StoredValuesLoad) {
    defaults.seed(QStringLiteral("appLanguage"), QStringLiteral("string"), QStringLiteral("zh-Hant"));
    defaults.seed(QStringLiteral("photoNamingFormat"), QStringLiteral("string"),
                  QStringLiteral("Keep Original Name"));
    defaults.seed(QStringLiteral("customWatchedFolders"), QStringLiteral("strings"), QJsonArray{"/a", "/b"});
    defaults.seed(QStringLiteral("autoSortMedia"), QStringLiteral("bool"), true);
    auto s = load();
    EXPECT_EQ(s->appLanguage(), AppLanguage::zhHant);
    EXPECT_EQ(s->photoNamingFormat(), PhotoNamingFormat::originalName);
    EXPECT_EQ(s->customWatchedFolders(), (QStringList{"/a", "/b"}));
    EXPECT_TRUE(s->autoSortMedia());
}

TEST_F(AppSettingsTest, EveryAssignmentWritesButOnlyChangesSignal) {
    auto s = load();
    QSignalSpy spy(s.get(), &AppSettings::instantScreenshotSavingChanged);
    // Writing does not depend on a change, but the signal does. Assigning true over true gives the
    // first write and no signal; the false that follows gives the second write and the single
    // signal.
    s->setInstantScreenshotSaving(true); // unchanged
    s->setInstantScreenshotSaving(false);
    EXPECT_EQ(defaults.writes.count(QStringLiteral("instantScreenshotSaving")), 2);
    EXPECT_EQ(spy.count(), 1);
    // On means skip the thumbnail: the preference written is its inverse.
    EXPECT_EQ(screenshots.showThumbnailWrites, (QList<bool>{false, true}));

    // Enums are stored as their raw text, and unknown text loads as the default. Altering a raw
    // value would therefore reset the choice of users who had stored the old one.
    s->setAppLanguage(AppLanguage::de);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("appLanguage")), QStringLiteral("de"));
    s->setPhotoNamingFormat(PhotoNamingFormat::dateSuffix);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("photoNamingFormat")),
              QStringLiteral("Date + Suffix (2026-11-10_14-32-28_Photo)"));
    s->setLastScheduledCleanTimestamp(1234.5);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("lastScheduledCleanTimestamp")), 1234.5);

    // Layout values live in memory only.
    const auto before = defaults.writes.size();
    s->setColWidthName(300);
    s->setShowDebugHUD(true);
    EXPECT_EQ(defaults.writes.size(), before);
}

TEST_F(AppSettingsTest, AutoExtractZipsIsWrittenButNeverRead) {
    load()->setAutoExtractZips(true);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("autoExtractZips")), true);
    // The stored true is present, yet a new instance starts at false, so the value lasts only as
    // long as the instance it was set on. The round-trip test below exempts this setting for that
    // reason.
    EXPECT_FALSE(load()->autoExtractZips());
}

// What the settings file holds after every setting was assigned once: each persisted setting
// under its own name with its type, nothing of the layout values.
constexpr char kEveryStoredSetting[] =
    R"j({"appLanguage":{"string":"de"},"autoCleanDesktopScreenshots":{"bool":true},)j"
    R"j("autoCleanDuplicates":{"bool":true},"autoCopyLastImageToClipboard":{"bool":true},)j"
    R"j("autoExtractZips":{"bool":true},"autoPopRackOnScreenshot":{"bool":false},)j"
    R"j("autoSortGeneralPDFs":{"bool":true},"autoSortInvoices":{"bool":true},)j"
    R"j("autoSortMedia":{"bool":true},"autoTrashDMGs":{"bool":true},)j"
    R"j("autoUnmountDMGs":{"bool":true},"customRules":{"data":"RULES"},)j"
    R"j("customWatchedFolders":{"strings":["/kept","customWatchedFolders"]},)j"
    R"j("disableTranslucency":{"bool":true},"enableNotifications":{"bool":false},)j"
    R"j("fileListFontSize":{"double":14.75},"globalHotkeyEnabled":{"bool":false},)j"
    R"j("hangCopiedTextOnRack":{"bool":true},"instantScreenshotSaving":{"bool":false},)j"
    R"j("lastExplorerFolderPath":{"string":"/kept/lastExplorerFolderPath"},)j"
    R"j("lastScheduledCleanTimestamp":{"double":1.25},)j"
    R"j("photoNamingFormat":{"string":"Date + Suffix (2026-11-10_14-32-28_Photo)"},)j"
    R"j("powerRenameDateFormat":{"string":"dd-MM-yyyy"},"rackCopiedTextMaxLetters":{"int":33},)j"
    R"j("rackMaxHangers":{"int":33},"rackRetentionMinutes":{"int":33},)j"
    R"j("renamePhotos":{"bool":true},)j"
    R"j("scheduledCleanFrequency":{"string":"/kept/scheduledCleanFrequency"},)j"
    R"j("showDragDropSuggestion":{"bool":false},"showMenuBarCountBadge":{"bool":false},)j"
    R"j("showToolbarLabels":{"bool":true}})j";

// Walks the properties of the class instead of a list of names, so a property added later is
// assigned too and must appear in the expected text if it is persisted. After the assignments the
// file is compared as a whole, then each property of a reloaded instance is compared with the
// assigned value or with the launch default.
TEST_F(AppSettingsTest, EverySettingIsStoredUnderItsOwnNameAndReadsBack) {
    const QString path = makeTempFolder(QStringLiteral("store")) + QStringLiteral("/defaults.json");
    const QList<CustomTriageRule> rules{CustomTriageRule::make(
        QUuid(QStringLiteral("{6f1c3c9a-1b0a-4e0b-9b8e-2a4c5d6e7f80}")), "Zips", "zip", "/kept/zips", true)};
    // A value other than the one at launch, for every property.
    auto changed = [&](const QMetaProperty& property, const QVariant& current) -> QVariant {
        const QString name = QString::fromLatin1(property.name());
        // Chooses by the type of the current value, so the property has to be read before it is
        // written. Flipping a bool or adding 1.25 ensures a difference from launch: a font size of
        // 13.5 becomes 14.75 and a timestamp of 0 becomes 1.25, as in the expected text.
        switch (current.typeId()) {
        case QMetaType::Bool:
            return !current.toBool();
        case QMetaType::LongLong:
            // 33 differs from the defaults and lies inside the load ranges, so clamping on reload
            // leaves it alone.
            return qint64(33);
        case QMetaType::Double:
            return current.toDouble() + 1.25;
        case QMetaType::QString:
            // The value contains the property's name, so two text settings that swapped their
            // storage keys would be noticed.
            return QStringLiteral("/kept/") + name;
        case QMetaType::QStringList:
            return QStringList{QStringLiteral("/kept"), name};
        }
        // These enums have no constant in QMetaType::Type to switch on, so their meta types are
        // compared instead.
        if (current.metaType() == QMetaType::fromType<AppLanguage>())
            return QVariant::fromValue(AppLanguage::de);
        if (current.metaType() == QMetaType::fromType<PhotoNamingFormat>())
            return QVariant::fromValue(PhotoNamingFormat::dateSuffix);
        if (current.metaType() == QMetaType::fromType<PowerRenameDateFormat>())
            return QVariant::fromValue(PowerRenameDateFormat::dayMonthYear);
        // Whatever is left is taken to be the rule list, so a property of a new type needs its own
        // case above.
        return QVariant::fromValue(rules);
    };
    QMap<QString, QVariant> assigned;
    {
        // The inner scope destroys the settings and then the store before the file is read, so
        // anything written as late as their destructors is included.
        JsonFileUserDefaults store(path);
        AppSettings s(store, folders, screenshots);
        const QMetaObject* meta = s.metaObject();
        // Starting at propertyOffset() skips objectName, which comes from QObject and is not a
        // setting.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QVariant value = changed(property, property.read(&s));
            // write() returns false for a property without a setter or a value it cannot convert.
            // The test stops there, since the comparisons below rely on a complete set of
            // assignments.
            ASSERT_TRUE(property.write(&s, value)) << property.name();
            assigned.insert(QString::fromLatin1(property.name()), value);
        }
    }

    const QJsonObject file = QJsonDocument::fromJson(readFile(path)).object();
    // The encoded rules are filled in at run time as Base64. The rest can be compared byte for
    // byte because QJsonObject keeps its keys sorted and the compact form adds no white space.
    QByteArray expected(kEveryStoredSetting);
    expected.replace("RULES", encodeCustomRules(rules).toBase64());
    EXPECT_EQ(QJsonDocument(file).toJson(QJsonDocument::Compact), expected);

    JsonFileUserDefaults store(path);
    AppSettings reloaded(store, folders, screenshots);
    // The fixture's store has not been touched in this test, so this instance supplies the launch
    // defaults.
    AppSettings atLaunch(defaults, folders, screenshots);
    for (auto it = assigned.cbegin(); it != assigned.cend(); ++it) {
        const QByteArray name = it.key().toLatin1();
        // Being in the file is what marks a setting as persisted, so layout properties are
        // expected to be back at their launch values.
        const bool kept = file.contains(it.key()) && it.key() != QLatin1String("autoExtractZips");
        EXPECT_EQ(reloaded.property(name), kept ? it.value() : atLaunch.property(name)) << name.constData();
    }
}

TEST_F(AppSettingsTest, RulesKeepIdsAndOrderAcrossReload) {
    auto s = load();
    const auto builtIn = s->customRules();
    // make() turns ".ZIP" into "zip", and the new rule goes behind the built-in ones. The whole
    // list is saved, so after the reload the built-in rules come from the store and no longer from
    // the defaults.
    ASSERT_TRUE(
        s->addCustomRule(CustomTriageRule::make(QUuid::createUuid(), "Zips", ".ZIP", "/tmp/zips", true)));
    auto reloaded = load()->customRules();
    ASSERT_EQ(reloaded.size(), 3);
    EXPECT_EQ(reloaded[0], builtIn[0]);
    EXPECT_EQ(reloaded[1], builtIn[1]);
    EXPECT_EQ(reloaded[2].fileExtension, QStringLiteral("zip"));
    EXPECT_EQ(reloaded, s->customRules());
}

TEST_F(AppSettingsTest, RulesWithoutExtensionAreRefused) {
    auto s = load();
    // Normalising strips the dots and leaves an empty extension in all three cases. A rule without
    // an extension matches no file, so it is turned away here.
    for (const char* ext : {"", ".", ".."})
        EXPECT_FALSE(s->addCustomRule(CustomTriageRule::make(QUuid::createUuid(), "x", ext, "/tmp", true)))
            << ext;
    EXPECT_EQ(s->customRules().size(), 2);
    // A refusal must come before saving, or the built-in rules would be stored without any change
    // by the user.
    EXPECT_TRUE(defaults.writes.isEmpty());
}

TEST_F(AppSettingsTest, RemovingARuleSavesAndAppliesTheScreenshotPreference) {
    auto s = load();
    const auto rules = s->customRules();
    // An unknown id still runs the save path: the list stays as it was, but one write of the rules
    // and one of the thumbnail preference are recorded. The matching removal below adds the second
    // preference write.
    s->removeCustomRule(QUuid::createUuid()); // not in the list
    EXPECT_EQ(s->customRules(), rules);
    EXPECT_EQ(defaults.writes.count(QStringLiteral("customRules")), 1);
    EXPECT_EQ(screenshots.showThumbnailWrites.size(), 1);

    s->removeCustomRule(rules[0].id);
    ASSERT_EQ(s->customRules().size(), 1);
    EXPECT_EQ(s->customRules()[0], rules[1]);
    EXPECT_EQ(screenshots.showThumbnailWrites.size(), 2);
}

TEST_F(AppSettingsTest, UndecodableRulesGiveBuiltInsAndAreKeptAside) {
    // The entry has no isEnabled, which decoding requires, so the stored list is rejected.
    const QByteArray bad = R"([{"id":"6F1C3C9A-1B0A-4E0B-9B8E-2A4C5D6E7F80","name":"x","fileExtension":"a",
                              "destinationPath":"/tmp"}])";
    defaults.setData(QStringLiteral("customRules"), bad);
    // Drops the record of the seeding, so the check for no writes below speaks for loading alone.
    defaults.writes.clear();
    auto s = load();
    EXPECT_EQ(s->customRules().size(), 2);
    EXPECT_EQ(s->customRules()[0].name, QStringLiteral("E-Books & Epubs"));
    EXPECT_EQ(defaults.dataValue(QStringLiteral("customRules")), bad); // untouched until a change
    EXPECT_TRUE(defaults.writes.isEmpty());

    // The first change replaces the undecodable bytes, and they are copied to customRules.bak so
    // that they can still be recovered. Removing one of the two built-in rules leaves one for the
    // reload to find.
    s->removeCustomRule(s->customRules()[1].id);
    EXPECT_EQ(defaults.dataValue(QStringLiteral("customRules.bak")), bad);
    EXPECT_EQ(load()->customRules().size(), 1);
}

// An empty array differs from a missing entry: it is what remains once every rule has been
// removed. Using the built-in rules here would bring removed rules back at the next start.
TEST_F(AppSettingsTest, AStoredEmptyArrayIsAnEmptyList) {
    defaults.setData(QStringLiteral("customRules"), "[]");
    EXPECT_TRUE(load()->customRules().isEmpty());
}

// Background readers get copies while the main thread assigns; run this under
// -DKELVANE_SANITIZE=thread to check it.
TEST_F(AppSettingsTest, ReadersOnOtherThreadsSeeWholeLists) {
    auto s = load();
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    // The readers only count mismatches, and the main thread makes the assertion after joining
    // them.
    std::atomic<int> torn{0};
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                const auto rules = s->customRules();
                const auto folders = s->customWatchedFolders();
                // The list starts with two rules and is only ever assigned two or three, so
                // another size would be a list seen halfway through a change. The folder count is
                // 0, 2, 4 or 6, so an odd count would show the same.
                if (rules.size() != 2 && rules.size() != 3)
                    ++torn;
                if (folders.size() % 2 != 0)
                    ++torn;
            }
        });
    }
    const auto builtIn = s->customRules();
    for (int i = 0; i < 500; ++i) {
        // Each round starts from the built-in rules, so the list does not grow: an even i gives
        // two rules and an odd i gives three.
        auto rules = builtIn;
        if (i % 2)
            rules.append(CustomTriageRule::make(QUuid::createUuid(), "r", "txt", "/tmp", true));
        s->setCustomRules(rules);
        s->setCustomWatchedFolders(QStringList(i % 4 * 2, QStringLiteral("/f")));
    }
    // The flag has to be set before the joins, or the readers would loop forever. They use s and
    // torn by reference, so both must live until the last join returns.
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn, 0);
}

} // namespace
