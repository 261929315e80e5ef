#include "platform/StandardFolders.h"
#include "platform/linux/JsonFileUserDefaults.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(UserDefaults, TypedValuesRoundTripThroughTheFile) {
    const QString path = makeTempFolder() + "/Pindle/defaults.json";
    {
        JsonFileUserDefaults d(path);
        d.setBool("b", true);
        d.setInt("i", 20);
        d.setDouble("d", 13.5);
        d.setString("s", "off");
        d.setStringList("l", {"a", "b"});
        d.setData("x", QByteArray("\x00\x01[]", 4));
        d.setDictionary("m", QJsonObject{{"/a", "Icons"}});
    }
    JsonFileUserDefaults d(path);
    EXPECT_EQ(d.boolValue("b"), true);
    EXPECT_EQ(d.intValue("i"), 20);
    EXPECT_EQ(d.doubleValue("d"), 13.5);
    EXPECT_EQ(d.doubleValue("i"), 20.0);
    EXPECT_EQ(d.stringValue("s"), QStringLiteral("off"));
    EXPECT_EQ(d.stringListValue("l"), (QStringList{"a", "b"}));
    EXPECT_EQ(d.dataValue("x"), QByteArray("\x00\x01[]", 4));
    EXPECT_EQ(d.dictionaryValue("m"), (QJsonObject{{"/a", "Icons"}}));
    // A key of another type reads as missing.
    EXPECT_FALSE(d.boolValue("s").has_value());
    EXPECT_FALSE(d.intValue("d").has_value());
    EXPECT_FALSE(d.stringValue("missing").has_value());
    EXPECT_FALSE(d.dictionaryValue("l").has_value());

    const auto doc = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(doc.value("i").toObject().value("int").toInt(), 20);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(path).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & others, QFileDevice::Permissions());
}

TEST(UserDefaults, AnUnreadableStoreIsMovedAsideBeforeTheFirstWrite) {
    const QString dir = makeTempFolder();
    const QString path = writeFile(dir + "/defaults.json", "{ not json");
    JsonFileUserDefaults d(path);
    EXPECT_FALSE(d.boolValue("b").has_value());
    EXPECT_EQ(readFile(path), "{ not json"); // reading never writes
    d.setBool("b", true);
    const QStringList aside = QDir(dir).entryList({"defaults.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(dir + "/" + aside[0]), "{ not json");
    EXPECT_EQ(JsonFileUserDefaults(path).boolValue("b"), true);
}

TEST(StandardFolders, HomeAndRootAreNotUsableFolders) {
    StandardFolders& f = StandardFolders::system();
    EXPECT_EQ(f.home(), TempHome::home());
    EXPECT_EQ(f.desktop(), TempHome::path("Desktop"));
    EXPECT_EQ(f.movies(), TempHome::path("Videos"));
    EXPECT_EQ(f.programData(), TempHome::path(".local/share/Pindle"));
    EXPECT_TRUE(f.isUsable(f.desktop()));
    EXPECT_FALSE(f.isUsable(f.home()));
    EXPECT_FALSE(f.isUsable(f.home() + "/"));
    EXPECT_FALSE(f.isUsable("/"));
    EXPECT_FALSE(f.isUsable(""));
}

} // namespace
