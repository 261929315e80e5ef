// The real program's settings window, driven from the keyboard: what is changed there is in the
// defaults after a restart, and the program acts on it.
#include "core/settings/CustomTriageRule.h"
#include "support/DesktopSession.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QString kStatusTitle = QStringLiteral("Kelvane Status");
const QString kSettingsTitle = QStringLiteral("Kelvane Settings");
constexpr int kStartMs = 20000;

// Key presses to the window that has the keyboard, with time for each to arrive.
bool keys(const DesktopSession& session, const QStringList& names) {
    return xdotool(session, QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")} +
                           names);
}

bool press(const DesktopSession& session, const QString& name, int times) {
    QStringList names;
    for (int i = 0; i < times; ++i)
        names.append(name);
    return keys(session, names);
}

bool type(const DesktopSession& session, const QString& text) {
    return xdotool(session, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// Gives the window with exactly this title the keyboard (there is no window manager to do it).
bool focusWindow(const DesktopSession& session, const QString& title) {
    const QByteArray ids = session.runTool(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    const QString id = QString::fromLatin1(ids.split('\n').value(0)).trimmed();
    if (id.isEmpty() || !xdotool(session, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}))
        return false;
    QTest::qWait(300);
    return true;
}

QJsonObject defaultsOf(const DesktopSession& session) {
    return QJsonDocument::fromJson(readFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"))).object();
}

QList<CustomTriageRule> rulesIn(const QJsonObject& defaults) {
    const QByteArray data = QByteArray::fromBase64(
        defaults.value(QStringLiteral("customRules")).toObject().value(QStringLiteral("data")).toString().toLatin1());
    return decodeCustomRules(data).value_or(QList<CustomTriageRule>());
}

bool hasRule(const QJsonObject& defaults, const QString& name, const QString& extension, const QString& folder) {
    const QList<CustomTriageRule> rules = rulesIn(defaults);
    return std::any_of(rules.cbegin(), rules.cend(), [&](const CustomTriageRule& rule) {
        return rule.name == name && rule.fileExtension == extension && rule.destinationPath == folder;
    });
}

} // namespace

TEST(SettingsSession, ChangesSurviveARestartAndANewRuleFilesAMatchingDownload) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString destination = session.home() + QStringLiteral("/Documents/Exports");
    ASSERT_TRUE(QDir().mkpath(destination));

    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs)) << kelvane->readAllStandardError().toStdString();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000)); // the explorer opens at launch
    QTest::qWait(1000);

    // The explorer's menu opens the settings window.
    ASSERT_TRUE(focusWindow(session, QStringLiteral("Kelvane")));
    ASSERT_TRUE(keys(session, {QStringLiteral("ctrl+comma")}));
    ASSERT_TRUE(session.waitForWindow(kSettingsTitle, 5000));
    ASSERT_TRUE(focusWindow(session, kSettingsTitle));

    // The search field has the keyboard and the window shows Triage Rules: Tab reaches the pane
    // list, Tab again the first switch (invoices), and seven more the weekly schedule.
    ASSERT_TRUE(press(session, QStringLiteral("Tab"), 2));
    ASSERT_TRUE(keys(session, {QStringLiteral("space")}));
    ASSERT_TRUE(press(session, QStringLiteral("Tab"), 7));
    ASSERT_TRUE(keys(session, {QStringLiteral("space")}));

    // Back to the list and down to Custom Rules; past the four presets lies the new rule's name.
    ASSERT_TRUE(press(session, QStringLiteral("shift+Tab"), 8));
    ASSERT_TRUE(keys(session, {QStringLiteral("Down")}));
    ASSERT_TRUE(press(session, QStringLiteral("Tab"), 5));
    ASSERT_TRUE(type(session, QStringLiteral("Exports")));
    // The format menu: .json is its ninth entry.
    ASSERT_TRUE(keys(session, {QStringLiteral("Tab"), QStringLiteral("space")}));
    ASSERT_TRUE(press(session, QStringLiteral("Down"), 9));
    ASSERT_TRUE(keys(session, {QStringLiteral("Return")}));
    // The destination through the folder dialog: its path typed, then Return.
    ASSERT_TRUE(keys(session, {QStringLiteral("Tab"), QStringLiteral("space")}));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Find Directory"), 5000));
    QTest::qWait(500);
    ASSERT_TRUE(type(session, destination));
    for (int i = 0; i < 3 && session.findWindow(QStringLiteral("Find Directory")); ++i) {
        keys(session, {QStringLiteral("Return")}); // the first may only take the completion
        QTest::qWait(600);
    }
    ASSERT_FALSE(session.findWindow(QStringLiteral("Find Directory")));
    ASSERT_TRUE(focusWindow(session, kSettingsTitle));
    ASSERT_TRUE(keys(session, {QStringLiteral("Tab"), QStringLiteral("space")})); // Add Rule

    const QString json = QStringLiteral("json");
    const QString name = QStringLiteral("Exports");
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasRule(defaultsOf(session), name, json, destination); }, 5000))
        << readFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json")).toStdString();

    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));

    auto restarted = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs)) << restarted->readAllStandardError().toStdString();
    // The watcher starts after the explorer opens.
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000));
    QTest::qWait(1000);
    const QJsonObject defaults = defaultsOf(session);
    EXPECT_TRUE(defaults.value(QStringLiteral("autoSortInvoices")).toObject().value(QStringLiteral("bool")).toBool());
    EXPECT_EQ(defaults.value(QStringLiteral("scheduledCleanFrequency")).toObject().value(QStringLiteral("string")),
              QStringLiteral("weekly"));
    EXPECT_TRUE(hasRule(defaults, name, json, destination));

    // The restarted program files a download by the new rule.
    const QString download = writeFile(session.home() + QStringLiteral("/Downloads/report.json"), "{}");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(destination + QStringLiteral("/report.json")); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(download));

    restarted->terminate();
    ASSERT_TRUE(restarted->waitForFinished(10000));
}
