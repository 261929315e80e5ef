/*
 * Checks the logic behind the settings window without building a widget: pane search, the clean-up
 * message, the custom rule form, slider conversions, watched folder lists and the update button's
 * state. Pure functions are run against inputs paired with expected results. The view model gets a
 * clean-up callback, or an empty one in tests that never clean up. Clean-up runs as a job, so its
 * test waits for the jobs before reading the feedback. The rule form writes into an AppSettings
 * built over fakes, which have to be constructed first.
 */
#include "core/settings/AppSettings.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/Jobs.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "ui/settings/SettingsViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

TEST(SettingsPanes, FilterByTheEnglishTitle) {
    using P = SettingsPane;
    struct Case {
        QString query;
        QList<SettingsPane> expected;
    };
    // The query is matched anywhere in the title, ignoring case and without trimming. A lone space
    // therefore finds the four panes with a space in their title, and " rules" still finds "Triage
    // Rules". The French word finds nothing, as translated titles are not searched.
    const QList<Case> cases = {
        {"", allSettingsPanes()},
        {"RULES", {P::rules, P::customRules}},
        {"rules", {P::rules, P::customRules}},
        {" ", {P::rules, P::customRules, P::media, P::shortcuts}},
        {"&", {P::media, P::shortcuts}},
        {" rules", {P::rules, P::customRules}},
        {"Règles", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filteredPanes(c.query), c.expected) << c.query.toStdString();
    EXPECT_EQ(allSettingsPanes().size(), 7);
    for (const SettingsPane pane : allSettingsPanes())
        EXPECT_EQ(settingsPaneFromTitle(settingsPaneTitle(pane)), pane);
    // Unlike the search, this lookup does not ignore case.
    EXPECT_EQ(settingsPaneFromTitle(QStringLiteral("general")), std::nullopt);
}

TEST(SettingsViewModel, StartsOnTheRulesPaneAndFilteringNeverChangesTheSelection) {
    SettingsViewModel model({});
    EXPECT_EQ(model.selectedPane(), SettingsPane::rules);
    model.setSearchQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(model.filteredPanes().isEmpty());
    EXPECT_EQ(model.selectedPane(), SettingsPane::rules);
    // Created after the first checks, so it counts only what choosing the already selected pane
    // emits: nothing.
    QSignalSpy changed(&model, &SettingsViewModel::selectedPaneChanged);
    model.setSelectedPane(SettingsPane::rules);
    EXPECT_EQ(changed.count(), 0);
}

TEST(SettingsViewModel, CleanUpShowsTheCountUntilTheLastPressTimesOut) {
    // The callback reads this from inside a job, and the test changes it between the two presses.
    std::atomic_int moved = 0;
    SettingsViewModel model([&](JobControl&) { return moved.load(); });
    EXPECT_EQ(SettingsViewModel::cleanupMessage(0), QStringLiteral("Desktop already clean (0 screenshots found)"));
    EXPECT_EQ(SettingsViewModel::cleanupMessage(1), QStringLiteral("Moved 1 screenshot to Pictures/Screenshots/"));
    EXPECT_EQ(SettingsViewModel::cleanupMessage(12), QStringLiteral("Moved 12 screenshots to Pictures/Screenshots/"));

    EXPECT_EQ(model.cleanupReset().interval(), SettingsViewModel::kCleanupFeedbackMs);
    model.cleanUpScreenshots();
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model.cleanupFeedback(), QStringLiteral("Desktop already clean (0 screenshots found)"));
    // Lets the first wait run down noticeably. Had the second press left the timer alone, the time
    // remaining could not exceed leftAfterFirst.
    QTest::qWait(400);
    const int leftAfterFirst = model.cleanupReset().remainingTime();
    moved = 2;
    model.cleanUpScreenshots(); // a second press restarts the wait
    ASSERT_TRUE(waitForJobs());
    EXPECT_GT(model.cleanupReset().remainingTime(), leftAfterFirst);
    EXPECT_EQ(model.cleanupFeedback(), QStringLiteral("Moved 2 screenshots to Pictures/Screenshots/"));

    model.cleanupReset().start(1); // let the wait run out
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.cleanupFeedback(); }, 5000));
}

TEST(SettingsViewModel, TheRuleFormAddsOneEnabledRuleAndKeepsItsFormat) {
    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("rules"))};
    FakeScreenshotLocations screenshots;
    AppSettings settings(defaults, folders, screenshots);
    // Starts from an empty list, so the sizes below count only what the form added.
    settings.setCustomRules({});
    SettingsViewModel model({});
    EXPECT_EQ(model.newRuleExtension(), QStringLiteral("csv"));
    EXPECT_FALSE(model.canAddRule());
    model.setNewRuleName(QStringLiteral("Bundles"));
    EXPECT_FALSE(model.canAddRule());
    model.setNewRuleName(QString());
    model.setNewRulePath(QStringLiteral("/home/u/Bundles"));
    EXPECT_FALSE(model.canAddRule());
    model.setNewRuleName(QStringLiteral(" "));
    EXPECT_TRUE(model.canAddRule()); // only emptiness counts
    model.setNewRuleName(QStringLiteral("Bundles"));
    model.setNewRuleExtension(QStringLiteral("tar.gz"));
    model.addRule(settings);

    ASSERT_EQ(settings.customRules().size(), 1);
    const CustomTriageRule rule = settings.customRules().first();
    EXPECT_EQ(rule.name, QStringLiteral("Bundles"));
    EXPECT_EQ(rule.fileExtension, QStringLiteral("tar.gz"));
    EXPECT_EQ(rule.destinationPath, QStringLiteral("/home/u/Bundles"));
    EXPECT_TRUE(rule.isEnabled);
    EXPECT_TRUE(model.newRuleName().isEmpty());
    EXPECT_TRUE(model.newRulePath().isEmpty());
    // Adding clears the name and the path but keeps the extension for the next rule. The two empty
    // fields are what disables the form again.
    EXPECT_EQ(model.newRuleExtension(), QStringLiteral("tar.gz"));
    EXPECT_FALSE(model.canAddRule());
    model.addRule(settings); // disabled: nothing added
    EXPECT_EQ(settings.customRules().size(), 1);
}

TEST(SettingsSliders, RetentionAndCopiedTextLimit) {
    using namespace settings_sliders;
    EXPECT_EQ(retentionPresets().size(), 19);
    // 100 minutes is no preset and lands on index 7, which stands for 120. Values past the last
    // preset stay on index 18, which is 11520 minutes or 8 days.
    EXPECT_EQ(retentionIndex(100), 7);
    EXPECT_EQ(retentionMinutes(retentionIndex(100)), 120);
    EXPECT_EQ(retentionIndex(1), 0);
    EXPECT_EQ(retentionIndex(11520), 18);
    EXPECT_EQ(retentionIndex(99999), 18);
    EXPECT_EQ(retentionMinutes(18), 11520);
    EXPECT_EQ(retentionMinutes(6.5), 120); // halves away from zero: index 7
    // The limit is rounded and held within 10 to 2000: 3 becomes 10, and 254.5 becomes 255.
    EXPECT_EQ(copiedTextLimit(3), 10);
    EXPECT_EQ(copiedTextLimit(2000.4), 2000);
    EXPECT_EQ(copiedTextLimit(99999), 2000);
    EXPECT_EQ(copiedTextLimit(254.5), 255);
}

TEST(SettingsWatchedFolders, AddByExactTextRemoveEveryEqualEntry) {
    const QStringList folders = {"/a", "/b", "/a"};
    // An entry already present leaves the list as it was, even the duplicate "/a". Case matters,
    // so "/B" is appended beside "/b".
    EXPECT_EQ(withWatchedFolder(folders, "/b"), folders);
    EXPECT_EQ(withWatchedFolder(folders, "/B"), QStringList({"/a", "/b", "/a", "/B"}));
    EXPECT_EQ(withWatchedFolder({}, "/c"), QStringList{"/c"});
    EXPECT_EQ(withoutWatchedFolder(folders, "/a"), QStringList{"/b"});
    EXPECT_EQ(withoutWatchedFolder(folders, "/x"), folders);
}

TEST(SettingsAbout, UpdateButtonFollowsTheUpdaterState) {
    struct Case {
        bool available, checking, downloading;
        std::optional<QString> latest;
        QString title;
        bool enabled, installs;
    };
    // An available update outranks a running check: with both set the button still installs, and
    // without a version its title stops at "Install v". Downloading counts only together with an
    // available update, where it disables the button while installs stays true.
    const QList<Case> cases = {
        {false, false, false, {}, "Check for Updates", true, false},
        {false, false, true, {}, "Check for Updates", true, false},
        {false, true, false, {}, "Checking...", false, false},
        {true, false, false, QStringLiteral("2.0"), "Install v2.0", true, true},
        {true, true, false, {}, "Install v", true, true},
        {true, false, true, QStringLiteral("2.0"), "Installing Update...", false, true},
    };
    for (const Case& c : cases) {
        const UpdateButtonState state = updateButtonState(c.available, c.checking, c.downloading, c.latest);
        EXPECT_EQ(state.title, c.title);
        EXPECT_EQ(state.enabled, c.enabled) << c.title.toStdString();
        EXPECT_EQ(state.installs, c.installs) << c.title.toStdString();
    }
}
