/*
 * Checks the menu bar popover card from outside: the tests click, press keys or invoke accessible
 * actions, then read back the settings, the view model, the fakes' counters and the widgets. All
 * tests but the last build a CardRig, which joins one view model, one fake updater and one lazily
 * built card, so a change made through one of them should show in the others. Work that is put off
 * is waited for before it is checked. Many tests are sequences: later steps use the tab, the
 * counters or the files left by earlier ones.
 */
#include "core/settings/AppSettings.h"
#include "core/settings/L10n.h"
#include "support/Accessibility.h"
#include "support/FakeCompositor.h"
#include "support/FakePopoverUpdater.h"
#include "support/ShellRig.h"
#include "ui/controls/FocusRing.h"
#include "ui/controls/ModernToggleRow.h"
#include "ui/controls/Motion.h"
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/popover/ActivityRow.h"
#include "ui/popover/CardArea.h"
#include "ui/popover/CleanupButton.h"
#include "ui/popover/DryRunResultsView.h"
#include "ui/popover/HistoryCardView.h"
#include "ui/popover/MediaCardView.h"
#include "ui/popover/NamingChip.h"
#include "ui/popover/OstrelStyledMenuBarView.h"
#include "ui/popover/PopoverTabBar.h"
#include "ui/popover/RecentActionsModel.h"
#include "ui/popover/ToolsCardView.h"
#include "ui/popover/TriageCardView.h"
#include "ui/popover/UpdateBanner.h"
#include "ui/popover/UpdateRow.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The base ShellRig is built first, so services() can feed the model in the initializer list. The
// card comes into being only with the first call that needs it, which leaves a test time to change
// settings beforehand.
struct CardRig : ShellRig {
    CardRig() : model(services()) {
        // Motion is switched off before a card can exist, so that sizes, texts and visibility can
        // be compared right after a click instead of in the middle of an animation.
        motion::setEnabled(false);
        // The view model asks its host to resize through this callback. Here it only counts, so a
        // test can tell how many refits were asked for and when.
        model.refitPanel = [this] { ++refits; };
    }

    OstrelStyledMenuBarView& card() {
        if (!m_card) {
            m_card = std::make_unique<OstrelStyledMenuBarView>(model, settings, &updater, compositor);
            m_card->show();
        }
        return *m_card;
    }
    // Gives null when the card on show is of another type, so the call also checks which card is
    // up. Ask again after a change of tab, because the card area may then hold another card.
    template <typename T> T* shownCard() { return qobject_cast<T*>(card().cardArea()->card()); }

    // A filing recorded in the history, newest last.
    void record(int count) {
        // With count 30 this records f0.pdf to f29.pdf. No file is created on disk, so a test that
        // wants an undo to succeed must write the file at its destination itself.
        for (int i = 0; i < count; ++i)
            history.addAction(TriageAction::make(root + QStringLiteral("/Downloads/f%1.pdf").arg(i),
                                                 root + QStringLiteral("/Documents/f%1.pdf").arg(i),
                                                 QStringLiteral("f%1.pdf").arg(i), FileCategory::document,
                                                 QDateTime::currentDateTime(), QStringLiteral("Filed")));
        // The refresh delivers its result later, hence the wait. It waits for exactly count
        // entries, so the history has to be empty when record is called.
        model.refresh();
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.recentActions().size() == count; }));
    }

    FakePopoverUpdater updater;
    FakeCompositor compositor;
    AppViewModel model;
    int refits = 0;

private:
    // Declared last so that it is destroyed first: the card was given the model, the updater and
    // the compositor above, which have to outlive it.
    std::unique_ptr<OstrelStyledMenuBarView> m_card;
};

} // namespace

TEST(PopoverCard, TheBannerShowsOnlyForAKnownUpdateWithAVersion) {
    CardRig rig;
    UpdateBanner* banner = rig.card().banner();
    struct Case {
        bool available;
        std::optional<QString> version;
        bool shown;
    };
    // A version without an update and an update without a version both keep the banner hidden. The
    // case that shows it comes last, because the title and notes checks after the loop read the
    // banner it leaves behind.
    for (const Case& c : {Case{false, QStringLiteral("2.0"), false}, Case{true, std::nullopt, false},
                          Case{true, QStringLiteral("2.0"), true}}) {
        rig.updater.set(c.available, c.version, QStringLiteral("<b>Faster</b> filing"));
        EXPECT_EQ(banner->isVisibleTo(&rig.card()), c.shown);
    }
    EXPECT_EQ(banner->titleLabel()->text(), QStringLiteral("Update v2.0 available"));
    // The tags must appear as typed. With Qt's automatic format detection the label would render
    // the word in bold and swallow them.
    EXPECT_EQ(banner->notesLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(banner->notesLabel()->text(), QStringLiteral("<b>Faster</b> filing"));

    // The fourth argument marks a download under way: the button then names the work and cannot be
    // pressed. The notes are given but empty, which has to look the same as having none.
    rig.updater.set(true, QStringLiteral("2.0"), QString(), true);
    EXPECT_FALSE(banner->notesLabel()->isVisibleTo(banner)); // empty notes: no second line
    EXPECT_EQ(banner->installButton()->text(), QStringLiteral("Installing..."));
    EXPECT_FALSE(banner->installButton()->isEnabled());
    rig.updater.set(true, QStringLiteral("2.0"));
    EXPECT_EQ(banner->installButton()->text(), QStringLiteral("Install"));
    QTest::mouseClick(banner->installButton(), Qt::LeftButton);
    EXPECT_EQ(rig.updater.installs, 1);
}

TEST(PopoverCard, RackOnlyHidesTheFourRowsAndARefitFollowsOnlyAChange) {
    CardRig rig;
    OstrelStyledMenuBarView& card = rig.card();
    const int fullHeight = card.sizeHint().height();
    // Lets the event loop turn, so that a refit put off by the first show would have been counted
    // by now.
    QTest::qWait(10);
    EXPECT_EQ(rig.refits, 0); // the first show needs none

    // The rows hide within this call while the refit is put off, so by the time the refit runs the
    // card's size hint is already the smaller one.
    rig.model.setRackOnlyMode(true);
    for (QWidget* row : {static_cast<QWidget*>(card.tabBar()), static_cast<QWidget*>(card.titleLabel()),
                         static_cast<QWidget*>(card.cardArea()), static_cast<QWidget*>(card.settingsButton())})
        EXPECT_FALSE(row->isVisibleTo(&card));
    EXPECT_LT(card.sizeHint().height(), fullHeight);
    EXPECT_EQ(rig.refits, 0); // on the next turn, not at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.refits == 1; }));

    rig.model.setRackOnlyMode(false);
    EXPECT_TRUE(card.tabBar()->isVisibleTo(&card));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.refits == 2; }));
    EXPECT_EQ(card.sizeHint().height(), fullHeight);
}

TEST(PopoverCard, ATabClickSwapsTheCardAndTheTitleFollows) {
    CardRig rig;
    OstrelStyledMenuBarView& card = rig.card();
    EXPECT_NE(rig.shownCard<TriageCardView>(), nullptr);
    EXPECT_EQ(card.titleLabel()->text(), QStringLiteral("TRIAGE RULES"));
    // Visited from 3 down to 1, so that every click is a real change of tab and the loop ends on
    // media, which the checks after it rely on.
    const std::pair<int, const char*> tabs[] = {{3, "QUICK TOOLS"}, {2, "ACTIVITY & UNDO"}, {1, "MEDIA & PHOTOS"}};
    for (const auto& [tab, title] : tabs) {
        QTest::mouseClick(card.tabBar()->button(tab), Qt::LeftButton);
        EXPECT_EQ(rig.model.selectedTabRaw(), tab);
        EXPECT_TRUE(card.tabBar()->button(tab)->isChecked());
        EXPECT_FALSE(card.tabBar()->button(0)->isChecked());
        EXPECT_EQ(card.titleLabel()->text(), QString::fromUtf8(title));
    }
    EXPECT_NE(rig.shownCard<MediaCardView>(), nullptr);

    // The card already exists, so this checks that a new language reaches the texts on show and
    // the accessible names without building another card.
    rig.settings.setAppLanguage(AppLanguage::de);
    EXPECT_EQ(card.titleLabel()->text(), L10n::t(QStringLiteral("Media & Photos"), AppLanguage::de).toUpper());
    EXPECT_EQ(card.settingsButton()->text(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(card.tabBar()->button(0)->accessibleName(), QStringLiteral("Sortierregeln"));
}

// What a screen reader or voice control invokes changes the setting or the view model once, as a
// click does, and the tabs read as tabs.
// The card starts on the selected tab without a ring for a pointer opening; the ring appears once
// the keyboard moves.
TEST(PopoverCard, TheFocusRingShowsOnlyOnceTheKeyboardMoves) {
    CardRig rig;
    rig.card().setAttribute(Qt::WA_KeyboardFocusChange, false); // opened with the pointer
    rig.card().activateWindow();
    // The selected tab is to receive the focus when the window becomes active. Activation arrives
    // through the event loop, hence the wait, and its success also means that focusWidget is not
    // null below.
    PopoverTabButton* selected = rig.card().tabBar()->button(rig.model.selectedTabRaw());
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected->hasFocus(); }));
    EXPECT_FALSE(showsFocusRing(*selected));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, selected);
    EXPECT_TRUE(showsFocusRing(*next));
}

TEST(PopoverCard, AssistiveActionsDoWhatAClickDoes) {
    CardRig rig;
    rig.settings.setRenamePhotos(true);
    OstrelStyledMenuBarView& card = rig.card();
    PopoverTabBar* tabs = card.tabBar();
    // The spies count change signals, because a final value alone could not tell one change from a
    // needless repeat.
    QSignalSpy generalPDFs(&rig.settings, &AppSettings::autoSortGeneralPDFsChanged);
    QSignalSpy tab(&rig.model, &AppViewModel::selectedTabChanged);
    QSignalSpy naming(&rig.settings, &AppSettings::photoNamingFormatChanged);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString press = QAccessibleActionInterface::pressAction();
    struct Case {
        const char* name;
        // Looked up only when its case runs. The tool row and the naming chips belong to cards
        // that appear after an earlier case has switched the tab, so a pointer taken up front
        // could be null or stale.
        std::function<QWidget*()> control;
        QString action;
        std::function<void()> expect;
    };
    // One sequence on one rig, so order counts: the spies' counts add up, tab 3 must be open
    // before the tool row is used, and tab 1 before the naming chips.
    const Case cases[] = {
        {"switch on", [&] { return card.findChild<QWidget*>(QStringLiteral("switch:Auto-file General PDFs")); },
         toggle,
         [&] {
             EXPECT_TRUE(rig.settings.autoSortGeneralPDFs());
             EXPECT_EQ(generalPDFs.count(), 1);
         }},
        {"switch off", [&] { return card.findChild<QWidget*>(QStringLiteral("switch:Auto-file General PDFs")); },
         toggle,
         [&] {
             EXPECT_FALSE(rig.settings.autoSortGeneralPDFs());
             EXPECT_EQ(generalPDFs.count(), 2);
         }},
        {"tab", [&] { return tabs->button(3); }, press,
         [&] {
             EXPECT_EQ(rig.model.selectedTabRaw(), 3);
             EXPECT_EQ(tab.count(), 1);
             EXPECT_NE(rig.shownCard<ToolsCardView>(), nullptr);
         }},
        {"selected tab again", [&] { return tabs->button(3); }, press,
         [&] {
             // Pressing the tab already shown must neither signal again nor uncheck it, as a plain
             // checkable button would.
             EXPECT_EQ(tab.count(), 1);
             EXPECT_TRUE(tabs->button(3)->isChecked());
         }},
        {"tool row", [&] { return card.findChild<QWidget*>(QStringLiteral("tools:dryRun")); }, press,
         // The press is a click drawn out for the eye: it lands a moment later.
         [&] { EXPECT_TRUE(QTest::qWaitFor([&] { return rig.model.showDryRunResults(); })); }},
        {"media tab", [&] { return tabs->button(1); }, press, [&] { EXPECT_EQ(rig.model.selectedTabRaw(), 1); }},
        {"naming chip", [&] { return card.findChildren<NamingChip*>().value(2); }, toggle,
         [&] {
             // The third chip stands for dateSuffix. A count of 1 also means that the setting held
             // another format until now.
             EXPECT_EQ(rig.settings.photoNamingFormat(), PhotoNamingFormat::dateSuffix);
             EXPECT_EQ(naming.count(), 1);
         }},
        {"chosen naming chip again", [&] { return card.findChildren<NamingChip*>().value(2); }, toggle,
         [&] {
             EXPECT_EQ(rig.settings.photoNamingFormat(), PhotoNamingFormat::dateSuffix);
             EXPECT_EQ(naming.count(), 1);
             EXPECT_TRUE(card.findChildren<NamingChip*>().value(2)->isChecked());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        invokeAction(c.control(), c.action);
        c.expect();
    }

    // Tabs are page tabs in a tab list, the shown one selected.
    QAccessibleInterface* media = accessible(tabs->button(1));
    EXPECT_EQ(media->role(), QAccessible::PageTab);
    EXPECT_EQ(accessible(tabs)->role(), QAccessible::PageTabList);
    EXPECT_TRUE(media->state().selectable);
    EXPECT_TRUE(media->state().selected);
    EXPECT_FALSE(accessible(tabs->button(0))->state().selected);
    EXPECT_EQ(media->text(QAccessible::Name), QStringLiteral("Media & Photos"));
}

TEST(PopoverCard, ARuleButtonRunsWithItsSwitchOffAndTheFeedbackShowsInTheCleanUpButton) {
    CardRig rig;
    rig.settings.setAutoSortInvoices(false);
    writeFile(rig.folders.downloads() + "/a.pdf");
    // Every file offered counts as filed, so the one PDF in Downloads gives the 1 in the feedback
    // text below.
    rig.fileResult = [](const QString&) { return true; };
    auto* triage = rig.shownCard<TriageCardView>();
    ASSERT_NE(triage, nullptr);
    auto* run = triage->findChild<QAbstractButton*>(QStringLiteral("runNow:Invoices"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->text(), QStringLiteral("File Invoices Now"));
    QTest::mouseClick(run, Qt::LeftButton);
    // The run goes on after the click returns. This wait relies on manualRunActive being true
    // already at that point; otherwise it would end before the run began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.model.manualRunActive(); }));
    EXPECT_FALSE(rig.settings.autoSortInvoices());
    ASSERT_FALSE(rig.modes.isEmpty());
    EXPECT_EQ(rig.modes.first(), ManualTriageMode::invoices);
    EXPECT_TRUE(triage->cleanupButton()->showsFeedback());
    EXPECT_EQ(triage->cleanupButton()->text(), QStringLiteral("Invoices: 1 file handled"));

    QTest::mouseClick(triage->cleanupButton(), Qt::LeftButton); // the green button cleans up again
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(triage->cleanupButton()->text(), QStringLiteral("Desktop already clean (0 screenshots)"));
}

TEST(PopoverCard, TheChosenNamingChipFollowsTheSetting) {
    CardRig rig;
    rig.settings.setRenamePhotos(true);
    rig.model.setSelectedTab(ActiveTab::media);
    auto* media = rig.shownCard<MediaCardView>();
    ASSERT_NE(media, nullptr);
    const QList<NamingChip*> chips = media->findChildren<NamingChip*>();
    ASSERT_EQ(chips.size(), 3);
    // Collects the format of every checked chip. Comparing the whole list shows both that the
    // right chip is on and that no other is.
    auto chosen = [&] {
        QList<PhotoNamingFormat> on;
        for (NamingChip* chip : chips)
            if (chip->isChecked())
                on.append(chip->format());
        return on;
    };
    rig.settings.setPhotoNamingFormat(PhotoNamingFormat::dateSuffix);
    EXPECT_EQ(chosen(), QList<PhotoNamingFormat>{PhotoNamingFormat::dateSuffix});
    // No chip stands for originalName, so this setting leaves all three unchecked.
    rig.settings.setPhotoNamingFormat(PhotoNamingFormat::originalName);
    EXPECT_TRUE(chosen().isEmpty());
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(rig.settings.photoNamingFormat(), PhotoNamingFormat::dateOnly);
    EXPECT_EQ(chosen(), QList<PhotoNamingFormat>{PhotoNamingFormat::dateOnly});

    rig.settings.setRenamePhotos(false);
    EXPECT_FALSE(media->formatChips()->isVisibleTo(media));
}

TEST(PopoverCard, ActivityShowsTheNewest25AndUndoesARow) {
    CardRig rig;
    rig.model.setSelectedTab(ActiveTab::history);
    auto* history = rig.shownCard<HistoryCardView>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->emptyState()->isVisibleTo(history));
    // Watches the model through the changes that follow and logs a warning when its signals and
    // its contents disagree.
    QAbstractItemModelTester tester(history->model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    rig.record(30);
    // 30 are recorded and 25 shown: f29.pdf down to f5.pdf, with the newest in the first row.
    ASSERT_EQ(history->rows().size(), RecentActionsModel::kShown);
    EXPECT_FALSE(history->emptyState()->isVisibleTo(history));
    EXPECT_EQ(history->rows().first()->fileName(), QStringLiteral("f29.pdf"));
    ASSERT_NE(history->rows().first()->undoButton(), nullptr);

    // The file is not at its destination: the undo fails and the row keeps its button.
    QTest::mouseClick(history->rows().first()->undoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForJobs());
    QTest::qWait(20);
    EXPECT_NE(history->rows().first()->undoButton(), nullptr);

    // A second click while the undo runs does nothing: one undo, one notification.
    writeFile(rig.root + "/Documents/f29.pdf");
    QDir().mkpath(rig.root + "/Downloads");
    // The row is fetched anew for each click and check, because the list may replace its row
    // widgets when the history changes.
    QTest::mouseClick(history->rows().first()->undoButton(), Qt::LeftButton);
    QTest::mouseClick(history->rows().first()->undoButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return history->rows().first()->undoneLabel() != nullptr; }));
    EXPECT_EQ(history->rows().first()->undoButton(), nullptr);
    ASSERT_TRUE(waitForJobs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.notifier.posted.isEmpty(); }));
    // A second notification would come a little later than the first, so the count is taken only
    // after a pause.
    QTest::qWait(50);
    ASSERT_EQ(rig.notifier.posted.size(), 1);
    EXPECT_EQ(rig.notifier.posted.first().first, QStringLiteral("Action Undone ↩️"));
    EXPECT_TRUE(QFileInfo::exists(rig.root + "/Downloads/f29.pdf"));
}

TEST(PopoverCard, DryRunResultsShowTheCountAndAtMost20Rows) {
    CardRig rig;
    rig.model.setSelectedTab(ActiveTab::tools);
    auto* tools = rig.shownCard<ToolsCardView>();
    ASSERT_NE(tools, nullptr);
    DryRunResultsView* results = tools->dryRunResults();
    EXPECT_FALSE(results->isVisibleTo(tools));

    auto* preview = tools->findChild<QAbstractButton*>(QStringLiteral("tools:dryRun"));
    // No matches are set up yet, so this is the empty run: the results open, say so, and offer
    // only to be dismissed.
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(results->isVisibleTo(tools));
    EXPECT_EQ(results->countLabel()->text(), QStringLiteral("No files would be moved"));
    EXPECT_FALSE(results->applyButton()->isVisibleTo(results));
    EXPECT_TRUE(results->dismissButton()->isVisibleTo(results));
    EXPECT_EQ(results->list()->model()->rowCount(), 0);

    // 25 matches against a limit of 20 rows: the label counts them all while the list stops at the
    // limit. The tag in the names checks that a file name is passed on unchanged.
    for (int i = 0; i < 25; ++i)
        rig.dryRunMatches.append({QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/d/<i>%1.pdf").arg(i)),
                                  QStringLiteral("Documents/Receipts"), QStringLiteral("invoice")});
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(results->countLabel()->text(), QStringLiteral("25 file(s) ready to move"));
    EXPECT_TRUE(results->applyButton()->isVisibleTo(results));
    EXPECT_EQ(results->list()->model()->rowCount(), DryRunMatchesModel::kShown);
    EXPECT_EQ(results->list()->model()->index(0, 0).data().toString(), QStringLiteral("<i>0.pdf"));

    // Earlier steps have already asked for refits, so only the growth from here on says anything
    // about the dismissal.
    const int refits = rig.refits;
    QTest::mouseClick(results->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(rig.model.showDryRunResults());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.refits > refits; }));

    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(waitForJobs());
    // Written after the preview was taken and not among its 25 matches, so its being filed shows
    // that Apply starts a fresh run instead of replaying the list.
    writeFile(rig.folders.downloads() + "/arrived-later.txt");
    QTest::mouseClick(results->applyButton(), Qt::LeftButton); // files what is there now
    EXPECT_FALSE(rig.model.showDryRunResults());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.model.manualRunActive(); }));
    EXPECT_TRUE(rig.filed.contains(rig.folders.downloads() + "/arrived-later.txt"));
    EXPECT_EQ(rig.modes.last(), std::nullopt);
}

TEST(PopoverCard, TheUpdateRowFollowsTheUpdatersState) {
    CardRig rig;
    rig.model.setSelectedTab(ActiveTab::tools);
    UpdateRow* row = rig.shownCard<ToolsCardView>()->updateRow();
    ASSERT_NE(row, nullptr);
    struct Case {
        const char* name;
        bool available;
        bool downloading;
        std::optional<QString> status;
        QString text;
        std::optional<QString> button; // none: no button
        bool clickInstalls;
    };
    // Status text and button are independent of each other: a failed download keeps its button,
    // because the update is still known.
    const Case cases[] = {
        {"no message yet", false, false, std::nullopt, "Check for Updates (v1.4.0)", std::nullopt, false},
        {"checking", false, false, QStringLiteral("Checking for updates..."), "Checking for updates...",
         std::nullopt, false},
        {"newer known", true, false, QStringLiteral("Version 2.0 is available"), "Version 2.0 is available",
         QStringLiteral("Update"), true},
        {"downloading", true, true, QStringLiteral("Downloading..."), "Downloading...",
         QStringLiteral("Installing..."), true},
        {"up to date", false, false, QStringLiteral("You're up to date"), "You're up to date", std::nullopt, false},
        {"failed with an update known", true, false, QStringLiteral("Download failed"), "Download failed",
         QStringLiteral("Update"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Version 2.0 is passed in all cases, even with no update available, so the button has to
        // go by the available flag and not by the version.
        rig.updater.set(c.available, QStringLiteral("2.0"), std::nullopt, c.downloading, c.status);
        EXPECT_EQ(row->text(), c.text);
        EXPECT_EQ(row->updateButton()->isVisibleTo(row), c.button.has_value());
        if (c.button) {
            EXPECT_EQ(row->updateButton()->text(), *c.button);
        }
        // The fake's counters run on through all cases, so each case compares with the values from
        // just before its click. That click must lead to exactly one call: an install when an
        // update is known, otherwise a check.
        const int installs = rig.updater.installs;
        const qsizetype checks = rig.updater.checks.size();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        EXPECT_EQ(rig.updater.installs - installs, c.clickInstalls ? 1 : 0);
        EXPECT_EQ(rig.updater.checks.size() - checks, c.clickInstalls ? 0 : 1);
    }
    EXPECT_FALSE(rig.updater.checks.contains(true)); // the row's checks report their result
}

TEST(PopoverCard, WithoutAnUpdaterThereIsNoBannerAndNoUpdateRow) {
    // CardRig hands its own updater to the card, so this test puts the parts together by hand in
    // order to pass null.
    ShellRig shell;
    AppViewModel model(shell.services());
    FakeCompositor compositor;
    model.setSelectedTab(ActiveTab::tools);
    OstrelStyledMenuBarView card(model, shell.settings, nullptr, compositor);
    EXPECT_FALSE(card.banner()->isVisibleTo(&card));
    EXPECT_EQ(qobject_cast<ToolsCardView*>(card.cardArea()->card())->updateRow(), nullptr);
}
