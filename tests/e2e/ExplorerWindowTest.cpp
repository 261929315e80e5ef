// The real program's explorer window on a home of its own: it lists the files, a double click
// enters a folder, and Return, a new name and Return rename a file on disk.
#include "platform/TextRecognizer.h"
#include "support/DesktopSession.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

QImage grabWindow(const DesktopSession& session, const QRect& frame) {
    const QByteArray png = session.runTool(QStringLiteral("import"),
                                   {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                    QStringLiteral("%1x%2+%3+%4")
                                        .arg(frame.width())
                                        .arg(frame.height())
                                        .arg(frame.x())
                                        .arg(frame.y()),
                                    QStringLiteral("png:-")});
    return QImage::fromData(png, "PNG");
}

// No --sync on the move: it waits for motion and so never returns when the pointer is already there.
void click(const DesktopSession& session, const QPoint& at, int times) {
    session.runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
             QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
}

void keys(const DesktopSession& session, const QStringList& arguments) {
    session.runTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                             QStringLiteral("60")} + arguments);
}

} // namespace

TEST(ExplorerWindow, ListsTheFolderEntersAFolderOnDoubleClickAndRenamesOnReturn) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    const QStringList names{"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet"};
    for (const QString& name : names)
        writeFile(downloads + QLatin1Char('/') + name + QStringLiteral(".txt"), name.toUtf8());
    writeFile(downloads + QStringLiteral("/Projects/inner.txt"), "inner");
    writeFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
              QStringLiteral(R"({"lastExplorerFolderPath": {"string": "%1"}})").arg(downloads).toUtf8());

    auto program = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 20000))
        << program->readAllStandardError().toStdString();
    QTest::qWait(1500);
    const std::optional<QRect> frame = session.findWindow(QStringLiteral("Kelvane"));
    ASSERT_TRUE(frame);

    // The ten files are on screen: read back from a picture of the window.
    const QImage window = grabWindow(session, *frame);
    ASSERT_FALSE(window.isNull());
    const QImage picture = window.scaled(window.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const RecognizedText text = TextRecognizer::system().recognize(picture);
    ASSERT_TRUE(text.succeeded()) << text.error.toStdString();
    const QString seen = text.lines.join(QLatin1Char('\n'));
    int found = 0;
    for (const QString& name : names)
        found += seen.contains(name) ? 1 : 0;
    EXPECT_GE(found, 8) << seen.toStdString(); // recognition may miss a word or two, never most

    // Folders come first: the top row is Projects. A double click enters it.
    // The row is found on the picture, so the test does not depend on the bars above the list.
    std::optional<int> projectsY;
    for (int y = 20; y + 24 < window.height() && !projectsY; y += 8) {
        const QImage strip = window.copy(191, y, window.width() - 191, 24);
        const RecognizedText line =
            TextRecognizer::system().recognize(strip.scaled(strip.size() * 2, Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
        if (line.lines.join(QLatin1Char(' ')).contains(QStringLiteral("Projects")))
            projectsY = y + 12;
    }
    ASSERT_TRUE(projectsY);
    const QPoint firstRow = frame->topLeft() + QPoint(191 + 120, *projectsY);
    click(session, firstRow, 2);
    const QString defaults = session.home() + QStringLiteral("/.config/Pindle/defaults.json");
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(defaults).contains("Downloads/Projects"); }, 8000))
        << readFile(defaults).toStdString();

    // Its only file: select it, Return, a new base name, Return.
    QTest::qWait(500);
    click(session, firstRow, 1);
    QTest::qWait(300);
    keys(session, {QStringLiteral("Return")});
    QTest::qWait(500);
    session.runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                                 QStringLiteral("renamed")});
    keys(session, {QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(downloads + QStringLiteral("/Projects/renamed.txt")); },
                                8000));
    EXPECT_FALSE(QFileInfo::exists(downloads + QStringLiteral("/Projects/inner.txt")));

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(10000));
}
