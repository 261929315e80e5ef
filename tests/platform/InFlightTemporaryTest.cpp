#include "platform/InFlightTemporary.h"

#include "platform/ExitDeadline.h"
#include "platform/linux/NoReplaceMove.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(InFlightTemporary, RemovingAllTakesOnlyTheTemporariesOfWritesStillInFlight) {
    const QString dir = makeTempFolder();
    const QString outside = writeFile(makeTempFolder() + QStringLiteral("/keep.txt"), "keep");
    writeFile(dir + QStringLiteral("/photo.jpg"), "old");
    // A file copy, a folder copy holding a link to a file elsewhere, a write that has put its file in
    // place, and one that has ended.
    const QString fileCopy = writeFile(dir + QStringLiteral("/.kelvane-copy-1"), "half");
    const QString folderCopy = dir + QStringLiteral("/.kelvane-copy-2");
    writeFile(folderCopy + QStringLiteral("/inner/a.txt"), "half");
    ASSERT_TRUE(QFile::link(outside, folderCopy + QStringLiteral("/inner/link")));
    const QString placed = writeFile(dir + QStringLiteral("/.kelvane-new-3"), "new");
    const QString ended = writeFile(dir + QStringLiteral("/.kelvane-new-4"), "someone else's");

    std::vector<std::unique_ptr<InFlightTemporary>> inFlight;
    for (const QString& path : {fileCopy, folderCopy, placed, ended})
        inFlight.push_back(std::make_unique<InFlightTemporary>(path));
    inFlight.pop_back();
    ASSERT_TRUE(QFile::rename(placed, dir + QStringLiteral("/new.jpg")));

    InFlightTemporary::removeAll();
    EXPECT_EQ(entries(dir), (QStringList{".kelvane-new-4", "new.jpg", "photo.jpg"}));
    EXPECT_EQ(readFile(dir + QStringLiteral("/new.jpg")), "new");
    EXPECT_EQ(readFile(outside), "keep");
}

// On file systems that can neither rename without replacing nor link, a copy or a new file takes
// the place of an empty file made for it. Quits past the time limit with such placeholders in
// every state a write leaves them in; returns only when something went wrong.
int quitWithPlaceholders(const QString& dir) {
    auto make = [&dir](const char* name, bool folder = false) {
        int error = 0;
        return linux_fs::Placeholder::make(QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(name)),
                                           folder, &error);
    };
    const auto standing = make("standing.txt");
    const auto standingFolder = make("Standing", true);
    // Its write renamed the new file over it and has not let go of it yet.
    const auto placed = make("placed.txt");
    const QString content = writeFile(dir + QStringLiteral("/.kelvane-new-1"), "new");
    // Not ours any more: another program renamed its file onto the name, or wrote into the file.
    const auto replaced = make("replaced.txt");
    const auto writtenInto = make("written.txt");
    if (!standing || !standingFolder || !placed || !replaced || !writtenInto ||
        placed->replaceWith(QFile::encodeName(content)) != 0)
        return 2;
    const QString theirs = writeFile(dir + QStringLiteral("/theirs"), "theirs");
    const int fd = ::open(QFile::encodeName(dir + QStringLiteral("/written.txt")).constData(), O_WRONLY);
    if (::rename(QFile::encodeName(theirs).constData(),
                 QFile::encodeName(dir + QStringLiteral("/replaced.txt")).constData()) != 0 ||
        fd < 0 || ::write(fd, "data", 4) != 4)
        return 3;
    ::close(fd);

    ExitDeadline::start(0);
    ExitDeadline::endNow();
}

TEST(InFlightTemporaryDeathTest, AQuitPastItsTimeLimitRemovesOnlyThePlaceholdersThatStillStand) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Below the shared folder, which also holds the child's home.
    const QString dir = folderSharedWithChild(QStringLiteral("placeholders")) + QStringLiteral("/written");
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_EXIT(std::exit(quitWithPlaceholders(dir)), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(entries(dir), (QStringList{"placed.txt", "replaced.txt", "written.txt"}));
    EXPECT_EQ(readFile(dir + QStringLiteral("/placed.txt")), "new");
    EXPECT_EQ(readFile(dir + QStringLiteral("/replaced.txt")), "theirs");
    EXPECT_EQ(readFile(dir + QStringLiteral("/written.txt")), "data");
}

// A write whose placeholder went as the program ends puts nothing at its name after all, nor takes
// the next free one.
TEST(InFlightTemporary, AWriteWhosePlaceholderWasRemovedPlacesNothing) {
    const QString dir = makeTempFolder();
    const QString content = writeFile(dir + QStringLiteral("/.kelvane-new-1"), "new");
    int error = 0;
    const auto placeholder =
        linux_fs::Placeholder::make(QFile::encodeName(dir + QStringLiteral("/a.txt")), false, &error);
    ASSERT_TRUE(placeholder);
    InFlightTemporary::removeAll();
    EXPECT_EQ(placeholder->replaceWith(QFile::encodeName(content)), ECANCELED);
    EXPECT_EQ(entries(dir), QStringList{".kelvane-new-1"});
}

} // namespace
