#include "platform/FileOps.h"

#include "support/NameEvents.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(FileOps, MoveNeverReplacesAnExistingItem) {
    FileOps& ops = FileOps::system();
    const QString dir = makeTempFolder();
    const QString a = writeFile(dir + "/a.txt", "A");
    const QString b = writeFile(dir + "/b.txt", "B");
    EXPECT_EQ(ops.moveNoReplace(a, b), MoveResult::TargetExists);
    EXPECT_EQ(readFile(a), "A");
    EXPECT_EQ(readFile(b), "B");
    EXPECT_EQ(ops.moveNoReplace(dir + "/missing", dir + "/c"), MoveResult::SourceMissing);
    EXPECT_EQ(ops.moveNoReplace(a, dir + "/c.txt"), MoveResult::Moved);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(readFile(dir + "/c.txt"), "A");
}

// A case-only rename on a file system that ignores case sees its target taken by the file itself.
// Here a hard link stands in for that second name of the same file: the move goes through a
// temporary name, finds the name truly taken, and puts the file back where it was.
TEST(FileOps, CaseOnlyRenameOfTheSameFileGoesThroughATemporaryName) {
    FileOps& ops = FileOps::system();
    const QString dir = makeTempFolder();
    const QString lower = writeFile(dir + "/photo.jpg", "P");
    ASSERT_EQ(::link(QFile::encodeName(lower).constData(), QFile::encodeName(dir + "/PHOTO.JPG").constData()),
              0);
    EXPECT_EQ(ops.moveNoReplace(lower, dir + "/PHOTO.JPG"), MoveResult::TargetExists);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"PHOTO.JPG", "photo.jpg"}));
    EXPECT_EQ(readFile(lower), "P");

    // Another file under the other case is no second name: nothing is tried.
    const QString other = writeFile(dir + "/Notes.txt", "N");
    writeFile(dir + "/notes.txt", "n");
    EXPECT_EQ(ops.moveNoReplace(other, dir + "/notes.txt"), MoveResult::TargetExists);
    EXPECT_EQ(readFile(dir + "/notes.txt"), "n");
    // Where case counts, the rename is a plain one.
    EXPECT_EQ(ops.moveNoReplace(other, dir + "/NOTES.TXT"), MoveResult::Moved);
    EXPECT_EQ(readFile(dir + "/NOTES.TXT"), "N");
}

TEST(FileOps, MoveToFreeNameTakesTheNextFreeCandidate) {
    const QString dir = makeTempFolder();
    writeFile(dir + "/r.pdf", "old");
    writeFile(dir + "/r_1.pdf", "old");
    const QString src = writeFile(dir + "/in/r.pdf", "new");
    const auto used = moveToFreeName(FileOps::system(), src, [&](int n) {
        return n == 0 ? dir + "/r.pdf" : dir + QStringLiteral("/r_%1.pdf").arg(n);
    });
    ASSERT_TRUE(used.has_value());
    EXPECT_EQ(*used, dir + "/r_2.pdf");
    EXPECT_EQ(readFile(dir + "/r.pdf"), "old");
    EXPECT_EQ(readFile(*used), "new");
}

TEST(FileOps, TrashAndRestoreRemovesTheTrashInfo) {
    FileOps& ops = FileOps::system();
    const QString dir = makeTempFolder();
    const QString file = writeFile(dir + "/dup (1).txt", "same");
    const auto trashed = ops.moveToTrash(file);
    ASSERT_TRUE(trashed.has_value());
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString info =
        QFileInfo(*trashed).absolutePath() + "/../info/" + QFileInfo(*trashed).fileName() + ".trashinfo";
    EXPECT_TRUE(QFileInfo::exists(info));
    EXPECT_EQ(ops.restoreFromTrash(*trashed, file), MoveResult::Moved);
    EXPECT_EQ(readFile(file), "same");
    EXPECT_FALSE(QFileInfo::exists(info));
}

TEST(FileOps, MoveAcrossFileSystemsCopiesThenRemoves) {
    const QString dir = makeTempFolder();
    const auto other = makeFolderOnOtherFileSystem();
    if (!other)
        GTEST_SKIP() << "no second file system to move across";
    const QString src = writeFile(other->path() + "/tree/inner/f.bin", QByteArray(200000, 'z'));
    ::chmod(QFile::encodeName(src).constData(), 0640);
    FileOps& ops = FileOps::system();
    writeFile(dir + "/taken", "keep");
    EXPECT_EQ(ops.moveNoReplace(other->path() + "/tree", dir + "/taken"), MoveResult::TargetExists);
    EXPECT_EQ(readFile(dir + "/taken"), "keep");
    EXPECT_EQ(ops.moveNoReplace(other->path() + "/tree", dir + "/tree"), MoveResult::Moved);
    EXPECT_FALSE(QFileInfo::exists(other->path() + "/tree"));
    EXPECT_EQ(readFile(dir + "/tree/inner/f.bin").size(), 200000);
    EXPECT_EQ(QFileInfo(dir + "/tree/inner/f.bin").permissions() & QFileDevice::ReadGroup,
              QFileDevice::ReadGroup);
    EXPECT_TRUE(
        QDir(dir).entryList(QStringList{".kelvane-move-*"}, QDir::Hidden | QDir::AllEntries).isEmpty());
}

TEST(FileOps, CreationDateAndSettableTimes) {
    FileOps& ops = FileOps::system();
    const QString file = writeFile(makeTempFolder() + "/t.txt");
    EXPECT_TRUE(ops.creationDate(file).isValid());
    EXPECT_FALSE(ops.creationDate(file + ".missing").isValid());
    const QDateTime when(QDate(2020, 9, 13), QTime(12, 26, 40), QTimeZone::utc());
    ASSERT_TRUE(ops.setFileTimes(file, when, when));
    EXPECT_EQ(QFileInfo(file).lastModified().toUTC(), when);
}

TEST(FileOps, CopyKeepsLinksAsLinksAndNeverMerges) {
    FileOps& ops = FileOps::system();
    const QString dir = makeTempFolder();
    const QString outside = writeFile(dir + "/outside.txt", "secret");
    writeFile(dir + "/src/inner/f.txt", "F");
    ASSERT_TRUE(QFile::link(outside, dir + "/src/link"));

    ASSERT_EQ(ops.copyNoReplace(dir + "/src", dir + "/dst"), MoveResult::Moved);
    EXPECT_EQ(readFile(dir + "/dst/inner/f.txt"), "F");
    EXPECT_TRUE(QFileInfo(dir + "/dst/link").isSymLink());
    EXPECT_EQ(QFileInfo(dir + "/dst/link").symLinkTarget(), outside);

    writeFile(dir + "/taken/keep.txt", "K");
    EXPECT_EQ(ops.copyNoReplace(dir + "/src", dir + "/taken"), MoveResult::TargetExists);
    EXPECT_EQ(QDir(dir + "/taken").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"keep.txt"});

    EXPECT_EQ(ops.copyNoReplace(dir + "/src", dir + "/src/inner/again"), MoveResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(dir + "/src/inner/again"));

    const auto used = copyToFreeName(ops, dir + "/src/inner/f.txt", [&](int n) {
        return n == 0 ? dir + "/outside.txt" : dir + QStringLiteral("/f%1.txt").arg(n);
    });
    ASSERT_TRUE(used.has_value());
    EXPECT_EQ(*used, dir + "/f1.txt");
    EXPECT_EQ(readFile(dir + "/outside.txt"), "secret");
}

// A copy is written under a hidden name beside its target and shows under the target's name only
// through the rename that puts it there whole; one stopped on the way leaves nothing at all.
TEST(FileOps, ACopyShowsUnderItsNameOnlyWhole) {
    FileOps& ops = FileOps::system();
    const QString dir = makeTempFolder();
    const QString big = dir + "/big.bin";
    {
        // Sparse: quick to make, yet every byte is written by the copy.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(256LL * 1024 * 1024));
    }
    writeFile(dir + "/tree/inner/f.txt", "F");
    NameEvents names(dir);
    for (const char* name : {"big copy.bin", "tree copy"}) {
        const QString source = QString::fromLatin1(name).startsWith("big") ? big : dir + "/tree";
        ASSERT_EQ(ops.copyNoReplace(source, dir + "/" + name), MoveResult::Moved) << name;
        EXPECT_EQ(names.howAppeared(name), std::optional(false)) << name;
    }
    EXPECT_EQ(QFileInfo(dir + "/big copy.bin").size(), QFileInfo(big).size());
    EXPECT_EQ(readFile(dir + "/tree copy/inner/f.txt"), "F");

    std::atomic_bool cancel = false;
    MoveResult stopped = MoveResult::Moved;
    const qsizetype before = names.count();
    std::thread copying([&] { stopped = ops.copyNoReplace(big, dir + "/stopped.bin", nullptr, &cancel); });
    // Stopped as soon as its first byte has somewhere to go.
    const auto writing = names.waitForCreated(10000, before);
    cancel = true;
    copying.join();
    ASSERT_TRUE(writing.has_value());
    EXPECT_TRUE(writing->startsWith(".")) << writing->toStdString();
    EXPECT_EQ(stopped, MoveResult::Cancelled);
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"big copy.bin", "big.bin", "tree", "tree copy"}));
}

TEST(FileOps, IdentityTellsAReplacedItemApart) {
    FileOps& ops = FileOps::system();
    const QString dir = makeTempFolder();
    const QString file = writeFile(dir + "/a.txt", "mine");
    const auto first = ops.identity(file);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(ops.identity(file), first);
    const QString kept = dir + "/kept.txt";
    ASSERT_EQ(ops.moveNoReplace(file, kept), MoveResult::Moved);
    writeFile(file, "theirs");
    EXPECT_NE(ops.identity(file), first);
    EXPECT_EQ(ops.identity(kept), first);
    EXPECT_FALSE(ops.identity(dir + "/missing").has_value());
}

} // namespace
