// Drags into and out of the rack of the real program in a private X server without a window
// manager, with another program as drag source and drop target, driven by xdotool.
#include "DesktopInput.h"
#include "support/ProcessGroups.h"
#include "support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

using namespace kelvane::test;

namespace {

const QString kStatusTitle = QStringLiteral("Kelvane Status");
const QString kPopoverTitle = QStringLiteral("Kelvane Popover");
const QString kHintTitle = QStringLiteral("Kelvane Drop Hint");
constexpr int kStartMs = 20000;
// Where the other program's drag sources are pressed, and how far they are dragged to start.
constexpr QPoint kGrab(140, 680);
constexpr QPoint kNudge(60, -60);

QStringList clipboardFiles(const DesktopSession& session) {
    auto reader = startHelper(session, {QStringLiteral("clipboard")});
    reader->waitForFinished(10000);
    return QString::fromUtf8(reader->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct RackSession {
    DesktopSession session{QStringLiteral(KELVANE_EXECUTABLE)};
    std::unique_ptr<QProcess> kelvane;
    QString photo;

    // The program running with its status button, and a JPEG photo in Documents.
    bool start() {
        if (!session.isRunning())
            return false;
        const QString folder = session.home() + QStringLiteral("/Documents");
        QDir().mkpath(folder);
        photo = folder + QStringLiteral("/beach.jpg");
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        if (!image.save(photo, "JPEG"))
            return false;
        kelvane = session.startKelvane();
        if (!session.waitForWindow(kStatusTitle, kStartMs))
            return false;
        // The explorer opens at launch; it is moved out of the way of the drags.
        if (!session.waitForWindow(QStringLiteral("Kelvane"), 5000))
            return false;
        QTest::qWait(500);
        return true;
    }

    // Presses on another program's drag source and drags until the hint shows: its frame, with
    // the button still held.
    std::optional<QRect> dragUntilTheHintShows() {
        if (!moveTo(session, kGrab) || !button(session, "mousedown") || !glide(session, kGrab, kGrab + kNudge) ||
            !session.waitForWindow(kHintTitle, 5000))
            return std::nullopt;
        return session.findWindow(kHintTitle);
    }

    // Carries that drag onto the middle of the hint and lets go there.
    bool dropOnTheHint(const QRect& hint) {
        if (!glide(session, kGrab + kNudge, hint.center(), 20))
            return false;
        QTest::qWait(300);
        return button(session, "mouseup");
    }
};

} // namespace

TEST(RackDragSession, AFileDroppedOnTheHintHangsTheWheelConvertsItAndEscapeDropsNothing) {
    RackSession rig;
    ASSERT_TRUE(rig.start()) << (rig.kelvane ? rig.kelvane->readAllStandardError().toStdString() : "");
    DesktopSession& session = rig.session;

    // Another program drags the photo: the hint slides in under the status button.
    auto source = startHelper(session, {QStringLiteral("source"), rig.photo, QStringLiteral("40"),
                                        QStringLiteral("600")});
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Drag Source"), 10000));
    QTest::qWait(300);
    const std::optional<QRect> hint = rig.dragUntilTheHintShows();
    ASSERT_TRUE(hint) << rig.kelvane->readAllStandardError().toStdString();
    const QRect status = *session.findWindow(kStatusTitle);
    EXPECT_LE(std::abs(hint->top() - (status.bottom() + 1) - 2), 2); // 2 points under the button

    // Dropped on the hint: it hangs on the rack and the rack-only popover opens.
    ASSERT_TRUE(rig.dropOnTheHint(*hint));
    ASSERT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session.findWindow(kHintTitle); }, 3000));
    QTest::qWait(800); // the popover's opening animation

    // The hanging item, dragged out with X held: the wheel appears under the pointer, and letting
    // go of X over the PNG slice (straight up) converts it next to its file and copies the result.
    const QRect popover = *session.findWindow(kPopoverTitle);
    // The one item hangs at the left end of the rail.
    const QPoint item = popover.topLeft() + QPoint(136, 89);
    ASSERT_TRUE(moveTo(session, item));
    QTest::qWait(300);
    ASSERT_TRUE(button(session, "mousedown"));
    ASSERT_TRUE(glide(session, item, item + QPoint(0, 40), 6));
    QTest::qWait(300);
    const QPoint centre = item + QPoint(0, 40);
    ASSERT_TRUE(key(session, "keydown", "x"));
    QTest::qWait(400);
    ASSERT_TRUE(glide(session, centre, centre + QPoint(0, -80), 6));
    QTest::qWait(300);
    ASSERT_TRUE(key(session, "keyup", "x"));
    const QString png = QFileInfo(rig.photo).absolutePath() + QStringLiteral("/beach.png");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(png); }, 5000));
    ASSERT_TRUE(button(session, "mouseup"));
    QTest::qWait(500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardFiles(session).contains(png); }, 5000))
        << clipboardFiles(session).join(QLatin1Char(' ')).toStdString();


    // Dragged out again towards another program's window, Escape cancels: the release over that
    // window drops nothing. Without Escape the same drag hands it the file.
    auto target = startHelper(session, {QStringLiteral("target"), QStringLiteral("60"), QStringLiteral("420")});
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Drop Target"), 10000));
    ASSERT_TRUE(target->waitForReadyRead(5000));
    target->readAllStandardOutput();
    const QPoint drop(100, 500); // left of the explorer window
    const auto dragOut = [&](bool escape) {
        if (!session.findWindow(kPopoverTitle)) {
            const QRect statusButton = *session.findWindow(kStatusTitle);
            if (!moveTo(session, statusButton.center()) || !button(session, "click") ||
                !session.waitForWindow(kPopoverTitle, 5000))
                return false;
            QTest::qWait(800);
        }
        if (!moveTo(session, item))
            return false;
        QTest::qWait(300);
        if (!button(session, "mousedown") || !glide(session, item, item + QPoint(-30, 40), 6))
            return false;
        QTest::qWait(300);
        if (escape && !(key(session, "keydown", "Escape") && (QTest::qWait(200), key(session, "keyup", "Escape"))))
            return false;
        if (!glide(session, item + QPoint(-30, 40), drop, 30))
            return false;
        QTest::qWait(300);
        return button(session, "mouseup");
    };
    ASSERT_TRUE(dragOut(true));
    QTest::qWait(1500);
    EXPECT_EQ(target->readAllStandardOutput(), QByteArray());
    ASSERT_TRUE(dragOut(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return target->canReadLine(); }, 5000));
    EXPECT_EQ(target->readAllStandardOutput().trimmed(), ("dropped " + png).toUtf8());

    for (QProcess* program : {source.get(), target.get(), rig.kelvane.get()}) {
        program->terminate();
        EXPECT_TRUE(program->waitForFinished(10000));
    }
}

TEST(RackDragSession, QuittingDuringAFileConversionEndsItsProgramAndLeavesNoStagingFolder) {
    RackSession rig;
    ASSERT_TRUE(rig.start()) << (rig.kelvane ? rig.kelvane->readAllStandardError().toStdString() : "");
    DesktopSession& session = rig.session;
    // A video long and large enough that its conversion to MP4 is still running when the program quits.
    const QString folder = QFileInfo(rig.photo).absolutePath();
    const QString video = folder + QStringLiteral("/long.mkv");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=duration=60:size=1280x720:rate=30",
                                 "-c:v", "mpeg4", "-q:v", "8", video}),
              0);

    // Another program drags the video; X shows the wheel, and letting go of X over the MP4 slice
    // (straight up) converts it.
    auto source = startHelper(session, {QStringLiteral("source"), video, QStringLiteral("40"), QStringLiteral("600")});
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Drag Source"), 10000));
    QTest::qWait(300);
    const QPoint centre = kGrab + QPoint(200, -200);
    ASSERT_TRUE(moveTo(session, kGrab));
    ASSERT_TRUE(button(session, "mousedown"));
    ASSERT_TRUE(glide(session, kGrab, centre));
    ASSERT_TRUE(session.waitForWindow(kHintTitle, 5000));
    ASSERT_TRUE(key(session, "keydown", "x"));
    QTest::qWait(400);
    ASSERT_TRUE(glide(session, centre, centre + QPoint(0, -80), 6));
    QTest::qWait(300);
    ASSERT_TRUE(key(session, "keyup", "x"));
    QTest::qWait(300);
    ASSERT_TRUE(key(session, "key", "Escape"));
    ASSERT_TRUE(button(session, "mouseup"));

    const qint64 program = rig.kelvane->processId();
    qint64 ffmpeg = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const qint64 child : childrenOf(program)) {
                if (readFile(QStringLiteral("/proc/%1/comm").arg(child)).trimmed() == "ffmpeg")
                    ffmpeg = child;
            }
            return ffmpeg != 0;
        },
        30000));
    const auto staging = [&] {
        return QDir(folder).entryList({QStringLiteral(".kelvane*")}, QDir::AllEntries | QDir::Hidden);
    };
    EXPECT_EQ(staging().size(), 1);

    rig.kelvane->terminate();
    ASSERT_TRUE(rig.kelvane->waitForFinished(20000));
    EXPECT_EQ(rig.kelvane->exitCode(), 0);
    // ffmpeg led a group of its own; neither it nor anything it started is left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isAlive(ffmpeg) && processesInGroup(ffmpeg).isEmpty(); }, 10000));
    EXPECT_EQ(staging(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/long.mp4")));
    source->terminate();
    source->waitForFinished(10000);
}

TEST(RackDragSession, APictureDraggedWithoutAFileShowsTheHintAndHangsWhenDroppedThere) {
    RackSession rig;
    ASSERT_TRUE(rig.start()) << (rig.kelvane ? rig.kelvane->readAllStandardError().toStdString() : "");
    DesktopSession& session = rig.session;
    const QString assets = session.home() + QStringLiteral("/.local/share/Pindle/Rack/assets");
    auto source = startHelper(session, {QStringLiteral("image"), QStringLiteral("40"), QStringLiteral("600")});
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Image Source"), 10000));
    QTest::qWait(300);
    const std::optional<QRect> hint = rig.dragUntilTheHintShows();
    ASSERT_TRUE(hint) << rig.kelvane->readAllStandardError().toStdString();
    ASSERT_TRUE(rig.dropOnTheHint(*hint));
    EXPECT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    // The picture itself hangs: the rack keeps it as an asset of its own.
    const auto kept = [&] { return QDir(assets).entryList({QStringLiteral("*.png")}, QDir::Files); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept().size() == 1; }, 5000));
    EXPECT_EQ(QImage(assets + QLatin1Char('/') + kept().first()).size(), QSize(40, 30));

    for (QProcess* program : {source.get(), rig.kelvane.get()}) {
        program->terminate();
        EXPECT_TRUE(program->waitForFinished(10000));
    }
}

TEST(RackDragSession, AFilePromisedByAnotherProgramIsWrittenIntoTheRacksFolderUnderAFreeNameAndHangs) {
    RackSession rig;
    ASSERT_TRUE(rig.start()) << (rig.kelvane ? rig.kelvane->readAllStandardError().toStdString() : "");
    DesktopSession& session = rig.session;
    const QString drops = session.home() + QStringLiteral("/.cache/Pindle/PindleRackDrops");
    const QString store = session.home() + QStringLiteral("/.local/share/Pindle/Rack/rack_items.json");
    const auto leftInDrops = [&] {
        return QDir(drops).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // A program that writes the file it drags only once it is dropped, as archive managers do.
    const auto startPromise = [&](const char* name, const char* answer) {
        auto source = startHelper(session, {QStringLiteral("promise"), QString::fromLatin1(name),
                                            QString::fromLatin1(answer), QStringLiteral("40"), QStringLiteral("600")});
        if (!session.waitForWindow(QStringLiteral("Promise Source"), 10000) || !source->waitForReadyRead(5000))
            return std::unique_ptr<QProcess>();
        source->readAllStandardOutput();
        QTest::qWait(300);
        return source;
    };
    // What the program says of the file it was asked to write (past its line on the drag's end).
    const auto wrote = [](QProcess& source) {
        QString line;
        (void)QTest::qWaitFor(
            [&] {
                while (source.canReadLine()) {
                    line = QString::fromUtf8(source.readLine()).trimmed();
                    if (!line.startsWith(QLatin1String("drag ended")))
                        return true;
                }
                return false;
            },
            5000);
        return line;
    };

    // The hint offers the rack for the drag; dropped there, the file is written into the rack's
    // folder and hangs.
    auto source = startPromise("harbour.png", "S");
    ASSERT_TRUE(source);
    const std::optional<QRect> hint = rig.dragUntilTheHintShows();
    ASSERT_TRUE(hint) << rig.kelvane->readAllStandardError().toStdString();
    ASSERT_TRUE(rig.dropOnTheHint(*hint));
    EXPECT_TRUE(wrote(*source).startsWith(QStringLiteral("wrote ") + drops + QStringLiteral("/.incoming-")));
    const QString landed = drops + QStringLiteral("/harbour.png");
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftInDrops() == QStringList{"harbour.png"}; }, 5000))
        << leftInDrops().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QImage(landed).size(), QSize(64, 48));
    EXPECT_TRUE(session.waitForWindow(kPopoverTitle, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(store).contains(landed.toUtf8()); }, 5000));

    const QRect status = *session.findWindow(kStatusTitle);
    const auto dropOnStatus = [&](const char* name, const char* answer) {
        source->terminate();
        source->waitForFinished(10000);
        source = startPromise(name, answer);
        if (!source || !moveTo(session, kGrab) || !button(session, "mousedown") ||
            !glide(session, kGrab, status.center(), 30))
            return false;
        QTest::qWait(300);
        return button(session, "mouseup") &&
               wrote(*source).startsWith(QStringLiteral("wrote ") + drops + QStringLiteral("/.incoming-"));
    };

    // A program that cannot write where the drop asks gives the file's bytes instead, dropped on
    // the status button: they land beside the first file under a free name, whatever it had
    // begun to write.
    ASSERT_TRUE(dropOnStatus("harbour.png", "F"));
    const QString second = drops + QStringLiteral("/harbour_1.png");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return leftInDrops() == QStringList{"harbour.png", "harbour_1.png"}; }, 5000))
        << leftInDrops().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QImage(second).size(), QSize(32, 24));
    EXPECT_EQ(QImage(landed).size(), QSize(64, 48));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(store).contains(second.toUtf8()); }, 5000));

    // A program that meets an error after writing part of its file: nothing hangs and nothing is
    // left.
    ASSERT_TRUE(dropOnStatus("broken.png", "E"));
    QTest::qWait(1000);
    EXPECT_EQ(leftInDrops(), (QStringList{"harbour.png", "harbour_1.png"}));
    EXPECT_FALSE(readFile(store).contains("broken"));
    EXPECT_TRUE(readFile(store).contains(landed.toUtf8()));

    for (QProcess* program : {source.get(), rig.kelvane.get()}) {
        program->terminate();
        EXPECT_TRUE(program->waitForFinished(10000));
    }
}
