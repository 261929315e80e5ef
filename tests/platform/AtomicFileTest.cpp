/*
 * Checks that a write through AtomicFile either puts the whole new content in place with the
 * requested mode, or returns false and leaves the folder as it was. The steps share one temporary
 * folder and build on each other: the "new" of the first write is what both failed writes must
 * leave behind.
 */
#include "platform/AtomicFile.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Hidden names are listed too, so a leftover temporary file with a leading dot would fail the
// comparison.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(AtomicFile, ReplacesTheFileWholeOrLeavesItAsItWasWithNothingBehind) {
    const QString dir = makeTempFolder();
    const QString path = writeFile(dir + "/entry.desktop", "old");

    ASSERT_TRUE(AtomicFile::write(path, "new",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther));
    EXPECT_EQ(readFile(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A writer that gives up half-way: the reader still finds the previous content.
    QString error;
    EXPECT_FALSE(AtomicFile::write(
        path,
        [](QIODevice& device) {
            device.write("half");
            return false;
        },
        std::nullopt, &error));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(entries(dir), QStringList{"entry.desktop"});

    // The writer itself succeeds here; the write must fail because the parent folder does not
    // exist.
    EXPECT_FALSE(AtomicFile::write(
        dir + "/missing/file", [](QIODevice&) { return true; }, std::nullopt, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(entries(dir), QStringList{"entry.desktop"});
}

} // namespace
