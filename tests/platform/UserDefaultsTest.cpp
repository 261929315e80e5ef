/*
 * Checks the JSON settings store against real files in temporary folders, together with the store
 * reader it can be given and the standard folder paths. Values are written through one
 * JsonFileUserDefaults and read back through another on the same path, so they have been to disk
 * and back. Damaged content and content that cannot be read are kept apart: the first is moved
 * aside at the first write, the second stays untouched until a read succeeds.
 */
#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"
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
        // This object is gone before the next one is built, so the values read below can come only
        // from the file.
        JsonFileUserDefaults d(path);
        d.setBool("b", true);
        d.setInt("i", 20);
        d.setDouble("d", 13.5);
        d.setString("s", "off");
        d.setStringList("l", {"a", "b"});
        // The explicit length keeps the leading zero byte; from the literal alone the array would
        // end there and be empty.
        d.setData("x", QByteArray("\x00\x01[]", 4));
        d.setDictionary("m", QJsonObject{{"/a", "Icons"}});
    }
    JsonFileUserDefaults d(path);
    EXPECT_EQ(d.boolValue("b"), true);
    EXPECT_EQ(d.intValue("i"), 20);
    EXPECT_EQ(d.doubleValue("d"), 13.5);
    // An int also reads as a double; the reverse, 13.5 read as an int, gives nothing.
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

    // On disk each value sits in an object keyed by its type, here {"i": {"int": 20}}.
    const auto doc = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(doc.value("i").toObject().value("int").toInt(), 20);
    // Neither the file nor its folder may grant anything to group or others.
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
    // Exactly one moved-aside file may exist after the write, and it must hold the old bytes.
    const QStringList aside = QDir(dir).entryList({"defaults.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(dir + "/" + aside[0]), "{ not json");
    EXPECT_EQ(JsonFileUserDefaults(path).boolValue("b"), true);
}

// A passing I/O error or a permission slip must not cost the user every other setting.
TEST(UserDefaults, AStoreThatCannotBeReadIsNeverReplaced) {
    const QString dir = makeTempFolder();
    const QByteArray original = R"({"autoSortMedia": {"bool": true}, "rackMaxHangers": {"int": 7}})";
    const QString path = writeFile(dir + "/defaults.json", original);
    bool readable = false;
    // The flag is captured by reference, so the same store object meets a failing reader first and
    // a working one later.
    auto reader = [&readable](const QString& p) {
        return readable ? StoreFile::readStore(p)
                        : StoreFile::ReadResult{StoreFile::ReadResult::Outcome::Unreadable,
                                                {},
                                                QStringLiteral("Input/output error")};
    };

    // The capture spans the constructor and two writes, so a count of 1 below means the failure is
    // logged once, not per attempt.
    testing::internal::CaptureStderr();
    JsonFileUserDefaults d(path, reader);
    d.setBool("enableNotifications", false);
    d.setInt("rackMaxHangers", 5);
    const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());

    EXPECT_EQ(readFile(path), original);
    // Hidden files are listed too, so a leftover temporary or moved-aside file would show up here.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.json"});
    EXPECT_EQ(d.boolValue("enableNotifications"), false); // kept for this run
    EXPECT_EQ(log.count("cannot be read"), 1) << qPrintable(log);

    // Once it can be read, what it holds survives beneath this run's changes.
    readable = true;
    // This write merges: autoSortMedia comes from the disk, while rackMaxHangers ends as this
    // run's 5, not the stored 7.
    d.setBool("renamePhotos", true);
    JsonFileUserDefaults reread(path);
    EXPECT_EQ(reread.boolValue("autoSortMedia"), true);
    EXPECT_EQ(reread.intValue("rackMaxHangers"), 5);
    EXPECT_EQ(reread.boolValue("enableNotifications"), false);
    EXPECT_EQ(reread.boolValue("renamePhotos"), true);
}

TEST(UserDefaults, StoreReadTellsMissingFromUnreadable) {
    const QString dir = makeTempFolder();
    EXPECT_EQ(StoreFile::readStore(dir + "/none.json").outcome, StoreFile::ReadResult::Outcome::Missing);
    const StoreFile::ReadResult read = StoreFile::readStore(writeFile(dir + "/a.json", "{}"));
    EXPECT_EQ(read.outcome, StoreFile::ReadResult::Outcome::Read);
    EXPECT_EQ(read.bytes, "{}");
    // A folder in the store's place stands for a file that is there but cannot be read.
    QDir(dir).mkdir("b.json");
    EXPECT_EQ(StoreFile::readStore(dir + "/b.json").outcome, StoreFile::ReadResult::Outcome::Unreadable);
}

TEST(StandardFolders, HomeAndRootAreNotUsableFolders) {
    StandardFolders& f = StandardFolders::system();
    EXPECT_EQ(f.home(), TempHome::home());
    EXPECT_EQ(f.desktop(), TempHome::path("Desktop"));
    EXPECT_EQ(f.movies(), TempHome::path("Videos"));
    EXPECT_EQ(f.programData(), TempHome::path(".local/share/Pindle"));
    EXPECT_TRUE(f.isUsable(f.desktop()));
    EXPECT_FALSE(f.isUsable(f.home()));
    // A trailing slash must not let the home folder pass as a different path.
    EXPECT_FALSE(f.isUsable(f.home() + "/"));
    EXPECT_FALSE(f.isUsable("/"));
    EXPECT_FALSE(f.isUsable(""));
}

} // namespace
