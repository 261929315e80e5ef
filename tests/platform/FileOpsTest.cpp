#include "platform/FileOps.h"

#include "platform/linux/NoReplaceMove.h"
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

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

void setAttribute(const QString& path, const char* name, const QByteArray& value) {
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0), 0)
        << std::strerror(errno);
}

// The attribute's value; "(none)" when it is not there.
std::string attribute(const QString& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, size_t(size));
}

// Puts other answers in place of the file-system calls while it lives.
class ScopedFileSystemCalls {
public:
    ScopedFileSystemCalls() : m_saved(linux_fs::fileSystemCalls()) {}
    ~ScopedFileSystemCalls() { linux_fs::fileSystemCalls() = m_saved; }
    linux_fs::FileSystemCalls& calls = linux_fs::fileSystemCalls();

private:
    linux_fs::FileSystemCalls m_saved;
};

// Items below this folder act as if on another file system.
QByteArray otherFileSystem;

int renameAcrossOtherFileSystem(const char* from, const char* to) {
    if (QByteArray(from).startsWith(otherFileSystem) != QByteArray(to).startsWith(otherFileSystem)) {
        errno = EXDEV;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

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

// Tags and the other user attributes go with every copy, and with a move across file systems,
// where the rename cannot take them: on each file and folder of a tree, set before the copy shows
// under its name. A target that refuses attributes still gets the copy or the move.
TEST(FileOps, CopiesAndMovesAcrossFileSystemsKeepUserAttributes) {
    const struct {
        const char* name;
        bool move;
        bool refusing;
    } cases[] = {
        {"copy", false, false},
        {"move across file systems", true, false},
        {"copy to a file system refusing attributes", false, true},
        {"move to a file system refusing attributes", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = makeTempFolder();
        const QString from = dir + "/elsewhere";
        const QString photo = writeFile(from + "/photo.jpg", "P");
        setAttribute(photo, "user.xdg.tags", "holiday");
        setAttribute(photo, "user.xdg.comment", "beach");
        ::chmod(QFile::encodeName(photo).constData(), 0444); // the copy takes its tags all the same
        const QString inner = writeFile(from + "/Album/Inner/a.jpg", "A");
        setAttribute(from + "/Album", "user.xdg.tags", "trips");
        setAttribute(inner, "user.xdg.tags", "family");
        // A name that is not valid UTF-8 is copied, and removed from the source, by its bytes.
        const QByteArray oddName = "/Album/\xff\xfe.jpg";
        const int odd = ::open((QFile::encodeName(from) + oddName).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(odd, 0) << std::strerror(errno);
        ::close(odd);

        ScopedFileSystemCalls scoped;
        otherFileSystem = QFile::encodeName(from);
        scoped.calls.renameNoReplace = renameAcrossOtherFileSystem;
        if (c.refusing) {
            scoped.calls.setAttribute = [](const char*, const char*, const void*, size_t) {
                errno = ENOTSUP;
                return -1;
            };
        }
        FileOps& ops = FileOps::system();
        for (const char* item : {"/photo.jpg", "/Album"}) {
            const MoveResult result = c.move ? ops.moveNoReplace(from + item, dir + item)
                                             : ops.copyNoReplace(from + item, dir + item);
            EXPECT_EQ(result, MoveResult::Moved) << item;
            EXPECT_EQ(QFileInfo::exists(from + item), !c.move) << item;
        }
        EXPECT_EQ(readFile(dir + "/photo.jpg"), "P");
        EXPECT_EQ(readFile(dir + "/Album/Inner/a.jpg"), "A");
        EXPECT_EQ(::access((QFile::encodeName(dir) + oddName).constData(), F_OK), 0);
        const std::string none = "(none)";
        EXPECT_EQ(attribute(dir + "/photo.jpg", "user.xdg.tags"), c.refusing ? none : "holiday");
        EXPECT_EQ(attribute(dir + "/photo.jpg", "user.xdg.comment"), c.refusing ? none : "beach");
        EXPECT_EQ(attribute(dir + "/Album", "user.xdg.tags"), c.refusing ? none : "trips");
        EXPECT_EQ(attribute(dir + "/Album/Inner/a.jpg", "user.xdg.tags"), c.refusing ? none : "family");
        EXPECT_EQ(QFileInfo(dir + "/photo.jpg").permissions() & QFile::WriteOwner, 0) << "the mode comes too";
        EXPECT_TRUE(QDir(dir).entryList({".kelvane-*"}, QDir::Hidden | QDir::AllEntries).isEmpty());
        // QTemporaryDir cannot remove the odd name at exit.
        EXPECT_TRUE(linux_fs::removeTree(dir));
    }
}

// Some FUSE mounts have no RENAME_NOREPLACE (renameat2 answers EINVAL) and some no hard links
// either: a copy or a new file then takes the place of an empty file made for it, a folder that
// of an empty folder; an existing item is never replaced.
TEST(FileOps, CopiesAndNewFilesArePlacedWithoutANoReplaceRename) {
    using Link = int (*)(const char*, const char*);
    const struct {
        const char* name;
        Link link;
    } cases[] = {
        {"hard links", ::link},
        {"no hard links (FUSE)",
         [](const char*, const char*) {
             errno = ENOSYS;
             return -1;
         }},
        {"no hard links (FAT)",
         [](const char*, const char*) {
             errno = EPERM;
             return -1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedFileSystemCalls scoped;
        scoped.calls.renameNoReplace = [](const char*, const char*) {
            errno = EINVAL;
            return -1;
        };
        scoped.calls.link = c.link;
        FileOps& ops = FileOps::system();
        const QString dir = makeTempFolder();
        const QString file = writeFile(dir + "/a.txt", "A");
        writeFile(dir + "/tree/f.txt", "F");
        writeFile(dir + "/taken.txt", "keep");
        writeFile(dir + "/taken/keep.txt", "keep");

        EXPECT_EQ(ops.copyNoReplace(file, dir + "/a copy.txt"), MoveResult::Moved);
        EXPECT_EQ(readFile(dir + "/a copy.txt"), "A");
        EXPECT_EQ(ops.copyNoReplace(dir + "/tree", dir + "/tree copy"), MoveResult::Moved);
        EXPECT_EQ(readFile(dir + "/tree copy/f.txt"), "F");
        const auto written = writeNewFile(ops, QByteArray("new"), [&](int attempt) {
            return attempt == 0 ? dir + "/taken.txt" : dir + "/new.txt";
        });
        EXPECT_EQ(written, std::optional(dir + "/new.txt"));
        EXPECT_EQ(readFile(dir + "/new.txt"), "new");

        // What the copy puts in place, onto a name taken meanwhile.
        const QString ownFile = writeFile(dir + "/.own-file", "new");
        EXPECT_EQ(linux_fs::placeOwnTemporary(ownFile, dir + "/taken.txt"), MoveResult::TargetExists);
        EXPECT_EQ(readFile(dir + "/taken.txt"), "keep");
        EXPECT_EQ(readFile(ownFile), "new");
        const QString ownFolder = QFileInfo(writeFile(dir + "/.own-folder/n.txt", "new")).absolutePath();
        EXPECT_EQ(linux_fs::placeOwnTemporary(ownFolder, dir + "/taken"), MoveResult::TargetExists);
        EXPECT_EQ(QDir(dir + "/taken").entryList(QDir::Files), QStringList{"keep.txt"});
        EXPECT_TRUE(QFileInfo::exists(ownFolder + "/n.txt"));

        QFile::remove(ownFile);
        linux_fs::removeTree(ownFolder);
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({"a copy.txt", "a.txt", "new.txt", "taken", "taken.txt", "tree", "tree copy"}));
    }
}

} // namespace
