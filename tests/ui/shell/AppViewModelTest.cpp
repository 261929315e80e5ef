/*
 * Exercises the shell's view model against a ShellRig, which supplies its services and records
 * what reached them, such as filed paths, pasteboard writes and the activation policy. The rig is
 * declared and filled before the model, because the model takes its services at construction and
 * is destroyed first. Much of the work ends on a worker or a later event loop turn, so the tests
 * wait with waitForJobs or QTest::qWaitFor before they read a result. The tests on windows replace
 * single services with their own lambdas to follow windows, previews and popover through hiding
 * and reopening.
 */
#include "ui/shell/AppViewModel.h"
#include "core/common/AppEvents.h"
#include "support/FakeHaptics.h"
#include "support/FakeOtherApplications.h"
#include "support/ShellRig.h"
#include "ui/preview/ScreenshotPreview.h"
#include "ui/shell/PopoverCompanions.h"
#include "ui/shell/PopoverKeyMonitor.h"
#include "ui/shell/ShellWindows.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

// The messages are static, so no rig is needed. Zero has wording of its own in both, and one takes
// the singular: a count of 1 gives "1 file handled", 2 gives "2 files handled".
TEST(AppViewModel, ManualRunAndCleanupMessages) {
    struct Case {
        int count;
        QString triage;
        QString cleanup;
    };
    const QList<Case> cases = {
        {0, "DMGs: 0 matching files", "Desktop already clean (0 screenshots)"},
        {1, "DMGs: 1 file handled", "Moved 1 screenshot to Pictures/Screenshots"},
        {2, "DMGs: 2 files handled", "Moved 2 screenshots to Pictures/Screenshots"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppViewModel::manualTriageMessage("DMGs", c.count), c.triage);
        EXPECT_EQ(AppViewModel::cleanupMessage(c.count), c.cleanup);
    }
    // 3 still maps to a tab, while 4 gives an empty optional instead of an enum value without a
    // name.
    EXPECT_FALSE(activeTabFromRaw(4).has_value());
    EXPECT_EQ(activeTabFromRaw(3), ActiveTab::tools);
}

TEST(AppViewModel, NewerFeedbackRestartsTheFullDuration) {
    ShellRig rig;
    AppViewModel model(rig.services());
    model.setFeedbackDuration(350); // one tenth of the real 3.5 s
    model.showTransientFeedback("first");
    // The times add up from the first message: its reset is due at 350 ms, the second message
    // comes at 200 and the check at about 450. The second message's own reset is due at about 550,
    // so it must still be showing then.
    QTest::qWait(200);
    model.showTransientFeedback("second");
    QTest::qWait(250); // the first message's reset would have fired by now
    EXPECT_EQ(model.screenshotCleanupFeedback(), QStringLiteral("second"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return model.screenshotCleanupFeedback().has_value() == false; }, 1000));
}

TEST(AppViewModel, CleanUpShowsItsCountAndRefitsThePanelAgainWhenTheLineGoes) {
    ShellRig rig;
    rig.screenshotsToClean = 2;
    AppViewModel model(rig.services());
    // Long enough to read the message after the jobs end, short enough to see it go within the
    // default wait of qWaitFor.
    model.setFeedbackDuration(150);
    int refits = 0;
    // Counts the requests to fit the panel: one is expected when the line appears and one when it
    // goes.
    model.refitPanel = [&refits] { ++refits; };
    model.cleanUpScreenshots();
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model.screenshotCleanupFeedback(),
              QStringLiteral("Moved 2 screenshots to Pictures/Screenshots"));
    // The refit may come on a later turn than the message, so it is waited for and not read at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refits == 1; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.screenshotCleanupFeedback().has_value(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return refits == 2; }));

    // Other feedback leaves the panel's height to its own content.
    model.showTransientFeedback("Media: 1 file handled");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.screenshotCleanupFeedback().has_value(); }));
    // A refit that comes late would be missed if the count were read as soon as the message is
    // gone, so the loop gets 20 ms more. The count must stay at the 2 of the cleanup.
    QTest::qWait(20);
    EXPECT_EQ(refits, 2);
}

TEST(AppViewModel, DryRunPreviewsTheManualRunFoldersAndAManualScanHidesIt) {
    ShellRig rig;
    // The rig hands these matches back as the result of the scan. The path needs no file behind
    // it, as the test compares the matches and files nothing from them.
    rig.dryRunMatches = {{QUuid::createUuid(), QUrl::fromLocalFile(rig.folders.downloads() + "/a.pdf"),
                          "Documents / Receipts", "Invoices"}};
    AppViewModel model(rig.services());
    int refits = 0;
    model.refitPanel = [&refits] { ++refits; };

    model.runDryRunScan();
    ASSERT_TRUE(waitForJobs());
    // The preview has to look where the manual run would file, so both use the same folder list in
    // the same order.
    EXPECT_EQ(rig.scannedFolders, model.watchedFolderURLs());
    EXPECT_EQ(model.dryRunMatches(), rig.dryRunMatches);
    EXPECT_TRUE(model.showDryRunResults());
    EXPECT_TRUE(rig.filed.isEmpty()); // nothing is filed by a preview
    EXPECT_TRUE(QTest::qWaitFor([&] { return refits == 1; }));

    model.triggerManualScan();
    // Read without waiting: the old preview has to go within the call itself, before the run has
    // filed anything.
    EXPECT_FALSE(model.showDryRunResults());
    // Lets the run finish before the model and the rig go out of scope.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.manualRunActive(); }));
}

TEST(AppViewModel, CopyLatestTakesTheRacksFrontItemWhateverItsKind) {
    ShellRig rig;
    PhotoRackManager& rack = rig.rack();
    AppViewModel model(rig.services());

    // With an empty rack the user still gets a message, and the pasteboard is left untouched.
    model.copyLatestScreenshotToClipboard();
    EXPECT_EQ(model.screenshotCleanupFeedback(), QStringLiteral("No screenshots on rack"));
    EXPECT_TRUE(rig.pasteboard.writes.isEmpty());

    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    rack.addDroppedImage(image, "Picture");
    // A dropped image joins the rack on a later turn, whereas copied text is there as soon as
    // addCopiedText returns. Without this wait the image could arrive after the text and take the
    // front place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.items().size() == 1; }));
    rack.addCopiedText("front text");
    ASSERT_EQ(rack.items().size(), 2);
    // The newest item is at index 0, so the text is the one to be copied although an image is also
    // on the rack.
    ASSERT_TRUE(rack.items().first().copiedText.has_value());

    model.copyLatestScreenshotToClipboard();
    EXPECT_EQ(model.screenshotCleanupFeedback(), QStringLiteral("Copied latest item to clipboard"));
    ASSERT_EQ(rig.pasteboard.writes.size(), 1);
    EXPECT_EQ(rig.pasteboard.writes.first().text, QStringLiteral("front text"));
}

TEST(AppViewModel, ActivityListReloadsOnALaterTurnAfterANewFiling) {
    ShellRig rig;
    AppViewModel model(rig.services());
    // The model loads its list after construction, so one turn passes first. Otherwise the list
    // would be empty merely because nothing had been loaded yet.
    QTest::qWait(0);
    ASSERT_TRUE(model.recentActions().isEmpty());
    const QString file = writeFile(rig.root + "/Desktop/a.pdf");
    rig.history.addAction(TriageAction::make(file, rig.root + "/Documents", "a.pdf", FileCategory::document,
                                             QDateTime::currentDateTime(), "Moved"));
    AppEvents::shared().postNewAction();
    // The post must not reload the list within the call. The wait below then sees the one new
    // action arrive.
    EXPECT_TRUE(model.recentActions().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.recentActions().size() == 1; }));
}

TEST(AppViewModel, FailedUndoChangesNothing) {
    ShellRig rig;
    const QString file = writeFile(rig.root + "/Desktop/b.pdf");
    const TriageAction action =
        TriageAction::make(file, rig.root + "/Documents", "b.pdf", FileCategory::document,
                           QDateTime::currentDateTime(), "Moved");
    // Stored before the model exists, so its first load finds the action and no event has to be
    // posted.
    rig.history.addAction(action);
    AppViewModel model(rig.services());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.recentActions().size() == 1; }));
    // The file never reached the destination: undo fails with 400.
    model.undo(action);
    ASSERT_TRUE(waitForJobs());
    // The job's outcome may still have to reach the model through the event loop. Without this
    // pause, a wrongly removed row or a late notification would go unnoticed.
    QTest::qWait(20);
    EXPECT_EQ(model.recentActions().size(), 1);
    EXPECT_TRUE(rig.notifier.posted.isEmpty());
}

// Of the three custom folders only Extra adds an entry. The desktop with "/" and with "/./"
// standardizes to the plain desktop path, which is in the list without any setting. The built-in
// folders come first and the custom ones follow.
TEST(AppViewModel, ManualRunFoldersAreEachStandardizedPathOnce) {
    ShellRig rig;
    const QString desktop = rig.folders.desktop();
    rig.settings.setCustomWatchedFolders({desktop + "/", desktop + "/./", rig.root + "/Extra"});
    AppViewModel model(rig.services());
    EXPECT_EQ(model.watchedFolderURLs(),
              (QStringList{desktop + "/PindleWatch", rig.folders.downloads(), desktop, rig.root + "/Extra"}));
}

TEST(AppViewModel, ManualScanFilesEveryItemOfTheFoldersHiddenOnesToo) {
    ShellRig rig;
    const QString a = writeFile(rig.folders.downloads() + "/a.pdf");
    // The leading dot makes this a hidden file, which a plain directory listing would leave out.
    const QString hidden = writeFile(rig.folders.desktop() + "/.b.pdf");
    AppViewModel model(rig.services());
    // Turned on by hand, without a scan, to show that the manual run hides the results whatever
    // made them visible.
    model.setShowDryRunResults(true);
    model.triggerManualScan();
    EXPECT_FALSE(model.showDryRunResults());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.manualRunActive(); }));
    EXPECT_TRUE(rig.filed.contains(a));
    EXPECT_TRUE(rig.filed.contains(hidden));
}

TEST(AppViewModel, ManualRunCountsTheFilingsOfItsCategory) {
    ShellRig rig;
    writeFile(rig.folders.downloads() + "/a.jpg");
    const QString b = writeFile(rig.folders.desktop() + "/b.jpg");
    // Both files are offered for filing, but only b.jpg is reported as handled. The message must
    // therefore say 1, the number of successes, and not the number of files tried.
    rig.fileResult = [b](const QString& path) { return path == b; };
    AppViewModel model(rig.services());
    model.runManualTriage(ManualTriageMode::media, "Media");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.manualRunActive(); }));
    EXPECT_EQ(model.screenshotCleanupFeedback(), QStringLiteral("Media: 1 file handled"));
    // One mode is recorded for each filed path, so equal sizes mean that the two lists match up
    // entry by entry.
    EXPECT_EQ(rig.modes.size(), rig.filed.size());
    // all_of also holds for an empty list, but the count of one above shows that at least one file
    // went through.
    EXPECT_TRUE(std::all_of(rig.modes.begin(), rig.modes.end(),
                            [](const auto& mode) { return mode == ManualTriageMode::media; }));
}

TEST(AppViewModel, ManualRunShowsItsProgressAndASecondPressWhileItLastsDoesNothing) {
    ShellRig rig;
    writeFile(rig.folders.downloads() + "/a.jpg");
    writeFile(rig.folders.downloads() + "/b.jpg");
    // Written by the test's thread and read by the worker, hence atomic.
    std::atomic_bool release = false;
    // Holds the worker inside the first file, which keeps the run at "Media: 0 of 2" for as long
    // as the test needs.
    rig.fileResult = [&release](const QString&) {
        while (!release)
            QThread::msleep(5);
        return true;
    };
    AppViewModel model(rig.services());
    model.runManualTriage(ManualTriageMode::media, "Media");
    // The run counts as active from the call on, not from the first file, so a quick second press
    // finds it already set.
    EXPECT_TRUE(model.manualRunActive());
    // The event loop turns while the worker files.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.screenshotCleanupFeedback() == "Media: 0 of 2"; }));
    // Neither press may start a run or wait in a queue: the totals below stay at two files, both
    // filed as media.
    model.runManualTriage(ManualTriageMode::invoices, "Invoices");
    model.triggerManualScan();
    // The checks above this line are EXPECT on purpose. An ASSERT that failed there would leave
    // the test with the worker still looping on a flag that no longer exists.
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.manualRunActive(); }));
    EXPECT_EQ(model.screenshotCleanupFeedback(), QStringLiteral("Media: 2 files handled"));
    EXPECT_EQ(rig.filed.size(), 2);
    EXPECT_EQ(rig.modes, (QList<std::optional<ManualTriageMode>>{ManualTriageMode::media, ManualTriageMode::media}));

    // A later press starts a new run.
    model.triggerManualScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.manualRunActive(); }));
    // The rig records a filing without moving the file, so both pictures are still in the folder
    // and are filed again: 2 + 2 = 4. The flag stays true, so the worker no longer blocks.
    EXPECT_EQ(rig.filed.size(), 4);
}

TEST(AppViewModel, WindowsAreCreatedOnceWithTheirTitlesAndSizes) {
    ShellRig rig;
    AppViewModel::Services services = rig.services();
    QWidget* settingsContent = nullptr;
    // Keeps the pointer to the widget it makes, so the test can tell that the window shows this
    // very widget.
    services.settingsContent = [&settingsContent] { return settingsContent = new QWidget; };
    AppViewModel model(services);
    // Starting from accessory makes a change of policy visible: settings must leave it, the
    // explorer must turn it to regular.
    rig.presence.current = AppPresence::Policy::accessory;

    model.openPreferences();
    ASSERT_TRUE(model.settingsWindow());
    EXPECT_EQ(model.settingsWindow()->size(), QSize(680, 480));
    EXPECT_EQ(model.settingsWindow()->windowTitle(), QStringLiteral("Kelvane Settings"));
    // Its materials can show what lies behind it.
    EXPECT_TRUE(model.settingsWindow()->testAttribute(Qt::WA_TranslucentBackground));
    ASSERT_NE(settingsContent, nullptr);
    EXPECT_EQ(model.settingsWindow()->content(), settingsContent);
    model.settingsWindow()->close(); // only hidden: the next opening shows the same window
    // Taken after the close, so the comparison below proves that reopening reuses the window and
    // does not build another.
    ShellWindow* settings = model.settingsWindow();
    model.openPreferences();
    EXPECT_EQ(model.settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::accessory); // settings leaves the policy alone

    model.openExplorer();
    KelvaneWindow* explorer = model.explorerWindow();
    ASSERT_TRUE(explorer);
    EXPECT_EQ(explorer->windowTitle(), QStringLiteral("Kelvane"));
    EXPECT_EQ(explorer->size(), QSize(980, 640));
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::regular);

    // Put back by hand, so the second opening has to set the policy again even though the window
    // already exists.
    rig.presence.current = AppPresence::Policy::accessory;
    explorer->hide();
    model.openExplorer();
    EXPECT_EQ(model.explorerWindow(), explorer);
    EXPECT_TRUE(explorer->isVisible());
    EXPECT_EQ(rig.presence.current, AppPresence::Policy::regular);

    model.openPDFEditor({});
    ASSERT_TRUE(model.pdfEditorWindow());
    EXPECT_EQ(model.pdfEditorWindow()->windowTitle(), QStringLiteral("PDF Page Editor"));
    EXPECT_EQ(model.pdfEditorWindow()->size(), QSize(940, 660));
    EXPECT_EQ(model.pdfEditorWindow()->minimumSize(), QSize(680, 480));
}

namespace {
// A real rack item preview, which the program's Hide puts away and its next window brings back.
struct PreviewRig : ShellRig {
    // Adds the preview's three hooks to the plain services. The lambdas hold this rig's address,
    // so the rig has to outlive the model that gets them.
    AppViewModel::Services servicesWithPreview() {
        AppViewModel::Services s = services();
        s.previewWindows = [this] { return QWidgetList{preview.window()}; };
        s.hidePreviews = [this] { preview.putAway(); };
        s.showPreviews = [this] { preview.bringBack(); };
        return s;
    }

    // Declared before the preview, which is built with it. Members are built in this order and
    // destroyed in reverse.
    FakeHaptics haptics;
    ScreenshotPreview preview{{rack(), notifications, haptics, [] { return QRectF(0, 0, 1440, 875); },
                               [] { return false; }, [] {}}};
};
} // namespace

TEST(AppViewModel, HidingKeepsAnOpenMarkupWithItsMarksAndShowsItAgainWithTheWindows) {
    PreviewRig rig;
    PhotoRackManager& rack = rig.rack();
    ScreenshotPreview& preview = rig.preview;
    AppViewModel model(rig.servicesWithPreview());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    rack.addDroppedImage(picture, QStringLiteral("Shot"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rack.items().isEmpty(); }, 10000));
    // A copy, so its id can still be compared after the rack has changed.
    const RackPhotoItem item = rack.items().first();
    model.openExplorer();

    // A markup with a mark, the explorer clicked, then Hide.
    preview.show(item, true);
    // The mark is put straight into the preview's state. It survives only if hiding keeps that
    // state and does not open the item afresh.
    preview.state().annotations.append(
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::pen, Qt::red, {{0.1, 0.1}, {0.9, 0.9}}});
    model.hideApplication();
    EXPECT_FALSE(preview.isVisible());
    EXPECT_FALSE(model.explorerWindow()->isVisible());
    model.openExplorer();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.state().isMarkupMode());
    EXPECT_EQ(preview.state().annotations.size(), 1);
    EXPECT_EQ(preview.state().itemID, item.id);

    // A plain preview closes with the hiding and stays closed; so does a markup closed meanwhile.
    preview.show(item, false);
    model.hideApplication();
    // A plain preview may take a while to vanish, so this waits, whereas the put-away markup above
    // is gone as soon as hideApplication returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isVisible(); }, 3000));
    model.openExplorer();
    EXPECT_FALSE(preview.isVisible());
    preview.show(item, true);
    model.hideApplication();
    // Closing the markup while it is put away drops it, so the next window has nothing to bring
    // back.
    preview.hide();
    model.openExplorer();
    EXPECT_FALSE(preview.isVisible());
}

// In the popover opened again after Hide, E or Space on another rack item brings the put-away
// markup back, marks and all, instead of opening that item over it.
TEST(AppViewModel, AKeyOnAnotherRackItemBringsAPutAwayMarkupBackWithItsMarks) {
    PreviewRig rig;
    PhotoRackManager& rack = rig.rack();
    ScreenshotPreview& preview = rig.preview;
    AppViewModel model(rig.servicesWithPreview());
    PopoverCompanions companions;
    // The key monitor reaches the preview through the companions, so the preview has to be
    // registered there before a key is handled.
    preview.serve(companions);
    PopoverKeyMonitor keys(companions, &rack, [] {});
    for (const QColor colour : {QColor(Qt::white), QColor(Qt::blue)}) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(colour);
        rack.addDroppedImage(picture, QStringLiteral("Shot"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return rack.items().size() == 2; }, 10000));
    const RackPhotoItem marked = rack.items().at(0);
    const RackPhotoItem other = rack.items().at(1);

    for (const int key : {Qt::Key_E, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        preview.show(marked, true);
        preview.state().annotations.append(
            RackAnnotation{QUuid::createUuid(), RackMarkupTool::pen, Qt::red, {{0.1, 0.1}, {0.9, 0.9}}});
        model.hideApplication();
        ASSERT_FALSE(preview.isVisible());
        // The hovered item is the one a key acts on. With the other item hovered, a key that
        // opened its target would change itemID.
        rack.setHoveredItemID(other.id);
        keys.handle(key, Qt::NoModifier);
        EXPECT_TRUE(preview.isVisible());
        EXPECT_TRUE(preview.state().isMarkupMode());
        EXPECT_EQ(preview.state().itemID, marked.id);
        // One mark on both passes: the first pass's mark neither gets lost nor carries over into
        // the second.
        EXPECT_EQ(preview.state().annotations.size(), 1);
        // Closes the markup for good, so the Space pass starts from a fresh one.
        preview.hide();
    }
}

TEST(AppViewModel, HidingPutsAwayThePopoverPreviewsAndWindowsAndTheNextOpeningShowsTheWindowsAgain) {
    ShellRig rig;
    AppViewModel::Services services = rig.services();
    QWidget preview;
    QStringList calls;
    services.previewWindows = [&preview] { return QWidgetList{&preview}; };
    // Notes the call as well as hiding the widget, so the order against the popover can be
    // checked: the popover closes first.
    services.hidePreviews = [&] {
        calls << "previews";
        preview.hide();
    };
    services.closePopover = [&calls] { calls << "popover"; };
    AppViewModel model(services);
    model.openExplorer();
    model.openPDFEditor({});
    model.openPreferences();
    preview.show();
    const QList<QWidget*> windows{model.explorerWindow(), model.pdfEditorWindow(), model.settingsWindow()};
    // The program's own windows come first, in a fixed order, and the previews follow.
    EXPECT_EQ(model.programWindows(), (QWidgetList{windows[0], windows[1], windows[2], &preview}));

    model.hideApplication();
    EXPECT_EQ(calls, (QStringList{"popover", "previews"}));
    for (QWidget* window : windows)
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();

    // Opening one of them brings the others back with it; the preview of one item does not return.
    model.openPreferences();
    for (QWidget* window : windows)
        EXPECT_TRUE(window->isVisible()) << window->windowTitle().toStdString();
    EXPECT_FALSE(preview.isVisible());

    // Only what the hiding put away comes back.
    model.pdfEditorWindow()->hide();
    model.hideApplication();
    model.openExplorer();
    EXPECT_TRUE(model.settingsWindow()->isVisible());
    EXPECT_FALSE(model.pdfEditorWindow()->isVisible());
}

TEST(AppViewModel, ShowAllRestoresTheOtherProgramsAndShowsWhatHidingPutAway) {
    ShellRig rig;
    AppViewModel::Services services = rig.services();
    FakeOtherApplications other;
    services.otherApplications = &other;
    AppViewModel model(services);
    model.openExplorer();
    model.openPreferences();
    model.hideApplication();
    ASSERT_FALSE(model.explorerWindow()->isVisible());

    // While hiding others is unavailable, hideOthers must not even reach the service, which is why
    // the call list stays empty.
    other.available = false;
    EXPECT_FALSE(model.canHideOthers());
    model.hideOthers();
    EXPECT_EQ(other.calls, QStringList());
    other.available = true;
    model.hideOthers();
    // Does two things: it passes the request on to the other programs and brings back the windows
    // that hideApplication put away above.
    model.showAll();
    EXPECT_EQ(other.calls, (QStringList{"hideOthers", "showAll"}));
    EXPECT_TRUE(model.explorerWindow()->isVisible());
    EXPECT_TRUE(model.settingsWindow()->isVisible());
}
