/*
 * Drives the screenshot preview over a rack and picture files on disk: the tests show an item,
 * draw marks, crop or pick a colour, then check the state, the written file, the pasteboard and
 * the notifications. Saves and whole-picture reads finish later, so a test either waits for them
 * or first asserts that they are still under way, when that is the case it is about. Marks and
 * crops are fractions of the picture from 0 to 1, so they fit the shown copy and the file alike.
 * An item is a copy whose revision tells whether the rack's picture has changed since.
 */
#include "ui/preview/ScreenshotPreview.h"
#include "../../core/rack/RackFixture.h"
#include "core/preview/PreviewFrame.h"
#include "support/FakeHaptics.h"
#include "ui/controls/Motion.h"
#include "ui/preview/MarkupBar.h"
#include "ui/preview/MarkupCanvas.h"
#include "ui/preview/PreviewBar.h"
#include "ui/preview/PreviewBarButton.h"
#include "ui/preview/PreviewTextCard.h"
#include "ui/preview/ScreenshotMarkupView.h"

#include "platform/ImageFiles.h"

#include <QColorSpace>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace kelvane::test {

// Holds one rack and one preview working on it, both made anew for each test. The screen is a
// plain rectangle by default, so window frames can be worked out without regard to the real
// display.
class ScreenshotPreviewTest : public RackFixture {
protected:
    void SetUp() override {
        RackFixture::SetUp();
        rack = makeRack();
        // The lambda reads the member at each call, so a test can change screen after set-up and
        // the next show uses the new area.
        preview = makePreview([this] { return screen; });
    }

    // The preview refers to the rack it is built with. A test that replaces the rack has to reset
    // the preview first and make a new one afterwards.
    std::unique_ptr<ScreenshotPreview> makePreview(std::function<QRectF()> screenArea) {
        return std::make_unique<ScreenshotPreview>(ScreenshotPreview::Services{
            *rack, notifications, haptics, std::move(screenArea), [] { return false; }, [] {}});
    }

    // Waits until the rack has taken the picture in, then returns its first item, where the newest
    // one hangs. The result is a copy: it keeps its revision and picture when the rack's item
    // changes later.
    RackPhotoItem hangImage(int w = 400, int h = 300, QColor colour = Qt::white) {
        rack->addDroppedImage(solidImage(w, h, colour), QStringLiteral("Shot"));
        settle();
        return rack->items().first();
    }

    // Call it only after a show has created the window; the cast relies on that window being a
    // ScreenshotMarkupView.
    ScreenshotMarkupView* view() { return static_cast<ScreenshotMarkupView*>(preview->window()); }

    // A mouse drag over the image, in image coordinates.
    void drag(QPointF from, const QList<QPointF>& through) {
        // Points are offsets from the image's top left corner on the canvas, rounded to whole
        // pixels. With nothing to go through, press and release fall on the same spot, which makes
        // a click.
        MarkupCanvas* canvas = view()->canvas();
        const QPointF origin = canvas->imageRect().topLeft();
        auto at = [&origin](QPointF p) { return (origin + p).toPoint(); };
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at(from));
        for (const QPointF& p : through) {
            // A move has no button of its own but must report the left one as held, or it would
            // read as hovering rather than dragging.
            QMouseEvent move(QEvent::MouseMove, QPointF(at(p)), canvas->mapToGlobal(QPointF(at(p))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &move);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at(through.isEmpty() ? from : through.last()));
    }

    std::unique_ptr<PhotoRackManager> rack;
    FakeHaptics haptics;
    QRectF screen{0, 0, 1440, 875};
    std::unique_ptr<ScreenshotPreview> preview;
};

TEST_F(ScreenshotPreviewTest, TextItemsStayInPreviewModeInAWideWindow) {
    rack->addCopiedText(QStringLiteral("hello there"));
    settle();
    const RackPhotoItem text = rack->items().first();
    // Markup is asked for but not granted to a text item: the state stays in preview mode, and
    // only the window takes the markup width of at least 780.
    preview->show(text, true);
    ASSERT_TRUE(preview->window());
    EXPECT_FALSE(preview->state().isMarkupMode());
    EXPECT_GE(preview->window()->width(), 780);
    // The space counts too: 5 + 1 + 5 = 11.
    EXPECT_EQ(view()->textCard()->countLabel()->text(), "11 characters");
    preview->show(text, false);
    EXPECT_EQ(preview->window()->width(),
              qRound(PreviewFrame::frameFor(screen, QSizeF(text.pictureSize()), false).width()));
    EXPECT_LT(preview->window()->width(), 780);

    // Save on a text item writes nothing and says nothing.
    preview->enterMarkupMode();
    const QImage before = rack->items().first().image;
    preview->saveMarkup();
    settle();
    EXPECT_EQ(rack->items().first().image, before);
    EXPECT_TRUE(posted(0).isEmpty());

    // Copy Text puts exactly the text on the pasteboard, as the rack's own write.
    preview->show(text, false);
    view()->textCard()->copyButton()->click();
    EXPECT_EQ(pasteboard.text(), QStringLiteral("hello there"));
    // Equal counts mean the rack has taken note of this write, so its next clipboard check need
    // not treat the text as something new to hang.
    EXPECT_EQ(rack->lastClipboardChangeCount(), pasteboard.changeCount());
}

TEST_F(ScreenshotPreviewTest, MarkupModeKeepsTheWindowItsFrameOnScreen) {
    // Set before the show, which asks for the screen area and so gets 1280 x 800 instead of the
    // fixture's default.
    screen = QRectF(0, 0, 1280, 800);
    const RackPhotoItem item = hangImage(800, 500);
    preview->show(item, false);
    const QRect shown = preview->window()->geometry();
    EXPECT_EQ(shown, PreviewFrame::frameFor(screen, QSizeF(800, 500), false).toRect());
    preview->enterMarkupMode();
    QTest::qWait(400); // the widening animation, when there is one
    EXPECT_EQ(preview->window()->geometry(), shown);
}

// Entering markup mode swaps the bottom bars with a spring: the markup bar comes in from clear,
// and is drawn plainly once it has come.
TEST_F(ScreenshotPreviewTest, TheMarkupBarSpringsInInPlaceOfThePreviewBar) {
    // Motion is shared by the whole process, so the old value is kept here and put back at the
    // end.
    const bool motionWas = motion::enabled();
    motion::setEnabled(true);
    preview->show(hangImage(), false);
    EXPECT_TRUE(view()->previewBar()->isVisible());
    preview->enterMarkupMode();
    EXPECT_FALSE(view()->previewBar()->isVisible());
    ASSERT_TRUE(view()->markupBar()->isVisible());
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(view()->markupBar()->graphicsEffect());
    ASSERT_TRUE(fade);
    // Read straight after the switch, before the event loop can advance the spring, so the bar is
    // still nearly clear.
    EXPECT_LT(fade->opacity(), 0.5);
    // The end of the spring is told by the effect being gone, not by its opacity reaching 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view()->markupBar()->graphicsEffect(); }, 3000));
    motion::setEnabled(motionWas);
}

TEST_F(ScreenshotPreviewTest, DragsMakeMarksAndCrops) {
    const RackPhotoItem item = hangImage();
    preview->show(item, true);
    // A fixed size gives the canvas room for the image coordinates used by the drags below.
    view()->resize(780, 500);
    ScreenshotPreviewState& state = preview->state();

    // A click makes no mark.
    drag({100, 100}, {});
    EXPECT_TRUE(state.annotations.isEmpty());

    state.selectedTool = RackMarkupTool::pen;
    QList<QPointF> moves;
    // Ten moves, from (103, 101) to (130, 110). The press and the moves give the pen 11 points;
    // the release on the last of them adds none.
    for (int i = 1; i <= 10; ++i)
        moves.append(QPointF(100 + 3 * i, 100 + i));
    drag({100, 100}, moves);
    ASSERT_EQ(state.annotations.size(), 1);
    EXPECT_EQ(state.annotations[0].points.size(), 11);

    state.selectedTool = RackMarkupTool::arrow;
    // The same ten moves leave an arrow with just two points, its start and its end.
    drag({50, 50}, moves);
    ASSERT_EQ(state.annotations.size(), 2);
    EXPECT_EQ(state.annotations[1].points.size(), 2);

    // A second crop replaces the first; Apply Crop shows only while one exists.
    MarkupBar* bar = view()->markupBar();
    EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("markupUndo"))->toolTip(),
              QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_FALSE(bar->applyCropButton()->isVisibleTo(bar));
    state.selectedTool = RackMarkupTool::crop;
    drag({10, 10}, {{60, 60}});
    drag({20, 20}, {{200, 150}});
    // A crop is kept apart from the marks, so the two crop drags leave the count at 2.
    EXPECT_EQ(state.annotations.size(), 2);
    ASSERT_TRUE(state.cropRect);
    // The crop is stored in fractions: starting 20 pixels in gives 20 / width. One pixel of
    // tolerance is allowed, because the drag rounds its points.
    const QSizeF area = view()->canvas()->imageRect().size();
    EXPECT_NEAR(state.cropRect->left(), 20 / area.width(), 1 / area.width());
    EXPECT_TRUE(bar->applyCropButton()->isVisibleTo(bar));
    // Applying cuts the working image and clears both the crop and the marks, whose fractions
    // referred to the uncropped picture.
    bar->applyCropButton()->click();
    EXPECT_FALSE(state.cropRect);
    EXPECT_TRUE(state.annotations.isEmpty());
    EXPECT_FALSE(bar->applyCropButton()->isVisibleTo(bar));
    EXPECT_LT(state.workingImage.width(), 400);
}

TEST_F(ScreenshotPreviewTest, ToolAndColourSurviveShowButMarksDoNot) {
    const RackPhotoItem item = hangImage();
    preview->show(item, true);
    view()->markupBar()->toolButton(RackMarkupTool::highlight)->click();
    view()->markupBar()->colorDot(3)->click();
    preview->state().annotations.append(RackAnnotation{QUuid::createUuid(), RackMarkupTool::pen, Qt::red, {{0, 0}, {1, 1}}});
    preview->state().cropRect = QRectF(0.1, 0.1, 0.5, 0.5);
    preview->hide();
    EXPECT_EQ(preview->state().annotations.size(), 1); // kept until the next show
    // Show is what clears the marks and the crop, even when it is given the same item again.
    preview->show(item, false);
    EXPECT_EQ(preview->state().selectedTool, RackMarkupTool::highlight);
    EXPECT_EQ(preview->state().selectedColorIndex, 3);
    EXPECT_TRUE(preview->state().annotations.isEmpty());
    EXPECT_FALSE(preview->state().cropRect);
}

TEST_F(ScreenshotPreviewTest, SaveHidesAtOnceAndReportsWhenTheFileIsWritten) {
    const QString path = writePng(folders.home() + "/Pictures/shot.png", solidImage(200, 100, Qt::white));
    rack->addDroppedItem(QUrl::fromLocalFile(path));
    settle();
    const RackPhotoItem item = rack->items().first();
    preview->show(item, true);
    // Covers 0.1 to 0.9 of a 200 x 100 picture, that is x 20 to 180 and y 10 to 90, so the pixel
    // sampled at (100, 50) lies well inside.
    preview->state().annotations.append(
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::redact, Qt::red, {{0.1, 0.1}, {0.9, 0.9}}});
    preview->saveMarkup();
    // Checked with no wait in between: markup mode ends when the save is asked for, not when the
    // file is written.
    EXPECT_FALSE(preview->state().isMarkupMode());
    const auto notes = posted(1);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].first, "Saved Markup ✏️");
    const QImage saved(path);
    // Redaction paints a near black: 0.06 of 255 gives 15 in each channel. The picture is read
    // back from disk, so this covers what was really written.
    EXPECT_EQ(QColor(saved.pixel(100, 50)).rgb(), QColor::fromRgbF(0.06f, 0.06f, 0.06f).rgb());

    // An item no longer on the rack: nothing written, the marks stay and the user is told.
    preview->show(item, true);
    preview->state().annotations.append(
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::pen, Qt::red, {{0, 0}, {1, 1}}});
    rack->removePhotos({rack->items().first()});
    notifier.posted.clear();
    preview->saveMarkup();
    EXPECT_EQ(preview->state().annotations.size(), 1);
    const auto failed = posted(2);
    // The note is searched for rather than taken by position, since other notes may stand beside
    // it.
    EXPECT_TRUE(std::any_of(failed.begin(), failed.end(),
                            [](const auto& note) { return note.first == "Markup Not Saved"; }));
    EXPECT_FALSE(std::any_of(failed.begin(), failed.end(),
                             [](const auto& note) { return note.first == "Saved Markup ✏️"; }));
}

TEST_F(ScreenshotPreviewTest, MarksLandWhereTheyWereDrawnOnThePictureTheFileWillHold) {
    // A red square in the right half, which the first save crops to.
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 400; y < 600; ++y)
        for (int x = 1500; x < 1600; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = writePng(folders.pictures() + QStringLiteral("/shot.png"), picture);
    rack->addDroppedItem(QUrl::fromLocalFile(path));
    settle();
    const RackPhotoItem item = rack->items().first();

    preview->show(item, true);
    // Keeps the right half, x 1000 to 1999 over the full height, so the file becomes 1000 x 1000.
    preview->state().cropRect = QRectF(0.5, 0, 0.5, 1);
    preview->saveMarkup();
    // Shown and redacted again before the cropped file is written: the user covers the square
    // where they see it.
    preview->show(rack->items().first(), true);
    const QImage shown = preview->state().workingImage;
    // Collects the bounds of the red area in the shown image, which may be smaller than the file.
    // The loose limits, red over 200 and green under 80, still match pixels blended a little by
    // scaling.
    QRect red;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (const QRgb p = shown.pixel(x, y); qRed(p) > 200 && qGreen(p) < 80)
                red |= QRect(x, y, 1, 1);
    ASSERT_FALSE(red.isEmpty());
    // Two shown pixels of margin on each side. QRect's right and bottom name the last pixel
    // inside, so the far edges need one more, hence 3 against 2. Dividing by the shown size turns
    // them into fractions.
    const QRectF cover(
        QPointF(double(red.left() - 2) / shown.width(), double(red.top() - 2) / shown.height()),
        QPointF(double(red.right() + 3) / shown.width(), double(red.bottom() + 3) / shown.height()));
    preview->state().annotations.append(RackAnnotation{
        QUuid::createUuid(), RackMarkupTool::redact, Qt::red, {cover.topLeft(), cover.bottomRight()}});
    preview->saveMarkup();
    EXPECT_EQ(posted(2), (QList<QPair<QString, QString>>{
                             {"Saved Markup ✏️", "Updated screenshot right on its hanger."},
                             {"Saved Markup ✏️", "Updated screenshot right on its hanger."}}));
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(1000, 1000));
    // After the crop the red area starts at x 500, since 1500 - 1000 = 500, so (550, 500) lies
    // within it and must be redacted. The point (100, 500) lies outside and stays white.
    EXPECT_EQ(QColor(saved.pixel(550, 500)).rgb(), QColor::fromRgbF(0.06f, 0.06f, 0.06f).rgb());
    EXPECT_EQ(saved.pixel(100, 500), qRgb(255, 255, 255));
    // One step for each of the two saves, counted from the copy taken before the first.
    EXPECT_EQ(rack->items().first().revision, item.revision + 2);

    // Marks drawn on the picture before the saves: nothing is written, and the user is told.
    notifier.posted.clear();
    const QByteArray before = readFile(path);
    // The copy from before both saves is shown, so its revision is 2 behind. Marks on it belong to
    // a picture the file no longer holds.
    preview->show(item, true);
    preview->state().annotations.append(
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::pen, Qt::red, {{0, 0}, {1, 1}}});
    preview->saveMarkup();
    EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{
                             {"Markup Not Saved", "shot.png changed while it was being marked up."}}));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ScreenshotPreviewTest, MarksDrawnBeforeTheStartScanFoundTheContentAreNotSaved) {
    // A window capture restored from the store: its content is searched again at start.
    const QString path = writePng(folders.pictures() + QStringLiteral("/window.png"), windowCapture());
    writeFile(storePath(), "[{\"id\":\"8D1A4E0C-1B2C-4D3E-8F40-112233445566\",\"urlPath\":\"" +
                               path.toUtf8() + "\",\"name\":\"window.png\",\"date\":1,\"isPinned\":false}]");
    // The preview refers to the old rack, so it has to go before that rack is replaced.
    preview.reset();
    rack = makeRack();
    preview = makePreview([this] { return screen; });
    // Copied before the scan can report, while the content rectangle is still empty.
    const RackPhotoItem unscanned = rack->items().first();
    ASSERT_TRUE(unscanned.contentRect.isNull());

    // Marked on the whole file, as shown before the scan lands; saved after it moved the content.
    preview->show(unscanned, true);
    preview->state().annotations.append(
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::redact, Qt::red, {{0, 0}, {0.5, 0.5}}});
    ASSERT_EQ(rack->items().first().revision, unscanned.revision); // the scan has not landed
    // Now the scan lands and the content becomes the 45 x 20 area at (5, 10). A mark at fraction
    // (0, 0) meant the file's corner; laid on the content it would slip to pixel (5, 10).
    settle();
    ASSERT_EQ(rack->items().first().contentRect, QRect(5, 10, 45, 20));
    const QByteArray before = readFile(path);
    preview->saveMarkup();
    EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{
                             {"Markup Not Saved", "window.png changed while it was being marked up."}}));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ScreenshotPreviewTest, TheEyedropperPicksFromASaveShownBeforeItLanded) {
    // A 12-megapixel screenshot: its save is still being written when it is shown again.
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = writePng(folders.pictures() + QStringLiteral("/shot.png"), picture);
    // Frees about 48 MB, 4000 x 3000 pixels of 4 bytes, before the same picture is loaded from the
    // file.
    picture = QImage();
    rack->addDroppedItem(QUrl::fromLocalFile(path));
    settle();
    const RackPhotoItem item = rack->items().first();
    preview->show(item, true);
    preview->state().annotations.append(
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::redact, Qt::red, {{0, 0}, {1, 1}}});
    preview->saveMarkup();

    preview->show(rack->items().first(), false);
    // An unchanged revision shows that the save is still under way, so the preview now shows a
    // picture the file does not hold yet.
    ASSERT_EQ(rack->items().first().revision, item.revision); // not landed yet
    view()->resize(600, 400);
    view()->previewBar()->eyedropperButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->canSample(); }, 30000));
    preview->pickColor(QPointF(0.5, 0.5));
    // The redaction covered everything, so the pick must give its near black, #0F0F0F. White would
    // mean that the picture from before the save had been read.
    EXPECT_EQ(pasteboard.text(), QColor::fromRgbF(0.06f, 0.06f, 0.06f).name().toUpper());
    EXPECT_EQ(rack->items().first().revision, item.revision + 1);
}

// The preview opens on the screen holding the program's active window. Offscreen, this process
// has one screen: the test runs again in a process with two side by side.
TEST_F(ScreenshotPreviewTest, OpensCentredOnTheScreenOfTheActiveWindow) {
    // The offscreen platform takes its screens from a configuration named at start-up, so they
    // cannot be added to a process already running.
    if (QGuiApplication::screens().size() < 2) {
        const QString config = makeTempFolder(QStringLiteral("screens")) + QStringLiteral("/screens.json");
        writeFile(config, R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800},
            {"name": "right", "x": 1280, "y": 0, "width": 1920, "height": 1080}]})");
        QProcess twoScreens;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config);
        twoScreens.setProcessEnvironment(environment);
        twoScreens.setProcessChannelMode(QProcess::MergedChannels);
        twoScreens.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral(
                "--gtest_filter=ScreenshotPreviewTest.OpensCentredOnTheScreenOfTheActiveWindow")});
        ASSERT_TRUE(twoScreens.waitForFinished(120000));
        const QByteArray output = twoScreens.readAll();
        EXPECT_EQ(twoScreens.exitCode(), 0) << output.toStdString();
        // An exit code of 0 alone would not do, because a filter that matches no test can end that
        // way too. The output has to say that one test passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        // The parent ends here. The child has two screens and skips this branch, so it starts no
        // further process.
        return;
    }
    QScreen* right = QGuiApplication::screens().at(1);
    ASSERT_NE(right, QGuiApplication::primaryScreen());
    // Replaces the fixture's fixed rectangle with the real choice of screen, which is what this
    // test is about.
    preview = makePreview(&ScreenshotPreview::mainScreenArea);
    const RackPhotoItem item = hangImage(100, 50);
    const QSizeF size(item.pictureSize());

    // No window of the program is active: the primary screen.
    preview->show(item, false);
    const QRectF primary = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(preview->window()->geometry(), PreviewFrame::frameFor(primary, size, false).toRect());
    preview->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isVisible(); }, 3000));

    QWidget active;
    active.setGeometry(QRect(right->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
    active.show();
    active.activateWindow();
    // Focus arrives through the event loop. The preview goes by the active window, so showing it
    // earlier could still give the primary screen.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == active.windowHandle(); }, 3000));
    ASSERT_EQ(active.screen(), right);
    preview->show(item, false);
    const QRectF area = right->availableGeometry();
    const QRectF frame = PreviewFrame::frameFor(area, size, false);
    EXPECT_EQ(preview->window()->geometry(), frame.toRect());
    EXPECT_TRUE(right->geometry().contains(preview->window()->geometry()));
    // Markup widens it on that screen.
    preview->enterMarkupMode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->window()->width() == 780; }, 3000));
    // The window sits at whole pixels when the widening starts, so the expected value is worked
    // out from the rounded frame and not from the exact one.
    EXPECT_EQ(preview->window()->geometry(),
              PreviewFrame::widenedForMarkup(area, QRectF(frame.toRect())).toRect());
}

TEST_F(ScreenshotPreviewTest, ABigPictureIsSavedWholeOrNotAtAll) {
    // Above what the image reader once read whole: 34 megapixels.
    const QString path = whitePhoto(QSize(6800, 5000), 80);
    rack->addDroppedItem(QUrl::fromLocalFile(path));
    settle();
    const RackPhotoItem item = rack->items().first();
    ASSERT_EQ(item.pixelSize, QSize(6800, 5000));
    // One whole round: drops old notes, marks, saves and returns the notes that arrive. The
    // refused and the successful attempt both use it, so they differ only in the reader's limit.
    auto saveRedacted = [&] {
        notifier.posted.clear();
        preview->show(item, true);
        preview->state().annotations.append(
            RackAnnotation{QUuid::createUuid(), RackMarkupTool::redact, Qt::red, {{0.1, 0.1}, {0.2, 0.2}}});
        preview->saveMarkup();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notifier.posted.isEmpty(); }, 60000));
        settle();
        return notifier.posted;
    };

    // A reader that cannot take the picture whole: the save fails, the file stays byte for byte.
    const QByteArray before = readFile(path);
    // The limit is in megabytes. 34,000,000 pixels at 4 bytes are 136,000,000 bytes, about 129.7
    // MB of 1,048,576 bytes each, just over the 128 allowed.
    QImageReader::setAllocationLimit(128);
    const auto refused = saveRedacted();
    // The limit holds for the whole process, so it goes back right after the attempt, before the
    // rest of the test reads the picture.
    installImageAllocationLimit();
    EXPECT_EQ(refused, (QList<QPair<QString, QString>>{{"Markup Not Saved", "photo.jpg could not be read."}}));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(rack->items().first().revision, item.revision);

    // Within the program's limit the marks go into every pixel.
    EXPECT_EQ(saveRedacted().value(0).first, QStringLiteral("Saved Markup ✏️"));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(6800, 5000));
    // The mark covers x 680 to 1360 and y 500 to 1000, so (1000, 750) is inside and (3400, 2500)
    // outside. JPEG alters values slightly, hence limits instead of exact colours.
    EXPECT_LT(qGray(saved.pixel(1000, 750)), 40);
    EXPECT_GT(qGray(saved.pixel(3400, 2500)), 200);
}

TEST_F(ScreenshotPreviewTest, ThePreviewSharpensToItsSizeAndWorksOnTheWholePicture) {
    // A 4K screenshot with one red column that only the whole picture holds unblended.
    QImage picture(3840, 2160, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // One pixel wide, at x 1001: scaling down mixes it with the white beside it, so pure red has
    // to come from the full picture.
    for (int y = 0; y < 2160; ++y)
        picture.setPixel(1001, y, qRgb(255, 0, 0));
    const QString path = writePng(folders.pictures() + QStringLiteral("/4k.png"), picture);
    rack->addPhoto(QUrl::fromLocalFile(path));
    settle();
    const RackPhotoItem item = rack->items().first();

    preview->show(item, false);
    EXPECT_EQ(preview->window()->geometry(), PreviewFrame::frameFor(screen, QSizeF(3840, 2160), false).toRect());
    EXPECT_EQ(preview->state().workingImage.size(), item.image.size()); // at once, what the rack shows
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isReading(); }, 30000));
    // Larger than the rack's image, yet no wider than the window: the sharper copy is fitted to
    // the display size, not kept at 3840.
    const QSize sharp = preview->state().workingImage.size();
    EXPECT_GT(sharp.width(), item.image.width());
    EXPECT_LE(sharp.width(), preview->window()->width());

    // The eyedropper picks the picture's own pixel.
    view()->resize(600, 400);
    view()->previewBar()->eyedropperButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isReading(); }, 30000));
    // Aims at the middle of column 1001, half a pixel past its left edge, so rounding cannot slip
    // into a neighbour.
    preview->pickColor(QPointF(1001.5 / 3840, 0.5));
    EXPECT_EQ(pasteboard.text(), QStringLiteral("#FF0000"));

    // Marks are saved into the whole picture, also after a crop applied on the shown one.
    preview->show(item, true);
    ScreenshotPreviewState& state = preview->state();
    // Keeps the top left 1920 x 1080. The mark added after the crop is in fractions of that part:
    // 0.5 to 1 means x 960 to 1920 and y 540 to 1080.
    state.cropRect = QRectF(0, 0, 0.5, 0.5);
    preview->applyCurrentCropToWorkingImage();
    state.annotations.append(
        RackAnnotation{QUuid::createUuid(), RackMarkupTool::redact, Qt::red, {{0.5, 0.5}, {1, 1}}});
    preview->saveMarkup();
    ASSERT_EQ(posted(1).value(0).first, QStringLiteral("Saved Markup ✏️"));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(1920, 1080));
    // Row 10 lies above the redaction and column 1001 inside the crop, so the red pixel must
    // survive unblended. The next sample, (1500, 800), lies under the mark.
    EXPECT_EQ(saved.pixel(1001, 10), qRgb(255, 0, 0));
    EXPECT_EQ(QColor(saved.pixel(1500, 800)).rgb(), QColor::fromRgbF(0.06f, 0.06f, 0.06f).rgb());
    EXPECT_EQ(rack->items().first().pixelSize, QSize(1920, 1080));
}

TEST_F(ScreenshotPreviewTest, EyedropperPicksIntoThePasteboardWithoutHangingIt) {
    const RackPhotoItem item = hangImage(40, 30, QColor(255, 0, 0));
    preview->show(item, false);
    view()->resize(600, 400);
    PreviewBar* bar = view()->previewBar();
    EXPECT_EQ(bar->hint()->text(), "Space / Esc to close");
    bar->eyedropperButton()->click();
    EXPECT_TRUE(preview->state().isEyedropperActive);
    EXPECT_EQ(bar->hint()->text(), "Click pixel to copy HEX");
    // Taken before the pick, to show later that the copied colour does not come back to the rack
    // as a new item.
    const qsizetype count = rack->items().size();

    // Until the whole picture has arrived nothing is sampled: no hover, no pick, a busy pointer.
    MarkupCanvas* canvas = view()->canvas();
    const QSizeF area = canvas->imageRect().size();
    // Makes sure the early state is really what the next checks see, since they would mean nothing
    // once the read had finished.
    ASSERT_FALSE(preview->canSample());
    const QPoint over = canvas->imageRect().center().toPoint();
    QMouseEvent move(QEvent::MouseMove, QPointF(over), canvas->mapToGlobal(QPointF(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    EXPECT_EQ(canvas->cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(preview->state().hoverHexColor);
    // With nothing to go through this is a click. It has to leave both the pasteboard and the
    // picked colour untouched.
    drag({area.width() / 2, area.height() / 2}, {});
    EXPECT_EQ(pasteboard.changeCount(), 0);
    EXPECT_FALSE(preview->state().pickedHexColor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->canSample(); }, 30000));
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);

    drag({area.width() / 2, area.height() / 2}, {});
    EXPECT_EQ(pasteboard.text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(pasteboard.text()->size(), 7);
    EXPECT_EQ(preview->state().pickedHexColor, QStringLiteral("#FF0000"));
    // One tick for two clicks: only the pick that gave a colour is felt.
    EXPECT_EQ(haptics.ticks, 1);
    rack->checkClipboardForScreenshot();
    settle();
    EXPECT_EQ(rack->items().size(), count);
    EXPECT_TRUE(preview->state().annotations.isEmpty());

    bar->eyedropperButton()->click();
    EXPECT_FALSE(preview->state().hoverPoint);
    EXPECT_EQ(bar->hint()->text(), "Space / Esc to close");

    // A picture whose file is gone cannot be picked from: the eyedropper goes off and says why.
    const QString path = writePng(folders.pictures() + QStringLiteral("/gone.png"));
    rack->addDroppedItem(QUrl::fromLocalFile(path));
    settle();
    // The file goes only after the rack has loaded the picture, so the preview can still show the
    // item while the full read fails.
    QFile::remove(path);
    preview->show(rack->items().first(), false);
    bar->eyedropperButton()->click();
    EXPECT_EQ(posted(1), (QList<QPair<QString, QString>>{{"Pick Color Failed", "gone.png is no longer on disk."}}));
    EXPECT_FALSE(preview->state().isEyedropperActive);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("#FF0000"));
}

// Hidden while the eyedropper's picture is still being read, the preview keeps no picture and
// says nothing once the read lands, whether the picture was read or could not be.
TEST_F(ScreenshotPreviewTest, HidingEndsAnEyedropperReadUnderWay) {
    const QString kept = writePng(folders.pictures() + QStringLiteral("/kept.png"));
    const QString gone = writePng(folders.pictures() + QStringLiteral("/gone.png"));
    rack->addDroppedItem(QUrl::fromLocalFile(kept));
    rack->addDroppedItem(QUrl::fromLocalFile(gone));
    settle();
    QFile::remove(gone);
    for (const RackPhotoItem& item : rack->items()) {
        SCOPED_TRACE(item.name.toStdString());
        preview->show(item, false);
        view()->previewBar()->eyedropperButton()->click();
        // Hiding would test nothing here unless the read were still running, so that is asserted
        // first.
        ASSERT_TRUE(preview->isReading());
        preview->hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->isReading(); }, 30000));
        EXPECT_FALSE(preview->canSample());
        EXPECT_FALSE(preview->state().isEyedropperActive);
        EXPECT_TRUE(posted(0).isEmpty());
    }
}

// A picture in a wider colour space is picked as shown: its sRGB colour, in the text and the loupe.
TEST_F(ScreenshotPreviewTest, EyedropperGivesTheSrgbColourOfADisplayP3Picture) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    // This only labels the pixels; the stored numbers stay 200, 100, 50. A picker that ignored the
    // label would report those numbers instead of the sRGB ones.
    picture.setColorSpace(QColorSpace::DisplayP3);
    const QString path = writePng(folders.pictures() + QStringLiteral("/wide.png"), picture);
    rack->addPhoto(QUrl::fromLocalFile(path));
    settle();
    preview->show(rack->items().first(), false);
    view()->resize(600, 400);
    view()->previewBar()->eyedropperButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->canSample(); }, 30000));

    // Hover and pick are given the same point, so the loupe, the hover text and the picked text
    // have to agree exactly, which the last checks compare.
    preview->updateHoverSample(QPointF(10, 10), QPointF(0.5, 0.5));
    preview->pickColor(QPointF(0.5, 0.5));
    // Display P3 (200, 100, 50) is sRGB (215, 93, 31).
    const QColor picked(preview->state().pickedHexColor.value_or(QString()));
    ASSERT_TRUE(picked.isValid());
    EXPECT_NEAR(picked.red(), 215, 2);
    EXPECT_NEAR(picked.green(), 93, 2);
    EXPECT_NEAR(picked.blue(), 31, 2);
    EXPECT_EQ(pasteboard.text(), preview->state().pickedHexColor);
    const QImage loupe = preview->state().hoverLoupeImage;
    ASSERT_FALSE(loupe.isNull());
    EXPECT_EQ(QColor(loupe.pixel(5, 5)), picked);
    EXPECT_EQ(preview->state().hoverHexColor, preview->state().pickedHexColor);
}

TEST_F(ScreenshotPreviewTest, TheEyedroppersCrosshairGoesWithHideMarkupAndTheNextPreview) {
    const RackPhotoItem item = hangImage(40, 30, QColor(255, 0, 0));
    // Three ways out of the eyedropper. Each round begins with a fresh show, so what one ending
    // leaves behind does not matter to the next.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"hide", [&] { preview->hide(); }},
        {"markup", [&] { preview->enterMarkupMode(); }},
        {"next preview", [&] { preview->show(item, false); }},
    };
    for (const auto& [name, end] : ends) {
        preview->show(item, false);
        view()->resize(600, 400);
        view()->previewBar()->eyedropperButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview->canSample(); }, 30000)) << name;
        MarkupCanvas* canvas = view()->canvas();
        const QPoint over = canvas->imageRect().center().toPoint();
        QMouseEvent move(QEvent::MouseMove, QPointF(over), canvas->mapToGlobal(QPointF(over)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        // Confirms that the crosshair was there, or its absence afterwards would prove nothing.
        ASSERT_EQ(canvas->cursor().shape(), Qt::CrossCursor) << name;
        end();
        // Qt sets this attribute while a widget has a cursor of its own. Cleared, it means the
        // cursor was given back and not merely changed to an arrow.
        EXPECT_FALSE(canvas->testAttribute(Qt::WA_SetCursor)) << name;
    }
}

} // namespace kelvane::test
