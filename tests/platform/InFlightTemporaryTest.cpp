#include "platform/InFlightTemporary.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
