// The real program's explorer window on a home of its own: it lists the files, a double click
// enters a folder, Return, a new name and Return rename a file on disk, also after the sidebar,
// the search field or the columns had the pointer, rows dragged to another program arrive there
// as files, and a double click in the columns enters a folder or opens a file once.
#include "DesktopInput.h"
#include "platform/TextRecognizer.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// No --sync on the move: it waits for motion and so never returns when the pointer is already there.
void click(const DesktopSession& session, const QPoint& at, int times) {
    session.runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
             QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
}

QString defaultsFile(const DesktopSession& session) {
    return session.home() + QStringLiteral("/.config/Pindle/defaults.json");
}

// The program started with these stored defaults and this environment, once the explorer is on
// screen.
std::unique_ptr<QProcess> startExplorerWith(const DesktopSession& session, const QJsonObject& defaults,
                                            const QProcessEnvironment& environment) {
    writeFile(defaultsFile(session), QJsonDocument(defaults).toJson());
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(environment);
    program->start(session.kelvaneBinary(), QStringList());
    program->waitForStarted(5000);
    if (session.waitForWindow(QStringLiteral("Kelvane"), 20000))
        QTest::qWait(1500);
    return program;
}

QJsonObject lastFolder(const QString& folder) {
    return {{QStringLiteral("lastExplorerFolderPath"), QJsonObject{{QStringLiteral("string"), folder}}}};
}

// The program started with its explorer showing `folder`, once the explorer is on screen.
std::unique_ptr<QProcess> startExplorerAt(const DesktopSession& session, const QString& folder) {
    return startExplorerWith(session, lastFolder(folder), session.environment());
}

// The folder the explorer shows, as it stored it.
QString storedFolder(const DesktopSession& session) {
    return QJsonDocument::fromJson(readFile(defaultsFile(session)))
        .object()
        .value(QStringLiteral("lastExplorerFolderPath"))
        .toObject()
        .value(QStringLiteral("string"))
        .toString();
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
    auto program = startExplorerAt(session, downloads);
    ASSERT_TRUE(session.findWindow(QStringLiteral("Kelvane"))) << program->readAllStandardError().toStdString();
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedFolder(session).endsWith("Downloads/Projects"); }, 8000))
        << storedFolder(session).toStdString();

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

namespace {

// The vertical centres of the bands whose colour `matches` over most of the columns from `left`
// to `right`, top to bottom.
QList<int> bandCentres(const QImage& window, int left, int right, const std::function<bool(QColor)>& matches) {
    auto isBand = [&](int y) {
        int matching = 0;
        for (int x = left; x < right; x += 4)
            matching += matches(window.pixelColor(x, y)) ? 1 : 0;
        return matching > (right - left) / 4 / 2;
    };
    QList<int> centres;
    int top = -1;
    for (int y = 0; y <= window.height(); ++y) {
        const bool inside = y < window.height() && isBand(y);
        if (inside && top < 0)
            top = y;
        if (!inside && top >= 0) {
            centres.append((top + y - 1) / 2);
            top = -1;
        }
    }
    return centres;
}

// Right of the sidebar and the parent column, 220 wide each, the shown folder's column.
constexpr int kCurrentColumnLeft = 191 + 221;
constexpr int kCurrentColumnX = kCurrentColumnLeft + 100;

// The vertical centre of the focused row of the shown folder's column, if it shows one.
QList<int> focusedInCurrentColumn(const QImage& window) {
    return bandCentres(window, kCurrentColumnLeft + 10, kCurrentColumnLeft + 220 - 10, [](QColor c) {
        return c.blue() > 150 && c.blue() - c.red() > 100; // the highlight of the focused row
    });
}

// The explorer's selection colour.
bool isSelection(QColor c) {
    const QColor selection = QColor::fromRgbF(0.08f, 0.46f, 0.94f);
    return std::abs(c.red() - selection.red()) + std::abs(c.green() - selection.green()) +
               std::abs(c.blue() - selection.blue()) <
           40;
}

// The vertical centres of the rows painted in the selection colour, top to bottom. Right of the
// sidebar, whose shown folder is highlighted in the same colour.
QList<int> selectedRowCentres(const QImage& window) {
    return bandCentres(window, 260, window.width() - 40, isSelection);
}

} // namespace

TEST(ExplorerWindow, DraggedRowsArriveInAnotherProgramAndTheWheelConvertsTheSelection) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    QDir().mkpath(downloads);
    const QStringList photos{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    for (const QString& name : photos) {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        ASSERT_TRUE(image.save(downloads + QLatin1Char('/') + name, "JPEG"));
    }
    auto program = startExplorerAt(session, downloads);
    ASSERT_TRUE(session.findWindow(QStringLiteral("Kelvane"))) << program->readAllStandardError().toStdString();
    // The other program's window at the left edge, over the explorer's sidebar at most.
    const std::optional<QRect> frame = session.findWindow(QStringLiteral("Kelvane"));
    ASSERT_TRUE(frame);
    ASSERT_GE(frame->left(), 80);
    auto target = startHelper(session, {QStringLiteral("target"), QStringLiteral("0"), QStringLiteral("300")});
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Drop Target"), 10000));
    ASSERT_TRUE(target->waitForReadyRead(5000));
    target->readAllStandardOutput();
    QTest::qWait(500);
    const QPoint dropAt(frame->left() / 2, 380);

    // The top three rows selected from the keyboard, the fourth left out.
    click(session, frame->topLeft() + QPoint(frame->width() / 2, frame->height() - 60), 1);
    QTest::qWait(300);
    keys(session, {QStringLiteral("alt+Up"), QStringLiteral("shift+Down"), QStringLiteral("shift+Down")});
    QTest::qWait(500);
    const QList<int> selected = selectedRowCentres(grabWindow(session, *frame));
    ASSERT_EQ(selected.size(), 3);
    const int pitch = selected[1] - selected[0];
    const int rowX = frame->left() + 330;

    // An unselected row dragged goes alone and leaves the selection as it was.
    const QPoint fourth(rowX, frame->top() + selected[2] + pitch);
    ASSERT_TRUE(moveTo(session, fourth));
    QTest::qWait(200);
    ASSERT_TRUE(button(session, "mousedown"));
    ASSERT_TRUE(glide(session, fourth, dropAt, 30));
    QTest::qWait(300);
    ASSERT_TRUE(button(session, "mouseup"));
    const auto droppedFiles = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return target->canReadLine(); }, 5000));
        QStringList files = QString::fromUtf8(target->readAllStandardOutput().trimmed())
                                .remove(QStringLiteral("dropped "))
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        files.sort();
        return files;
    };
    const QStringList alone = droppedFiles();
    ASSERT_EQ(alone.size(), 1) << alone.join(QLatin1Char(' ')).toStdString();
    QTest::qWait(500);
    EXPECT_EQ(selectedRowCentres(grabWindow(session, *frame)), selected);

    // A selected row takes the whole selection along. On the way, X shows the wheel under the
    // pointer; letting go of X over PNG (straight up) converts the three, and the drop delivers them.
    const QPoint second(rowX, frame->top() + selected[1]);
    ASSERT_TRUE(moveTo(session, second));
    QTest::qWait(200);
    ASSERT_TRUE(button(session, "mousedown"));
    const QPoint wheelCentre = second + QPoint(-40, 60);
    ASSERT_TRUE(glide(session, second, wheelCentre, 8));
    QTest::qWait(300);
    ASSERT_TRUE(key(session, "keydown", "x"));
    QTest::qWait(400);
    ASSERT_TRUE(glide(session, wheelCentre, wheelCentre + QPoint(0, -80), 6));
    QTest::qWait(300);
    ASSERT_TRUE(key(session, "keyup", "x"));
    ASSERT_TRUE(glide(session, wheelCentre + QPoint(0, -80), dropAt, 30));
    QTest::qWait(300);
    ASSERT_TRUE(button(session, "mouseup"));
    const QStringList together = droppedFiles();
    ASSERT_EQ(together.size(), 3) << together.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(together.contains(alone.first()));
    const auto png = [](const QString& jpg) { return QString(jpg).replace(QStringLiteral(".jpg"), QStringLiteral(".png")); };
    for (const QString& photo : together)
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(png(photo)); }, 8000)) << photo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(png(alone.first())));

    for (QProcess* running : {target.get(), program.get()}) {
        running->terminate();
        EXPECT_TRUE(running->waitForFinished(10000));
    }
}

// The explorer's keys stay with its files: after a click on a sidebar place, after the search
// field had the keyboard and was closed with its button (Space previews there), and after a click
// in the columns and a change back to the list, a click on a file, Return, a new name and Return
// rename the file.
TEST(ExplorerWindow, ReturnRenamesTheClickedFileAfterTheSidebarTheSearchAndTheColumns) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    writeFile(downloads + QStringLiteral("/alpha.txt"), "a");
    auto program = startExplorerAt(session, downloads);
    const std::optional<QRect> frame = session.findWindow(QStringLiteral("Kelvane"));
    ASSERT_TRUE(frame) << program->readAllStandardError().toStdString();
    const auto picture = [&] { return grabWindow(session, *frame); };
    const auto at = [&](int x, int y) { return frame->topLeft() + QPoint(x, y); };

    // The one file, selected from the keyboard, shows where its row is; the sidebar's highlight
    // shows where Downloads is.
    keys(session, {QStringLiteral("Down")});
    QTest::qWait(400);
    const QImage start = picture();
    const QList<int> rows = selectedRowCentres(start);
    ASSERT_EQ(rows.size(), 1);
    const QPoint file = at(400, rows.first());
    // Left of the place's symbol and name, which are drawn in white on it.
    const QList<int> places = bandCentres(start, 12, 20, isSelection);
    ASSERT_EQ(places.size(), 1);
    const QPoint downloadsPlace = at(90, places.first());

    QString name = QStringLiteral("alpha");
    const auto renameClickedFile = [&](const QString& to, bool lookFirst) {
        SCOPED_TRACE(to.toStdString());
        click(session, file, 1);
        QTest::qWait(300);
        if (lookFirst) {
            // Space previews the file rather than pressing whatever control Tab would reach.
            const QString title = name + QStringLiteral(".txt");
            keys(session, {QStringLiteral("space")});
            EXPECT_TRUE(session.waitForWindow(title, 5000));
            keys(session, {QStringLiteral("Escape")});
            EXPECT_TRUE(QTest::qWaitFor([&] { return !session.findWindow(title); }, 5000));
            QTest::qWait(300);
        }
        keys(session, {QStringLiteral("Return")});
        QTest::qWait(500);
        session.runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), to});
        keys(session, {QStringLiteral("Return")});
        const QString renamed = downloads + QLatin1Char('/') + to + QStringLiteral(".txt");
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(renamed); }, 8000)) << to.toStdString();
        EXPECT_FALSE(QFileInfo::exists(downloads + QLatin1Char('/') + name + QStringLiteral(".txt")));
        name = to;
        QTest::qWait(500);
    };

    // A click on the sidebar's place of the folder shown.
    click(session, downloadsPlace, 1);
    QTest::qWait(500);
    renameClickedFile(QStringLiteral("bravo"), false);

    // The search field opened, clicked into, and closed with its button at its right end.
    const QImage before = picture();
    keys(session, {QStringLiteral("ctrl+f")});
    QTest::qWait(500);
    const QImage searching = picture();
    int right = 0;
    int top = searching.height();
    int bottom = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != searching.pixel(x, y)) {
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GT(right, 0);
    const int fieldY = (top + bottom) / 2;
    click(session, at(right - 100, fieldY), 1);
    QTest::qWait(300);
    click(session, at(right - 10, fieldY), 1);
    QTest::qWait(500);
    renameClickedFile(QStringLiteral("charlie"), true);

    // Columns: the file clicked in the shown folder's column, then back to the list.
    keys(session, {QStringLiteral("ctrl+3")});
    QTest::qWait(800);
    const QList<int> columnRows = focusedInCurrentColumn(picture());
    ASSERT_EQ(columnRows.size(), 1);
    click(session, at(kCurrentColumnX, columnRows.first()), 1);
    QTest::qWait(300);
    keys(session, {QStringLiteral("ctrl+2")});
    QTest::qWait(800);
    renameClickedFile(QStringLiteral("delta"), true);

    program->terminate();
    EXPECT_TRUE(program->waitForFinished(10000));
}

// One action per double-click: in the columns a double-click on a folder enters it and goes no
// further, whichever view the folder's own mode puts under the pointer for the second press;
// a double-click on a file opens it, once.
TEST(ExplorerWindow, ADoubleClickInTheColumnsEntersAFolderOnceAndOpensAFileOnce) {
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    const QString outer = downloads + QStringLiteral("/Outer");
    writeFile(outer + QStringLiteral("/Inner/deep.txt"), "deep");
    writeFile(outer + QStringLiteral("/memo.txt"), "memo");
    // Stands in for the desktop's opener: notes each file it is asked to open.
    const QString opener = session.home() + QStringLiteral("/bin/xdg-open");
    writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened.txt\"\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = session.environment();
    environment.insert(QStringLiteral("PATH"),
                       QFileInfo(opener).path() + QLatin1Char(':') + environment.value("PATH"));
    const QString opened = session.home() + QStringLiteral("/opened.txt");

    struct Case {
        const char* what;
        bool outerInColumns;
    };
    const Case cases[] = {
        {"Outer has no mode of its own and opens in the list", false},
        {"Outer opens in the columns too", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject modes{{downloads, QStringLiteral("Columns")}};
        if (c.outerInColumns)
            modes.insert(outer, QStringLiteral("Columns"));
        QJsonObject defaults = lastFolder(downloads);
        defaults.insert(QStringLiteral("explorerFolderViewModes"),
                        QJsonObject{{QStringLiteral("dict"), modes}});
        auto program = startExplorerWith(session, defaults, environment);
        const std::optional<QRect> frame = session.findWindow(QStringLiteral("Kelvane"));
        ASSERT_TRUE(frame) << program->readAllStandardError().toStdString();

        // Outer, the folder's one item, focused from the keyboard shows where its row is.
        keys(session, {QStringLiteral("Down")});
        QTest::qWait(500);
        QList<int> rows = focusedInCurrentColumn(grabWindow(session, *frame));
        ASSERT_EQ(rows.size(), 1);
        click(session, frame->topLeft() + QPoint(kCurrentColumnX, rows.first()), 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedFolder(session) == outer; }, 8000));
        QTest::qWait(1500);
        EXPECT_EQ(storedFolder(session).toStdString(), outer.toStdString());

        if (c.outerInColumns) {
            // Folders come first: the second row is the memo.
            keys(session, {QStringLiteral("Down"), QStringLiteral("Down")});
            QTest::qWait(500);
            rows = focusedInCurrentColumn(grabWindow(session, *frame));
            ASSERT_EQ(rows.size(), 1);
            click(session, frame->topLeft() + QPoint(kCurrentColumnX, rows.first()), 2);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(opened); }, 8000));
            QTest::qWait(1000);
            EXPECT_EQ(readFile(opened).trimmed().toStdString(),
                      QUrl::fromLocalFile(outer + QStringLiteral("/memo.txt")).toEncoded().toStdString());
            EXPECT_EQ(storedFolder(session).toStdString(), outer.toStdString());
        }

        program->terminate();
        EXPECT_TRUE(program->waitForFinished(10000));
    }
}
