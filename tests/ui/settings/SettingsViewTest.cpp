#include "core/common/AppEvents.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/update/UpdateReceiverService.h"
#include "core/settings/L10n.h"
#include "support/Accessibility.h"
#include "support/FakeGlobalHotKey.h"
#include "support/FakeHttpTransport.h"
#include "support/FakeLaunchAtLogin.h"
#include "support/FakeNotifier.h"
#include "support/FakeProcessRunner.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWidgets.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/StatusItemHandler.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QUrl kManifest(QStringLiteral("https://updates.example/version.json"));

struct SettingsRig {
    SettingsRig()
        : settings(defaults, folders, screenshots),
          updater({transport, workspace, processes, QStringLiteral("1.0.0"), kManifest, QUrl(), {},
                   QStringLiteral("linux-x86_64"), [] { return InstallRootLookup{{}, QStringLiteral("no")}; }, 1,
                   [] {}}) {
        window = std::make_unique<SettingsView>(SettingsView::Services{
            settings, updater, login, workspace, folders, [this](JobControl&) { return ++cleanups; },
            [this](const QString&) { return chosenFolder; }, &hotKeys});
        window->show();
    }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    RazozaVaviRidazu* switchFor(const QString& title) const {
        return find<RazozaVaviRidazu>(QStringLiteral("switch:") + title);
    }
    // As a click or the space key does it, whatever pane is shown.
    void click(QAbstractButton* button) const { button->click(); }

    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("settings"))};
    FakeScreenshotLocations screenshots;
    AppSettings settings;
    FakeHttpTransport transport;
    FakeWorkspace workspace;
    FakeProcessRunner processes;
    FakeLaunchAtLogin login;
    UpdateReceiverService updater;
    FakeNotifier notifier;
    NotificationHelper notifications{settings, notifier};
    FakeGlobalHotKey hotKey;
    StatusItemHandler hotKeys{{settings, notifications, AppEvents::shared(), folders, {}, {}, nullptr, &hotKey}};
    int cleanups = 0;
    QString chosenFolder;
    std::unique_ptr<SettingsView> window;
};

} // namespace

TEST(SettingsView, OpensOnTheRulesPaneAndTheSearchFiltersOnlyTheSidebar) {
    SettingsRig rig;
    EXPECT_EQ(rig.window->size(), QSize(680, 480));
    EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::rules));
    QListView* list = rig.window->sidebar()->list();
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(list->model()->rowCount(), 7);
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Triage Rules"));

    QTest::keyClicks(rig.window->sidebar()->searchField(), QStringLiteral("RULES"));
    EXPECT_EQ(list->model()->rowCount(), 2);
    QTest::keyClicks(rig.window->sidebar()->searchField(), QStringLiteral("zz"));
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::rules));

    rig.window->sidebar()->searchField()->clear();
    rig.window->model().setSearchQuery(QString());
    list->setCurrentIndex(list->model()->index(6, 0)); // the keyboard moves through the rows too
    EXPECT_EQ(rig.window->model().selectedPane(), SettingsPane::about);
    EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::about));
}

TEST(SettingsView, SwitchesWriteTheirSettingAndFollowChangesMadeElsewhere) {
    SettingsRig rig;
    RazozaVaviRidazu* invoices = rig.switchFor(QStringLiteral("Auto-file Invoices & Receipts (PDF)"));
    ASSERT_NE(invoices, nullptr);
    EXPECT_FALSE(invoices->isChecked());
    rig.click(invoices);
    EXPECT_TRUE(rig.settings.autoSortInvoices());
    rig.settings.setAutoSortInvoices(false);
    EXPECT_FALSE(invoices->isChecked());

    for (const char* value : {"weekly", "daily", "off"}) {
        rig.click(rig.find<QPushButton>(QStringLiteral("schedule:") + QLatin1String(value)));
        EXPECT_EQ(rig.settings.scheduledCleanFrequency(), QLatin1String(value));
    }

    rig.click(rig.find<QPushButton>(QStringLiteral("cleanUpNow")));
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(rig.cleanups, 1);
    EXPECT_EQ(rig.find<QLabel>(QStringLiteral("cleanupFeedback"))->text(),
              QStringLiteral("✓ Moved 1 screenshot to Pictures/Screenshots/"));
}

// A screen reader's or voice control's action changes the setting once, as a click does; a text set
// through the accessible interface drives the window as typing does.
TEST(SettingsView, AssistiveActionsDoWhatAClickDoes) {
    SettingsRig rig;
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QSignalSpy generalPDFs(&rig.settings, &AppSettings::autoSortGeneralPDFsChanged);
    QSignalSpy frequency(&rig.settings, &AppSettings::scheduledCleanFrequencyChanged);
    QSignalSpy dateFormat(&rig.settings, &AppSettings::powerRenameDateFormatChanged);
    QAccessibleInterface* panes = accessible(rig.window->sidebar()->list());
    struct Case {
        const char* name;
        std::function<QAccessibleInterface*()> control;
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"switch", [&] { return accessible(rig.switchFor(QStringLiteral("Auto-file General PDFs (Documents, Attests)"))); },
         [&] {
             EXPECT_TRUE(rig.settings.autoSortGeneralPDFs());
             EXPECT_EQ(generalPDFs.count(), 1);
         }},
        {"segment", [&] { return accessible(rig.find<QPushButton>(QStringLiteral("schedule:weekly"))); },
         [&] {
             EXPECT_EQ(rig.settings.scheduledCleanFrequency(), QStringLiteral("weekly"));
             EXPECT_EQ(frequency.count(), 1);
         }},
        {"chosen segment again", [&] { return accessible(rig.find<QPushButton>(QStringLiteral("schedule:weekly"))); },
         [&] {
             EXPECT_EQ(rig.settings.scheduledCleanFrequency(), QStringLiteral("weekly"));
             EXPECT_EQ(frequency.count(), 1);
             EXPECT_TRUE(rig.find<QPushButton>(QStringLiteral("schedule:weekly"))->isChecked());
         }},
        {"sidebar row", [&] { return accessibleNamed(panes, QStringLiteral("Photos & Media")); },
         [&] { EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::media)); }},
        {"selected sidebar row again", [&] { return accessibleNamed(panes, QStringLiteral("Photos & Media")); },
         [&] {
             EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::media));
             EXPECT_TRUE(accessibleNamed(panes, QStringLiteral("Photos & Media"))->state().selected);
         }},
        {"radio", [&] { return accessible(rig.find<QRadioButton>(QStringLiteral("powerRenameDateFormat:yyyyMMdd"))); },
         [&] {
             EXPECT_EQ(rig.settings.powerRenameDateFormat(), PowerRenameDateFormat::compactDate);
             EXPECT_EQ(dateFormat.count(), 1);
         }},
        {"launch at login", [&] { return accessible(rig.switchFor(QStringLiteral("Launch Pindle at Login"))); },
         [&] {
             EXPECT_TRUE(rig.login.registered);
             EXPECT_TRUE(rig.switchFor(QStringLiteral("Launch Pindle at Login"))->isChecked());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        invokeAction(c.control(), toggle);
        c.expect();
    }

    // Texts set as an assistive tool sets them: the search filters, the rule name enables Add Rule.
    accessible(rig.window->sidebar()->searchField())->setText(QAccessible::Value, QStringLiteral("rules"));
    EXPECT_EQ(rig.window->sidebar()->list()->model()->rowCount(), 2);
    rig.window->model().setSelectedPane(SettingsPane::customRules);
    rig.chosenFolder = QStringLiteral("/data/Books");
    rig.click(rig.find<QPushButton>(QStringLiteral("chooseRuleFolder")));
    QAccessibleInterface* name = accessible(rig.find<QLineEdit>(QStringLiteral("newRuleName")));
    ASSERT_NE(name->editableTextInterface(), nullptr);
    name->editableTextInterface()->insertText(0, QStringLiteral("Books"));
    EXPECT_EQ(rig.window->model().newRuleName(), QStringLiteral("Books"));
    EXPECT_TRUE(rig.find<QPushButton>(QStringLiteral("addRule"))->isEnabled());
}

// The window keeps its width in every language: no pane is wider than the detail area, and a
// sidebar title too long for its row is cut short, read whole by assistive technology and in its
// tooltip.
TEST(SettingsView, TheWindowKeepsItsWidthInEveryLanguage) {
    SettingsRig rig;
    QListView* list = rig.window->sidebar()->list();
    auto* detail = rig.find<QScrollArea>(QStringLiteral("settingsDetail"));
    bool sawCut = false;
    for (const AppLanguage language : allCases<AppLanguage>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        rig.settings.setAppLanguage(language);
        for (const SettingsPane pane : allSettingsPanes()) {
            rig.window->model().setSelectedPane(pane);
            QApplication::processEvents(); // the layouts take in the new words
            EXPECT_LE(detail->widget()->minimumSizeHint().width(), detail->viewport()->width())
                << settingsPaneTitle(pane).toStdString() << " is cut at the right";
        }
        list->doItemsLayout();
        QApplication::processEvents();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(rig.window->sidebar()->width(), 200);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QString title = L10n::t(settingsPaneTitle(rig.window->model().filteredPanes()[row]), language);
            EXPECT_LE(list->visualRect(index).right(), list->viewport()->width());
            EXPECT_NE(accessibleNamed(accessible(list), title), nullptr) << title.toStdString();
            // The tooltip shows only where the title does not fit.
            QHelpEvent help(QEvent::ToolTip, list->visualRect(index).center(),
                            list->viewport()->mapToGlobal(list->visualRect(index).center()));
            QApplication::sendEvent(list->viewport(), &help);
            if (QToolTip::isVisible() && QToolTip::text() == title)
                sawCut = true;
            else
                EXPECT_LT(QFontMetrics(list->font()).horizontalAdvance(title) + 40, list->viewport()->width())
                    << title.toStdString() << " is cut without a tooltip";
        }
    }
    EXPECT_TRUE(sawCut) << "no shipped language has a title that needs cutting";
}

TEST(SettingsView, LaunchAtLoginShowsWhatIsRegistered) {
    SettingsRig rig;
    RazozaVaviRidazu* launch = rig.switchFor(QStringLiteral("Launch Pindle at Login"));
    ASSERT_NE(launch, nullptr);
    EXPECT_FALSE(launch->isChecked());
    rig.click(launch);
    EXPECT_TRUE(rig.login.registered);
    EXPECT_TRUE(launch->isChecked());
    rig.click(launch);
    EXPECT_FALSE(rig.login.registered);

    rig.login.works = false; // the entry cannot be written: the switch stays off
    rig.click(launch);
    EXPECT_FALSE(launch->isChecked());

    rig.login.registered = true; // registered outside the program: shown when the pane shows again
    rig.window->model().setSelectedPane(SettingsPane::about);
    rig.window->model().setSelectedPane(SettingsPane::general);
    EXPECT_TRUE(launch->isChecked());
}

TEST(SettingsView, WatchedFoldersAndRackControls) {
    SettingsRig rig;
    rig.chosenFolder = QStringLiteral("/data/Inbox");
    QPushButton* add = rig.find<QPushButton>(QStringLiteral("addWatchedFolder"));
    rig.click(add);
    rig.click(add);
    rig.chosenFolder = QStringLiteral("/data/inbox");
    rig.click(add);
    EXPECT_EQ(rig.settings.customWatchedFolders(), QStringList({"/data/Inbox", "/data/inbox"}));
    rig.chosenFolder.clear(); // cancelled
    rig.click(add);
    EXPECT_EQ(rig.settings.customWatchedFolders().size(), 2);
    const QList<QToolButton*> removes = rig.window->findChildren<QToolButton*>(QStringLiteral("removeWatchedFolder"));
    ASSERT_EQ(removes.size(), 2);
    rig.click(removes.first());
    EXPECT_EQ(rig.settings.customWatchedFolders(), QStringList{"/data/inbox"});

    rig.settings.setRackRetentionMinutes(100);
    auto* retention = rig.find<QSlider>(QStringLiteral("retentionSlider"));
    EXPECT_EQ(retention->value(), 7);
    retention->setValue(18);
    EXPECT_EQ(rig.settings.rackRetentionMinutes(), 11520);
    auto* copied = rig.find<QSlider>(QStringLiteral("copiedTextSlider"));
    copied->setValue(copied->minimum());
    EXPECT_EQ(rig.settings.rackCopiedTextMaxLetters(), 10);
    copied->setValue(copied->maximum());
    EXPECT_EQ(rig.settings.rackCopiedTextMaxLetters(), 2000);
}

TEST(SettingsView, CustomRulePresetsAndDeleteOnlyTheirOwnRule) {
    SettingsRig rig;
    rig.settings.setCustomRules({});
    EXPECT_NE(rig.find<QLabel>(QStringLiteral("noCustomRules")), nullptr);
    QPushButton* zip = rig.find<QPushButton>(QStringLiteral("preset:zip"));
    rig.click(zip);
    rig.click(zip);
    const QList<CustomTriageRule> rules = rig.settings.customRules();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].destinationPath, rig.folders.documents() + QStringLiteral("/Archives"));
    EXPECT_NE(rules[0].id, rules[1].id);

    QList<QToolButton*> deletes = rig.window->findChildren<QToolButton*>(QStringLiteral("deleteRule"));
    ASSERT_EQ(deletes.size(), 2);
    rig.click(deletes[1]);
    ASSERT_EQ(rig.settings.customRules().size(), 1);
    EXPECT_EQ(rig.settings.customRules().first().id, rules[0].id);

    QPushButton* addRule = rig.find<QPushButton>(QStringLiteral("addRule"));
    EXPECT_FALSE(addRule->isEnabled());
    QTest::keyClicks(rig.find<QLineEdit>(QStringLiteral("newRuleName")), QStringLiteral("Books"));
    rig.chosenFolder = QStringLiteral("/data/Books");
    rig.click(rig.find<QPushButton>(QStringLiteral("chooseRuleFolder")));
    EXPECT_EQ(rig.find<ElidedLabel>(QStringLiteral("newRuleDestination"))->fullText(), QStringLiteral("Folder: Books"));
    EXPECT_TRUE(addRule->isEnabled());
    rig.click(addRule);
    EXPECT_EQ(rig.settings.customRules().size(), 2);
    EXPECT_TRUE(rig.find<QLineEdit>(QStringLiteral("newRuleName"))->text().isEmpty());
    EXPECT_FALSE(addRule->isEnabled());
}

TEST(SettingsView, TheNamingGroupShowsOnlyWhileRenamingAndKeepsItsChoice) {
    SettingsRig rig;
    rig.window->model().setSelectedPane(SettingsPane::media);
    rig.window->show();
    QWidget* naming = rig.find<QWidget>(QStringLiteral("photoNamingFormat"));
    ASSERT_NE(naming, nullptr);
    EXPECT_FALSE(naming->isVisibleTo(rig.window.get()));
    rig.click(rig.switchFor(QStringLiteral("Rename Photos with Extracted Date")));
    EXPECT_TRUE(naming->isVisibleTo(rig.window.get()));
    EXPECT_TRUE(rig.find<QRadioButton>(QStringLiteral("photoNamingFormat:Prefix + Date (Photo_2026-11-10_14-32-28)"))
                    ->isChecked());
    rig.click(rig.find<QRadioButton>(QStringLiteral("photoNamingFormat:Keep Original Name")));
    rig.settings.setRenamePhotos(false);
    EXPECT_FALSE(naming->isVisibleTo(rig.window.get()));
    rig.settings.setRenamePhotos(true);
    EXPECT_EQ(rig.settings.photoNamingFormat(), PhotoNamingFormat::originalName);
    EXPECT_TRUE(rig.find<QRadioButton>(QStringLiteral("photoNamingFormat:Keep Original Name"))->isChecked());
}

TEST(SettingsView, ShortcutsShowLinuxKeyNamesAndTheHotKeyProblem) {
    EXPECT_EQ(ShortcutsPane::linuxKeyText(QStringLiteral("⌥Space")), QStringLiteral("Alt+Space"));
    EXPECT_EQ(ShortcutsPane::linuxKeyText(QStringLiteral("⌘I / ⌘F")), QStringLiteral("Ctrl+I / Ctrl+F"));
    SettingsRig rig;
    rig.window->model().setSelectedPane(SettingsPane::shortcuts);
    QLabel* problem = rig.find<QLabel>(QStringLiteral("hotKeyProblem"));
    EXPECT_FALSE(problem->isVisibleTo(rig.window.get()));

    // The desktop refuses the grab while the window is open: the note appears at once.
    rig.hotKey.refuse = true;
    rig.hotKeys.updateGlobalHotkeyRegistration();
    EXPECT_EQ(problem->text(), QStringLiteral("Alt+Space is already taken by another program."));
    EXPECT_TRUE(problem->isVisibleTo(rig.window.get()));
    // Switching the hot key off from the keyboard lets it go, and the note with it.
    RazozaVaviRidazu* hotKeySwitch = rig.switchFor(QStringLiteral("Global Hotkey (⌥Space) to Toggle Rack"));
    ASSERT_NE(hotKeySwitch, nullptr);
    EXPECT_EQ(hotKeySwitch->accessibleName(), QStringLiteral("Global Hotkey (Alt+Space) to Toggle Rack"));
    hotKeySwitch->setFocus();
    QTest::keyClick(hotKeySwitch, Qt::Key_Space);
    EXPECT_FALSE(rig.settings.globalHotkeyEnabled());
    rig.hotKeys.updateGlobalHotkeyRegistration(); // as the handler does on the setting's change once set up
    EXPECT_FALSE(problem->isVisibleTo(rig.window.get()));

    QStringList badges;
    for (QLabel* badge : rig.window->findChildren<QLabel*>(QStringLiteral("keyBadge")))
        badges.append(badge->text());
    EXPECT_EQ(badges.first(), QStringLiteral("Alt+Space"));
    EXPECT_FALSE(badges.join(QString()).contains(QStringLiteral("⌘")));
}

TEST(SettingsView, AboutShowsTheUpdaterStateAsPlainText) {
    SettingsRig rig;
    QPushButton* update = rig.find<QPushButton>(QStringLiteral("updateButton"));
    QLabel* status = rig.find<QLabel>(QStringLiteral("aboutStatus"));
    QLabel* notes = rig.find<QLabel>(QStringLiteral("aboutReleaseNotes"));
    EXPECT_EQ(update->text(), QStringLiteral("Check for Updates"));
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);

    const QJsonObject entry{{"version", "2.0.0"}, {"downloadUrl", "https://dl.example/k.tar.xz"},
                            {"notes", "<b>Faster</b>"}};
    rig.transport.answers[kManifest] = {{}, 200, QJsonDocument(QJsonObject{{"linux-x86_64", entry}}).toJson()};
    rig.transport.hold = true;
    rig.click(update);
    EXPECT_EQ(update->text(), QStringLiteral("Checking..."));
    EXPECT_FALSE(update->isEnabled());
    rig.transport.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.updater.isChecking(); }));
    EXPECT_EQ(update->text(), QStringLiteral("Install v2.0.0"));
    EXPECT_EQ(status->text(), QStringLiteral("Update v2.0.0 available!"));
    EXPECT_EQ(notes->text(), QStringLiteral("<b>Faster</b>"));
    EXPECT_FALSE(notes->isHidden());

    rig.click(rig.find<QPushButton>(QStringLiteral("openReceipts")));
    EXPECT_TRUE(QFileInfo(rig.folders.documents() + QStringLiteral("/Receipts")).isDir());
    ASSERT_FALSE(rig.workspace.opened.isEmpty());
    EXPECT_EQ(rig.workspace.opened.last(), QUrl::fromLocalFile(rig.folders.documents() + QStringLiteral("/Receipts")));
}
