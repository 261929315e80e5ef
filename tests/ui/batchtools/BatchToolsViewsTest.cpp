/*
 * Tests the EXIF drawer and the batch date dialog by clicking their real widgets and checking the
 * model, the files on disk and the recorded fakes. The path is the same throughout: a click starts
 * a job, the job works through MetadataModifier, and its outcome comes back as the model's status
 * message. Results of a job are therefore read after waitForJobs() or a timed wait. Two tests need
 * the real exiftool; the cancel test puts a slow fake in its place so that it can interrupt a run.
 */
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/MetadataFixtures.h"
#include "core/explorer/commands/SelectionFileActions.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "support/FakePasteboard.h"
#include "support/FakeProcessRunner.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "ui/batchtools/BatchDateModalView.h"
#include "ui/batchtools/EXIFInspectorDrawerView.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/explorer/ExplorerViewFixture.h"
#include "ui/explorer/frame/ExplorerKeyboardHandlerView.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Local time, as QFileInfo::lastModified() reports it, so the two can be compared directly.
QDateTime local(int y, int m, int d, int h, int min, int s) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class BatchToolViews : public ExplorerFixture {
protected:
    FakeWorkspace workspace;
    // Runs the exiftool installed on the machine; tests that depend on its output begin with
    // REQUIRE_EXIFTOOL.
    MetadataModifier metadata{FileOps::system(), ProcessRunner::system(), &locateExifTool};
};

} // namespace

TEST_F(BatchToolViews, TheDrawerShowsTheEmptyStateWithoutAFileAndOpensThePlaceInAMap) {
    const QString folder = dir("drawer");
    const QString plain = writeFile(folder + "/notes.txt", "hello");
    auto model = modelAt(folder);
    // With neither a focused nor a selected file the drawer has nothing to inspect, which is the
    // empty state checked below.
    model->setFocusedURL(QString());
    model->setSelectedNodeURLs({});
    EXIFInspectorDrawerView drawer(*model, settings, metadata, workspace);
    drawer.show();
    // On the sidebar material, translucent over the window until the user turns translucency off.
    EXPECT_EQ(drawer.background()->material(), VisualEffectView::Material::sidebar);
    EXPECT_EQ(drawer.background()->geometry(), drawer.rect());
    EXPECT_TRUE(drawer.background()->isTranslucent());
    settings.setDisableTranslucency(true);
    EXPECT_FALSE(drawer.background()->isTranslucent());
    EXPECT_TRUE(drawer.inspected().isEmpty());
    EXPECT_TRUE(drawer.findChild<QLabel*>("exifInspectorEmpty")->isVisible());

    model->setSelectedNodeURLs({plain});
    EXPECT_EQ(drawer.inspected(), plain);
    EXPECT_TRUE(drawer.findChild<QLabel*>("exifNoGPS"));
    // The baseline for the two comparisons below: unchanged after unrelated updates, one higher
    // after the file has changed.
    const int reads = drawer.cache().reads();
    // Unrelated model changes and a job's progress reports do not read the file again...
    model->setLastClickedURL(plain);
    model->setIsSearchActive(true);
    for (int done = 1; done <= 20; ++done)
        model->setStatusMessage(QStringLiteral("Shifting dates \u2014 %1 of 20").arg(done));
    EXPECT_EQ(drawer.cache().reads(), reads);
    // ...a change of the file does.
    ASSERT_TRUE(FileOps::system().setFileTimes(plain, local(2020, 1, 1, 0, 0, 0), local(2020, 1, 1, 0, 0, 0)));
    // A status message like the twenty before it, but the file's times now differ from those at
    // the last read, so this one leads to exactly one more read.
    model->setStatusMessage("Shifted dates on 1 file(s)");
    EXPECT_EQ(drawer.cache().reads(), reads + 1);

    QTest::mouseClick(drawer.findChild<QAbstractButton*>("exifInspectorClose"), Qt::LeftButton);
    EXPECT_FALSE(model->showEXIFInspector());
}

TEST_F(BatchToolViews, ARealPhotoSyncsShiftsOnceAndStripsAtOnce) {
    REQUIRE_EXIFTOOL();
    const QString folder = dir("real");
    const QString photo = makeJpeg(folder + "/photo.jpg", 16, 8);
    writeTags(photo, {"-DateTimeOriginal=2021:05:04 10:00:00", "-Make=Kodak", "-Model=DC40", "-GPSLatitude=10",
                      "-GPSLatitudeRef=N", "-GPSLongitude=20", "-GPSLongitudeRef=W"});
    // Set after the tags, since writing them may touch the modification date. The file now says
    // 2022-01-01 and the capture date 2021-05-04, which is the mismatch the badge reports.
    ASSERT_TRUE(FileOps::system().setFileTimes(photo, local(2022, 1, 1, 0, 0, 0), local(2022, 1, 1, 0, 0, 0)));
    // Decoded before any change, to show at the end that the picture itself came through every
    // step untouched.
    const QImage pixels(photo);
    auto model = modelAt(folder);
    model->setFocusedURL(photo);

    EXIFInspectorDrawerView drawer(*model, settings, metadata, workspace);
    drawer.show();
    ASSERT_EQ(drawer.inspected(), photo);
    EXPECT_TRUE(drawer.content().dateMismatch);
    EXPECT_TRUE(drawer.findChild<QLabel*>("exifMismatchBadge"));
    // A western longitude turns negative: 20 with reference W is shown as -20.00000.
    EXPECT_EQ(drawer.content().coordinates, "10.00000, -20.00000");
    QTest::mouseClick(drawer.findChild<QPushButton*>("exifOpenInMap"), Qt::LeftButton);
    // The address goes to the fake workspace, so no map program starts.
    ASSERT_EQ(workspace.opened.size(), 1);
    EXPECT_EQ(workspace.opened.first().scheme(), "geo");

    // Sync: the file date becomes the capture date and the badge goes.
    QTest::mouseClick(drawer.findChild<QPushButton*>("exifSyncDates"), Qt::LeftButton);
    EXPECT_EQ(QFileInfo(photo).lastModified(), local(2021, 5, 4, 10, 0, 0));
    EXPECT_FALSE(drawer.content().dateMismatch);

    // +1 day on the photo chosen together with its folder: applied once.
    BatchDateModalView dialog(*model, metadata,
                              BatchDateModalKind{BatchDateModalKind::Case::shift, {photo, folder}});
    // The folder contains the photo as well, so the selection reaches it twice; the dialog must
    // list it once.
    EXPECT_EQ(dialog.files(), QStringList{photo});
    dialog.findChild<QSpinBox*>("batchDateDays")->setValue(1);
    ASSERT_EQ(dialog.preview()->topLevelItemCount(), 1);
    // Column 1 shows the date before the shift, so it stays at May 4 although one day is already
    // entered.
    EXPECT_EQ(dialog.preview()->topLevelItem(0)->text(1), "2021-05-04 10:00:00");
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.applyButton()->isEnabled()); // it shows the job's progress meanwhile
    ASSERT_TRUE(waitForJobs());
    // The button keeps the last progress text it was given, from before the single file was done;
    // completion is told by the status message.
    EXPECT_EQ(dialog.applyButton()->text(), "Shifting dates \u2014 0 of 1");
    EXPECT_EQ(model->statusMessage(), "Shifted dates on 1 file(s)");
    // Exactly one day later. Had the photo been processed once for itself and once for its folder,
    // this would read May 6.
    EXPECT_EQ(readTag(photo, "DateTimeOriginal"), "2021:05:05 10:00:00");
    EXPECT_EQ(QFileInfo(photo).lastModified(), local(2021, 5, 5, 10, 0, 0));

    // Strip starts at once, asking nothing.
    model->setSelectedNodeURLs({photo});
    QTest::mouseClick(drawer.findChild<QPushButton*>("exifStripGPS"), Qt::LeftButton);
    // Checked right after the click, with no wait between: a confirmation dialog would have kept
    // this message from appearing.
    EXPECT_EQ(model->statusMessage(), "Stripping GPS & privacy EXIF metadata...");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model->statusMessage() == "Stripped GPS & privacy metadata from 1 file(s)"; }, 30000));
    // Reads the file anew instead of relying on the drawer. The GPS data is gone, while the camera
    // make, the shifted capture date and the file date remain.
    const FileEXIFInfo stripped = metadata.inspectEXIF(photo);
    EXPECT_FALSE(stripped.hasGPS());
    EXPECT_EQ(stripped.cameraMake, "Kodak");
    EXPECT_EQ(stripped.exifDateOriginal, local(2021, 5, 5, 10, 0, 0));
    EXPECT_EQ(QFileInfo(photo).lastModified(), local(2021, 5, 5, 10, 0, 0));
    EXPECT_EQ(QImage(photo), pixels);
    EXPECT_FALSE(drawer.content().coordinates); // the drawer read the stripped file
}

// The drawer beside the explorer's key interceptor: a click anywhere in it leaves the keyboard with
// the file keys, also after Tab had brought it into the drawer, so Space then toggles Quick Look
// and never presses the clicked button again.
TEST_F(BatchToolViews, AClickInTheDrawerLeavesTheKeysWithTheExplorer) {
    REQUIRE_EXIFTOOL();
    const QString photo = makeJpeg(dir("keys") + "/photo.jpg");
    writeTags(photo, {"-DateTimeOriginal=2021:05:04 10:00:00", "-GPSLatitude=10", "-GPSLatitudeRef=N",
                      "-GPSLongitude=20", "-GPSLongitudeRef=W"});
    // A file date unlike the capture date gives the drawer its sync button; the GPS tags above
    // give it the coordinates and the map and strip buttons.
    ASSERT_TRUE(
        FileOps::system().setFileTimes(photo, local(2022, 1, 1, 0, 0, 0), local(2022, 1, 1, 0, 0, 0)));
    auto model = modelAt(QFileInfo(photo).path());
    model->setFocusedURL(photo);
    FakePasteboard pasteboard;
    SelectionFileActions actions{*model, FileOps::system(), pasteboard, workspace, undoManager};
    model->setFileActions(&actions);
    FakePreview preview;
    model->setPreviewService(&preview);

    // Declared after the model, the actions and the preview, so it is destroyed before them. Its
    // layout makes it the parent of both views, which go with it.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* keys = new ExplorerKeyboardHandlerView(model.get());
    layout->addWidget(keys);
    auto* drawer = new EXIFInspectorDrawerView(*model, settings, metadata, workspace);
    layout->addWidget(drawer);
    window.resize(320, 700);
    window.show();
    window.activateWindow();
    // A widget becomes QApplication::focusWidget() only in an active window, so the focus checks
    // have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == keys; }));

    // Buttons, the scroll area and the selectable values are reached by Tab or not at all.
    for (const QWidget* part : drawer->findChildren<QWidget*>())
        EXPECT_FALSE(part->focusPolicy() & Qt::ClickFocus)
            << part->metaObject()->className() << ' ' << part->objectName().toStdString();

    // The order matters: the map button and the coordinates come before the strip, which takes the
    // GPS data they show out of the file, and closing comes last.
    const char* const parts[] = {"exifOpenInMap", "exifCoordinates", "exifStripGPS", "exifSyncDates",
                                 "exifInspectorClose"};
    for (const char* name : parts) {
        SCOPED_TRACE(name);
        QWidget* part = drawer->findChild<QWidget*>(name);
        ASSERT_TRUE(part);
        // Brings the keyboard into the drawer first, as Tab would; otherwise the focus could have
        // been with the file keys all along and the check after the click would prove nothing.
        drawer->findChild<QWidget*>("exifInspectorClose")->setFocus(Qt::TabFocusReason);
        // Null for a part that is not a button. It then gets no spy, and both press counts below
        // are 0.
        auto* button = qobject_cast<QAbstractButton*>(part);
        const auto presses =
            button ? std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked) : nullptr;
        QTest::mouseClick(part, Qt::LeftButton, {}, QPoint(4, part->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == keys; }, 2000));
        const qsizetype pressed = presses ? presses->size() : 0;

        // Sent to whichever widget has the focus, as a real key press would be. Had the clicked
        // button kept it, Space would press that button again and raise its count.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(preview.showing);
        EXPECT_EQ(presses ? presses->size() : 0, pressed);
        // Back to hidden, so that the next round's Space has to show the preview again.
        preview.showing = false;
        ASSERT_TRUE(waitForJobs()); // the strip, before the next click
        // Lets events still queued after the job run, so the next lookup finds the drawer's
        // current widgets.
        QApplication::processEvents();
    }
    // The strip ran third, and neither the sync nor the close after it replaced its message.
    EXPECT_EQ(model->statusMessage(), "Stripped GPS & privacy metadata from 1 file(s)");
    EXPECT_FALSE(model->showEXIFInspector());
    // The actions and the preview are declared after the model and so are destroyed before it; the
    // model must let go of them first.
    model->setFileActions(nullptr);
    model->setPreviewService(nullptr);
}

TEST_F(BatchToolViews, TheDialogPreviewsThirtyOfFortyAndCancelCloses) {
    const QString folder = dir("forty");
    for (int i = 0; i < 40; ++i)
        writeFile(folder + QStringLiteral("/IMG_%1.jpg").arg(i));
    auto model = modelAt(folder);
    // Only the folder is passed; the dialog finds the forty files in it.
    const BatchDateModalKind kind{BatchDateModalKind::Case::sequential, {folder}};
    model->setActiveBatchDateModal(kind);
    BatchDateModalView dialog(*model, metadata, kind);
    dialog.show();
    EXPECT_EQ(dialog.width(), 560);
    EXPECT_EQ(dialog.findChild<QLabel*>("batchDateCount")->text(), "40 file(s)");
    EXPECT_EQ(dialog.findChild<QLabel*>("batchDateTitle")->text(), "Sequential Timestamping");
    // The preview stops at 30 rows while the count above still gives all 40 files.
    EXPECT_EQ(dialog.preview()->topLevelItemCount(), 30);
    EXPECT_EQ(dialog.preview()->topLevelItem(1)->text(0), "IMG_1.jpg");
    // Numbers in names sort by value. In plain text order row 2 would be IMG_10.jpg, between
    // IMG_1.jpg and IMG_2.jpg.
    EXPECT_EQ(dialog.preview()->topLevelItem(2)->text(0), "IMG_2.jpg");
    EXPECT_EQ(dialog.applyButton()->text(), "Apply Sequential Dates");
    QTest::mouseClick(dialog.findChild<QPushButton*>("batchDateCancel"), Qt::LeftButton);
    EXPECT_FALSE(model->activeBatchDateModal());
}

TEST_F(BatchToolViews, CancelStopsTheDialogsJobAndItsResultLeavesANewerDialogOpen) {
    const QString folder = dir("cancel");
    const QDateTime before = local(2020, 1, 1, 8, 0, 0);
    for (int i = 0; i < 40; ++i) {
        const QString path = writeFile(folder + QStringLiteral("/f%1.txt").arg(i));
        ASSERT_TRUE(FileOps::system().setFileTimes(path, before, before));
    }
    // An exiftool that takes a while per file.
    FakeProcessRunner slow;
    // Reports success after 30 ms without touching the file. At one run per file, forty files need
    // at least 1.2 seconds, which leaves time to cancel in the middle.
    slow.handler = [](const QString&, const QStringList&) {
        QThread::msleep(30);
        ProcessResult ok;
        ok.started = true;
        ok.exitCode = 0;
        return ok;
    };
    // The made-up path is enough, since the fake runner answers instead of starting a program.
    MetadataModifier slowMetadata(FileOps::system(), slow, [] { return QStringLiteral("/fake/exiftool"); });
    auto model = modelAt(folder);
    const BatchDateModalKind kind{BatchDateModalKind::Case::shift, {folder}};
    model->setActiveBatchDateModal(kind);
    {
        // The block ends the dialog's life while its job may still be running, so the job has to
        // finish without it.
        BatchDateModalView dialog(*model, slowMetadata, kind);
        dialog.findChild<QSpinBox*>("batchDateDays")->setValue(1);
        dialog.show();
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
        // Three files written (the batch also asks once which types exiftool writes).
        const auto fileRuns = [&] {
            // Kept in a local so that begin and end belong to one list, even while the worker goes
            // on adding calls.
            const auto calls = slow.calls();
            return std::count_if(calls.begin(), calls.end(),
                                 [](const auto& call) { return !call.arguments.contains(QStringLiteral("-listwf")); });
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileRuns() >= 3; }, 30000));
        // The keyboard stays in the dialog while its job runs: Escape cancels it.
        auto* cancel = dialog.findChild<QPushButton*>("batchDateCancel");
        EXPECT_EQ(dialog.focusWidget(), cancel);
        QTest::keyClick(cancel, Qt::Key_Escape);
        // Escape closes the dialog at once, without waiting for the job to stop.
        EXPECT_FALSE(model->activeBatchDateModal());
    }
    // The same dialog, opened again while the first one's job finishes its file.
    model->setActiveBatchDateModal(kind);
    // Has to come before the files are counted, and before the fake runner and the modifier that
    // the job uses go out of scope.
    ASSERT_TRUE(waitForJobs());
    // The new dialog has the same kind as the cancelled one, so comparing kinds could not tell
    // them apart; the old job's end must still leave it open.
    EXPECT_EQ(model->activeBatchDateModal(), kind);

    int shifted = 0;
    // Counts files dated exactly 2020-01-02 08:00, so one left alone or shifted twice does not
    // count.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        shifted += file.lastModified() == before.addDays(1) ? 1 : 0;
    // The job completes the file it has in hand, so the three runs seen before Escape give at
    // least three shifted files. Fewer than 40 shows that the cancel took effect.
    EXPECT_GE(shifted, 3);
    EXPECT_LT(shifted, 40);
    // A cancelled job reports the number of files it really shifted, not the forty it was given.
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Shifted dates on %1 file(s)").arg(shifted));
}
