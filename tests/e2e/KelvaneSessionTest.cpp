// The real program in a private X server and session bus.
#include "DesktopInput.h"
#include "core/settings/CustomTriageRule.h"
#include "support/DesktopSession.h"
#include "support/MediaFixtures.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {
const QString kStatusTitle = QStringLiteral("Kelvane Status");
// The same limit serves each wait for the status window, the first sign that the program is up.
// The tests that also look for the explorer do so after it and allow a shorter 5000.
constexpr int kStartMs = 20000;
} // namespace

// Two processes share one session and home. The second has to end by itself with code 0 while the
// first keeps running, and only then is the invoice dropped, so its filing also shows that the
// first still does its work after the second launch.
TEST(KelvaneSession, FilesAnInvoiceFromDownloadsWhileASecondLaunchOnlyAsksItToReopen) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    // Written before the program starts, so the setting is there when it reads its defaults. Each
    // value sits in an object whose key names its type, here "bool".
    writeFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
              R"({"autoSortInvoices": {"bool": true}})");
    auto first = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs)) << first->readAllStandardError().toStdString();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000)); // the explorer opens at launch

    auto second = session.startKelvane();
    // QProcess has a meaningful exit status and code only once the process has finished, so the
    // wait is asserted before either is read.
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    const QString download =
        writeTextPdf(session.home() + QStringLiteral("/Downloads/invoice.pdf"),
                     {QStringLiteral("TAX INVOICE\nApple services\nAmount due: 12 EUR")});
    ASSERT_FALSE(download.isEmpty());
    // The text of the PDF holds no date and the expected name begins with today's: on 5 March 2026
    // it is 2026-03-05_Apple_Receipt.pdf.
    const QString filed = session.home() + QStringLiteral("/Documents/Receipts/") +
                          QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("_Apple_Receipt.pdf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(filed); }, 20000));
    // Checked without a further wait: once the filed name shows, the download must already be
    // gone.
    EXPECT_FALSE(QFileInfo::exists(download));
    // The history is written right after the move.
    const QString historyFile = session.home() + QStringLiteral("/.local/share/Pindle/history.json");
    // The old name is waited for and the new one is then read just once, so the entry has to reach
    // the file with both names in it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(historyFile).contains("invoice.pdf"); }, 5000));
    EXPECT_TRUE(readFile(historyFile).contains(QFileInfo(filed).fileName().toUtf8()));

    // A termination signal ends the program in order, never vetoed.
    first->terminate();
    // On Unix QProcess reports a process killed by a signal as CrashExit. NormalExit with code 0
    // therefore shows that the program handled the signal and left by itself.
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
}

namespace {

// Whether the process holds an inotify watch on `folder`: its inode is listed in the fdinfo of
// one of the process's inotify descriptors.
bool isWatchedBy(qint64 pid, const QString& folder) {
    // The folder is looked up anew on each call, because one that was removed and made again can
    // have another inode. While it doesn't exist the answer is false, so callers can poll before
    // it is made.
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // The kernel prints the inode in hexadecimal without a prefix: inode 4660 is looked for as "
    // ino:1234 ". The closing space keeps it from matching a longer number such as 12345.
    const QByteArray inode = " ino:" + QByteArray::number(qulonglong(st.st_ino), 16) + " ";
    const QDir fdinfo(QStringLiteral("/proc/%1/fdinfo").arg(pid));
    // Nothing says beforehand which descriptors belong to inotify, so the entries are searched
    // until one lists the inode.
    for (const QString& fd : fdinfo.entryList(QDir::Files)) {
        if (readFile(fdinfo.filePath(fd)).contains(inode))
            return true;
    }
    return false;
}

} // namespace

// Downloads removed and made again, and a watched folder made only after the start: invoices
// dropped into them are filed.
TEST(KelvaneSession, FoldersMadeAgainOrLaterAreWatched) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    const QString inbox = session.home() + QStringLiteral("/Scans/Inbox");
    writeFile(
        session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
        QStringLiteral(R"({"autoSortInvoices": {"bool": true}, "customWatchedFolders": {"strings": ["%1"]}})")
            .arg(inbox)
            .toUtf8());
    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs))
        << kelvane->readAllStandardError().toStdString();
    // The first Downloads must be under watch before it is removed. Otherwise the program might
    // only ever see the second one, and the test would not show that a lost watch is set up again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isWatchedBy(kelvane->processId(), downloads); }, 5000));

    const QString receipts = session.home() + QStringLiteral("/Documents/Receipts");
    // Both invoices have the same text and file name, so their filed names could clash. Counting
    // the PDFs avoids expecting a particular name for the second one. While Receipts doesn't exist
    // the listing is empty and the count is 0.
    auto filedCount = [&] { return QDir(receipts).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(); };
    ASSERT_TRUE(QDir(downloads).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(downloads));
    // mkpath also makes the missing folders above the inbox. Its result isn't asserted: without
    // the folder isWatchedBy stays false, and the wait in the loop fails.
    QDir().mkpath(inbox);
    for (const QString& folder : {downloads, inbox}) {
        SCOPED_TRACE(folder.toStdString());
        // The invoice is dropped only once the new folder is watched, so its arrival is what the
        // program has to notice. A file saved before the watch is the subject of the next test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return isWatchedBy(kelvane->processId(), folder); }, 5000));
        // Read again in each round, since the invoice from Downloads stays in Receipts: if that
        // round took the count from 0 to 1, the inbox's must take it from 1 to 2.
        const qsizetype before = filedCount();
        const QString invoice =
            writeTextPdf(folder + QStringLiteral("/invoice.pdf"),
                         {QStringLiteral("TAX INVOICE\nApple services\nAmount due: 12 EUR")});
        ASSERT_FALSE(invoice.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return filedCount() == before + 1; }, 20000));
        EXPECT_FALSE(QFileInfo::exists(invoice));
    }

    // The program is ended and waited for here, because a QProcess destroyed while its process
    // still runs kills it.
    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}

// On a new account the screenshot tool makes its folder at the first capture and saves the
// picture into it at once: that first screenshot reaches the rack.
TEST(KelvaneSession, TheFirstScreenshotIntoAFolderNotYetMadeReachesTheRack) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString pictures = session.home() + QStringLiteral("/Pictures");
    const QString screenshots = pictures + QStringLiteral("/Screenshots");
    // If the session had already made this folder, the program could watch it from the start and
    // the test would show nothing.
    ASSERT_FALSE(QFileInfo::exists(screenshots));
    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs))
        << kelvane->readAllStandardError().toStdString();
    // The folder itself can't be watched yet, so the watch to wait for is the one on its parent,
    // through which the program can learn that the folder was made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isWatchedBy(kelvane->processId(), pictures); }, 5000));
    // Files are dated by a clock coarser than the one the launch time is read from: a capture
    // saved in the same few milliseconds would look older than the launch.
    QTest::qWait(100);

    const QString name = QStringLiteral("Screenshot From 2026-12-17 09-15-00.png");
    // Folder and picture follow each other with no wait for a watch between them. The picture may
    // thus be there before the program watches the new folder, and it must be found all the same.
    ASSERT_TRUE(QDir().mkpath(screenshots));
    ASSERT_TRUE(writeImage(screenshots + QLatin1Char('/') + name, QSize(64, 48)));
    const QString store = session.home() + QStringLiteral("/.local/share/Pindle/Rack/rack_items.json");
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(store).contains(name.toUtf8()); }, 10000))
        << kelvane->readAllStandardOutput().toStdString();

    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}

namespace {

// The rack's items as the store holds them, "name @ file" front first, one a line.
std::string storedItems(const DesktopSession& session) {
    QStringList items;
    // A store that doesn't parse gives a null document, whose array is empty. The result is then
    // an empty string, and a caller that polls simply tries again.
    const QJsonArray entries =
        QJsonDocument::fromJson(
            readFile(session.home() + QStringLiteral("/.local/share/Pindle/Rack/rack_items.json")))
            .array();
    // An item a.png filed in /x/Shots becomes "a.png @ /x/Shots/a.png". A missing key reads as an
    // empty string, so it shows up as a difference in the comparison and not as an error here.
    for (const QJsonValue& entry : entries)
        items.append(entry[QStringLiteral("name")].toString() + QStringLiteral(" @ ") +
                     entry[QStringLiteral("urlPath")].toString());
    return items.join(QLatin1Char('\n')).toStdString();
}

// Each call runs the helper once in the given mode and returns what it printed, without the
// surrounding white space, so that callers can compare it exactly. The result of the wait is
// ignored: a helper that hangs yields only what it has printed so far, and the caller's comparison
// decides.
QString helperOutput(const DesktopSession& session, const QString& mode) {
    auto reader = startHelper(session, {mode});
    reader->waitForFinished(10000);
    return QString::fromUtf8(reader->readAllStandardOutput()).trimmed();
}

} // namespace

// A rule files every PNG the moment it is handed on: the capture still reaches the clipboard and
// hangs where the rule put it, and the copy the screenshot tool makes of it hangs no second item.
TEST(KelvaneSession, ACaptureFiledByARuleIsCopiedAndHangsOnceBesideTheToolsOwnCopy) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString screenshots = session.home() + QStringLiteral("/Pictures/Screenshots");
    const QString shots = session.home() + QStringLiteral("/Pictures/Shots");
    // Made before the start, so that the program can watch the folder itself and the wait below
    // can look for that watch.
    ASSERT_TRUE(QDir().mkpath(screenshots));
    const QList<CustomTriageRule> rules{CustomTriageRule::make(QUuid::createUuid(), QStringLiteral("Shots"),
                                                               QStringLiteral("png"), shots, true)};
    // The encoded rules are bytes, which JSON text can't hold as they are. Base64 turns them into
    // plain ASCII without quotes or backslashes, so the result fits into the string unescaped and
    // fromLatin1 loses nothing.
    writeFile(
        session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
        QStringLiteral(R"({"autoCopyLastImageToClipboard": {"bool": true}, "customRules": {"data": "%1"}})")
            .arg(QString::fromLatin1(encodeCustomRules(rules).toBase64()))
            .toUtf8());
    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs))
        << kelvane->readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isWatchedBy(kelvane->processId(), screenshots); }, 5000));
    QTest::qWait(100); // file dates are coarser than the launch time

    // The capture alone: its picture is on the clipboard with the place it was copied from.
    const QString first = QStringLiteral("Screenshot From 2026-12-17 09-15-00.png");
    ASSERT_TRUE(writeImage(screenshots + QLatin1Char('/') + first, QSize(640, 400)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(shots + QLatin1Char('/') + first); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return helperOutput(session, QStringLiteral("clipboard-image")) == "640x400"; }, 5000));
    // The clipboard names the place in Screenshots although the rule has already moved the file to
    // Shots, whereas the rack item below must have the new place.
    EXPECT_EQ(helperOutput(session, QStringLiteral("clipboard")), screenshots + QLatin1Char('/') + first);
    const std::string firstItem =
        (first + QStringLiteral(" @ ") + shots + QLatin1Char('/') + first).toStdString();
    // The whole list is compared and not searched, so a second item beside the expected one would
    // not pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedItems(session) == firstItem; }, 5000))
        << storedItems(session);

    // The tool copies its capture as it saves it.
    const QString second = QStringLiteral("Screenshot From 2026-12-17 09-16-00.png");
    const QString picture = session.home() + QStringLiteral("/capture.png");
    // The size differs from the first capture's 640x400, so the clipboard check at the end can
    // tell the two pictures apart.
    ASSERT_TRUE(writeImage(picture, QSize(320, 200)));
    // Under X11 the clipboard's content is served by the process that owns it. The helper
    // therefore has to stay alive until the last clipboard check and is killed only after it.
    auto tool = startHelper(session, {QStringLiteral("copy-image"), picture});
    // The helper's first output is taken as the sign that its copy is made, so the picture is on
    // the clipboard before the capture's file appears.
    ASSERT_TRUE(tool->waitForReadyRead(5000));
    ASSERT_TRUE(writeImage(screenshots + QLatin1Char('/') + second, QSize(320, 200)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(shots + QLatin1Char('/') + second); }, 10000));
    // Long enough for the clipboard's poll to have seen the tool's copy.
    QTest::qWait(2000);
    // Compared once after the pause and not polled: a poll would succeed as soon as two items hang
    // and miss a third that comes later. The newer capture must be in front.
    EXPECT_EQ(storedItems(session),
              (second + QStringLiteral(" @ ") + shots + QLatin1Char('/') + second).toStdString() + '\n' +
                  firstItem);
    EXPECT_EQ(helperOutput(session, QStringLiteral("clipboard-image")), "320x200");

    tool->kill();
    tool->waitForFinished(5000);
    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
}

// The kernel lists in /proc/<pid>/maps the files mapped into a process. The test reads that list
// once the program has started and shown its explorer, and expects none of the names below in it.
TEST(KelvaneSession, AnIdleProgramMapsNoModuleAndNoneOfTheirLibraries) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    writeFile(session.home() + QStringLiteral("/Downloads/notes.txt"));
    auto program = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs)) << program->readAllStandardError().toStdString();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 5000));
    QTest::qWait(2000); // the explorer has listed Downloads and drawn its icons

    const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(program->processId()));
    // An empty read would let each check below succeed without having looked at anything.
    ASSERT_FALSE(maps.isEmpty());
    // The names are matched as parts of a path, so "libqpdf" also finds libqpdf.so with a version
    // behind it. The slash and hyphen limit the first to names that begin with "kelvane-"; a file
    // called just kelvane doesn't match.
    for (const char* library : {"/kelvane-", "libtesseract", "libpoppler", "libqpdf", "libexiv2", "libheif",
                                "libavcodec", "libavformat"})
        EXPECT_FALSE(maps.contains(library)) << library;
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(10000));
}

TEST(KelvaneSession, WithoutADisplayItSaysSoPlainly) {
    // The program is started here through a QProcess of the test's own, because the session's
    // environment has to be changed first: all of it is kept except DISPLAY.
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    QProcessEnvironment env = session.environment();
    env.remove(QStringLiteral("DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(session.kelvaneBinary(), {});
    ASSERT_TRUE(process.waitForFinished(10000));
    // Qt aborts the process when it can't load a platform plugin, which would count as CrashExit.
    // A normal exit with code 1 shows that the program ended in order, with its own message.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("needs a graphical desktop session"));
}

TEST(KelvaneSession, SyncDateRunSetsTheDateFromTheNameWithoutADisplay) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    const QString dated = writeFile(session.home() + QStringLiteral("/Desktop/IMG_20200105_101112.txt"));
    const QString undated = writeFile(session.home() + QStringLiteral("/Desktop/notes.txt"));
    // The undated file is the control: its time is noted before the runs and must be the same
    // after them.
    const QDateTime before = QFileInfo(undated).lastModified();
    QProcessEnvironment env = session.environment();
    env.remove(QStringLiteral("DISPLAY"));

    // One process for each path. Code 0 is expected for the undated file too, so a name without a
    // date doesn't count as a failure.
    for (const QString& path : {dated, undated}) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(session.kelvaneBinary(), {QStringLiteral("--sync-date"), path});
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    // The digits in the name, 20200105 and 101112, are read as 5 January 2020, 10:11:12 in local
    // time.
    EXPECT_EQ(QFileInfo(dated).lastModified(), QDateTime(QDate(2020, 1, 5), QTime(10, 11, 12)));
    EXPECT_EQ(QFileInfo(undated).lastModified(), before);
    // It ran without a status item or watcher: no single-instance lock was taken.
    EXPECT_FALSE(QFileInfo::exists(session.home() + QStringLiteral("/.runtime/kelvane.lock")));
}

TEST(KelvaneSession, ADueScheduledCleanMovesTheDesktopScreenshotsAtLaunch) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    // Only the frequency is set and no time of an earlier clean, so the clean is due at this
    // launch.
    writeFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
              R"({"scheduledCleanFrequency": {"string": "daily"}})");
    const QString name = QStringLiteral("Screenshot 2026-11-10 at 09.15.00.png");
    const QString shot = session.home() + QStringLiteral("/Desktop/") + name;
    ASSERT_TRUE(writeImage(shot, QSize(4, 4)));
    const QString recording = QStringLiteral("Screencast from 2026-11-10 09-16-00.webm");
    writeFile(session.home() + QStringLiteral("/Desktop/") + recording);
    // Named like screenshots, but no capture: they stay.
    QStringList others;
    for (const char* name :
         {"notes.txt", "screenshot-list.txt", "Screenshots notes.md", "Screenshot archive.zip"})
        others << writeFile(session.home() + QStringLiteral("/Desktop/") + QLatin1String(name));
    // By name and ending this would pass for a capture. Only its being a link, here to a folder,
    // sets it apart.
    const QString link = session.home() + QStringLiteral("/Desktop/Screenshot shortcut.png");
    ASSERT_TRUE(QFile::link(session.home() + QStringLiteral("/Documents"), link));
    others << link;

    auto kelvane = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(kStatusTitle, kStartMs))
        << kelvane->readAllStandardError().toStdString();
    const QString moved = session.home() + QStringLiteral("/Pictures/Screenshots/") + name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(moved); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(shot));
    EXPECT_TRUE(QFileInfo::exists(session.home() + QStringLiteral("/Pictures/Screenshots/") + recording));
    // exists() follows a link and is false when its target is missing, so isSymLink() is asked as
    // well: what counts is that the link itself is still on the desktop.
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo(other).exists() || QFileInfo(other).isSymLink()) << qPrintable(other);
    // The time of this clean is remembered, so the next launch today does not clean again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return readFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"))
                .contains("lastScheduledCleanTimestamp");
        },
        5000));

    kelvane->terminate();
    ASSERT_TRUE(kelvane->waitForFinished(10000));
    EXPECT_EQ(kelvane->exitCode(), 0);
}
