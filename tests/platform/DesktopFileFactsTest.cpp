// The desktop's facts about files: tags, the recent-files list, default applications and image
// sizes, read from real files in the temporary home.
#include "platform/DefaultApplications.h"
#include "platform/FileTags.h"
#include "platform/ItemFacts.h"
#include "platform/RecentFiles.h"

#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(FileTags, ReadsTheCommaSeparatedTagAttribute) {
    const QString dir = makeTempFolder("tags");
    struct Case {
        const char* value; // nullptr: no attribute
        QStringList expected;
    };
    // The second value splits into " Work ", " " and "Urgent ": the names are trimmed and the
    // blank one is dropped, which leaves two.
    const QList<Case> cases{
        {"Red,Blue", {"Red", "Blue"}},
        {" Work , ,Urgent ", {"Work", "Urgent"}},
        {"", {}},
        {nullptr, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = writeFile(dir + QStringLiteral("/f%1").arg(n++));
        // Tests the pointer, not the text: the "" case still sets an attribute, of length zero,
        // while the nullptr case leaves the file without one.
        if (c.value) {
            ASSERT_EQ(
                ::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", c.value, strlen(c.value), 0),
                0);
        }
        EXPECT_EQ(FileTags::system().tagNames(path), c.expected) << (c.value ? c.value : "none");
    }
    EXPECT_TRUE(FileTags::system().tagNames(dir + "/missing").isEmpty());
}

TEST(RecentFiles, TheLatestTimeOfAnEntryIsItsLastUse) {
    const QString dir = makeTempFolder("recent");
    const QString opened = writeFile(dir + "/my report.pdf");
    const QString xbel =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/recently-used.xbel";
    // arg() fills only the numbered marker in href, so the "%u" of the exec line stays as it is.
    // The space in "my report.pdf" arrives as "%20", which a further chained arg() could take for
    // a marker of its own.
    writeFile(xbel, QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="%1" added="2026-01-02T10:00:00.123456Z" modified="2026-01-03T10:00:00Z"
            visited="2026-01-02T10:00:00Z">
    <info><metadata owner="http://freedesktop.org">
      <mime:mime-type type="application/pdf"/>
      <bookmark:applications>
        <bookmark:application name="Viewer" exec="viewer %u" modified="2026-02-04T08:30:00Z" count="3"/>
      </bookmark:applications>
    </metadata></info>
  </bookmark>
  <bookmark href="https://example.invalid/remote" added="2026-01-02T10:00:00Z"/>
</xbel>)")
                        .arg(QUrl::fromLocalFile(opened).toString(QUrl::FullyEncoded))
                        .toUtf8());
    // The entry carries 2 January (added, visited), 3 January (modified) and 4 February 08:30 on
    // the application nested inside it. The last one wins, so a reader that looked only at the
    // bookmark's own attributes would answer 3 January and fail here.
    EXPECT_EQ(RecentFiles::system().lastUsedDate(opened),
              QDateTime(QDate(2026, 2, 4), QTime(8, 30), QTimeZone::utc()));
    EXPECT_FALSE(RecentFiles::system().lastUsedDate(dir + "/never.pdf").has_value());
}

TEST(DefaultApplications, NamesTheUsersDefaultForTheFilesType) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    writeFile(data + "/applications/kelvane-notes.desktop",
              "[Desktop Entry]\nType=Application\nName=Kelvane Notes\nExec=true %f\nMimeType=text/plain;\n");
    // The default is given by the desktop file's name, which must match the file written under
    // applications above; the expected answer is that file's Name entry.
    writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list",
              "[Default Applications]\ntext/plain=kelvane-notes.desktop\n");
    // No such file exists, so its type can come only from the name: .txt gives text/plain.
    EXPECT_EQ(DefaultApplications::system().applicationName("/nowhere/notes.txt"),
              QStringLiteral("Kelvane Notes"));
    EXPECT_FALSE(DefaultApplications::system().applicationName("/nowhere/data.kelvane-unknown").has_value());
}

TEST(ItemFacts, PixelSizeComesFromTheHeaderOfRegularImageFiles) {
    const QString dir = makeTempFolder("pixels");
    // Width and height differ in both pictures, so a swapped pair would not pass.
    ASSERT_TRUE(QImage(30, 20, QImage::Format_RGB32).save(dir + "/shot.png"));
    writeFile(dir + "/fake.png", "not an image");
    ASSERT_TRUE(writeHeic(dir + "/photo.heic", QSize(40, 24)));
    writeFile(dir + "/fake.heic", "not an image");
    // Opening a pipe for plain reading waits until a writer comes, and none does here. Its .png
    // name must therefore not be enough to get it opened that way, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.png").constData(), 0600), 0);
    EXPECT_EQ(ItemFacts::system().pixelSize(dir + "/shot.png"), QSize(30, 20));
    EXPECT_FALSE(ItemFacts::system().pixelSize(dir + "/fake.png").has_value());
    EXPECT_EQ(ItemFacts::system().pixelSize(dir + "/photo.heic"), QSize(40, 24));
    EXPECT_FALSE(ItemFacts::system().pixelSize(dir + "/fake.heic").has_value());
    EXPECT_FALSE(ItemFacts::system().pixelSize(dir + "/pipe.png").has_value()); // never blocks
    EXPECT_FALSE(ItemFacts::system().pixelSize(dir).has_value());
}

} // namespace
