// The real program's row menu over a batch of photos, all selected: its Strip entry, chosen by
// key and by pointer, strips every photo at once, and the program runs on.
#include "DesktopInput.h"
#include "core/explorer/MetadataFixtures.h"
#include "support/TempHome.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

void keys(const DesktopSession& session, const QStringList& names) {
    session.runTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                             QStringLiteral("120")} + names);
}

QImage grabScreen(const DesktopSession& session) {
    return QImage::fromData(session.runTool(QStringLiteral("import"),
                                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}),
                            "PNG");
}

// Where the highlight went when it moved one entry down: just above the lowest row that changed
// (the two entries touch, so the changed rows are one band), in the middle of what changed there.
std::optional<QPoint> movedHighlight(const QImage& before, const QImage& after) {
    if (before.isNull() || before.size() != after.size())
        return std::nullopt;
    for (int y = after.height() - 1; y >= 0; --y) {
        QList<int> changed;
        for (int x = 0; x < after.width(); ++x) {
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                changed << x;
        }
        if (changed.size() > 100) // an entry's width, not a stray pixel
            return QPoint((changed.first() + changed.last()) / 2, y - 5);
    }
    return std::nullopt;
}

// The middle of the first row painted in the selection colour, on the screen.
std::optional<QPoint> selectedRow(const QImage& screen, const QRect& frame) {
    const QColor selection = QColor::fromRgbF(0.08f, 0.46f, 0.94f);
    const int x = frame.left() + frame.width() * 3 / 5;
    for (int y = frame.top() + 100; y < frame.bottom(); ++y) {
        const QColor c = screen.pixelColor(x, y);
        if (std::abs(c.red() - selection.red()) + std::abs(c.green() - selection.green()) +
                std::abs(c.blue() - selection.blue()) < 40)
            return QPoint(x, y + 8);
    }
    return std::nullopt;
}

bool focusExplorer(const DesktopSession& session) {
    // There is no window manager to give the explorer the keyboard back after a dialog.
    const bool focused = xdotool(session, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QStringLiteral("^Kelvane$"),
                                           QStringLiteral("windowfocus")});
    QTest::qWait(300);
    return focused;
}

} // namespace

TEST(ExplorerRowMenuSession, StripChosenByKeyAndByPointerStripsTheBatchAndTheProgramRunsOn) {
    REQUIRE_EXIFTOOL();
    DesktopSession session(QStringLiteral(KELVANE_EXECUTABLE));
    ASSERT_TRUE(session.isRunning());
    const QString downloads = session.home() + QStringLiteral("/Downloads");
    const QStringList photos = makePhotosWithPlaces(downloads, 6, 320);
    ASSERT_EQ(countWithPlace(photos), photos.size());
    writeFile(session.home() + QStringLiteral("/.config/Pindle/defaults.json"),
              QStringLiteral(R"({"lastExplorerFolderPath": {"string": "%1"}})").arg(downloads).toUtf8());
    auto program = session.startKelvane();
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Kelvane"), 20000))
        << program->readAllStandardError().toStdString();
    const std::optional<QRect> frame = session.findWindow(QStringLiteral("Kelvane"));
    ASSERT_TRUE(frame);
    QTest::qWait(1500);
    ASSERT_TRUE(focusExplorer(session));
    keys(session, {QStringLiteral("ctrl+a")});
    QTest::qWait(300);

    // By key: the focused row's menu, Quick Actions (second from the end), its fifth entry.
    keys(session, {QStringLiteral("shift+F10")});
    QTest::qWait(600);
    keys(session, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Down"),
                   QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return program->state() != QProcess::Running || countWithPlace(photos) == 0; }, 120000));
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
    EXPECT_EQ(countWithPlace(photos), 0);

    // By pointer: a right-click on a selected row, the entry clicked where the keys showed it.
    ASSERT_EQ(makePhotosWithPlaces(downloads, 6, 320), photos);
    ASSERT_EQ(countWithPlace(photos), photos.size());
    ASSERT_TRUE(focusExplorer(session));
    const std::optional<QPoint> row = selectedRow(grabScreen(session), *frame);
    ASSERT_TRUE(row);
    ASSERT_TRUE(moveTo(session, *row));
    QTest::qWait(200);
    ASSERT_TRUE(xdotool(session, {QStringLiteral("click"), QStringLiteral("3")}));
    QTest::qWait(600);
    ASSERT_TRUE(moveTo(session, *row - QPoint(120, 0))); // off the menu: only the keys move its highlight
    keys(session, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Down"),
                   QStringLiteral("Down"), QStringLiteral("Down")});
    QTest::qWait(400);
    const QImage onSequential = grabScreen(session);
    keys(session, {QStringLiteral("Down")});
    QTest::qWait(400);
    const std::optional<QPoint> strip = movedHighlight(onSequential, grabScreen(session));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(moveTo(session, *strip));
    QTest::qWait(300);
    ASSERT_TRUE(xdotool(session, {QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return program->state() != QProcess::Running || countWithPlace(photos) == 0; }, 120000));
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().toStdString();
    EXPECT_EQ(countWithPlace(photos), 0);

    // And it still answers: a quit through the window system ends it cleanly.
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
