/*
 * Checks how files are recognised as downloads or as captures of a Linux desktop, and which
 * folders hold its screenshots. Downloads are told by an extended attribute, captures by name and
 * kind of file. The desktop's wording comes from a message catalog bound under a test domain,
 * which keeps the results independent of the machine's own language. The folder test uses that
 * domain before and after binding the catalog, and expects English first and then German.
 */
#include "platform/ScreenCaptureMarks.h"
#include "platform/ScreenshotLocations.h"
#include "platform/linux/DesktopCaptureNames.h"

#include "support/BoundCatalog.h"
#include "support/FakeStandardFolders.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kelvane {
namespace {

using test::makeTempFolder;
using test::writeFile;

// A German desktop as GNOME Shell's catalog describes it, under a domain of the test's own.
constexpr char kTestDomain[] = "kelvane-test-shell";
// Each pair is an English text and its translation. The placeholders stand for the date and time:
// "Bildschirmaufzeichnung vom %d %t" covers "Bildschirmaufzeichnung vom 01.05.2024 10:00:00".
const QList<std::pair<QString, QString>> kGerman = {
    {QStringLiteral("Screenshots"), QStringLiteral("Bildschirmfotos")},
    {QStringLiteral("Screenshot from %s"), QStringLiteral("Bildschirmfoto vom %s")},
    {QStringLiteral("Screencast from %d %t"), QStringLiteral("Bildschirmaufzeichnung vom %d %t")},
};

TEST(ScreenCaptureMarksTest, DownloadOriginMarksAQuarantinedFile) {
    const ScreenCaptureMarks& marks = ScreenCaptureMarks::system();
    const QString folder = makeTempFolder();
    const QString plain = writeFile(folder + QStringLiteral("/plain.png"));
    const QString downloaded = writeFile(folder + QStringLiteral("/downloaded.png"));
    const QByteArray url = "https://example.org/cat.png";
    // The mark is an extended attribute holding the source address, stored without a closing null.
    // The temporary folder must be on a file system that supports user attributes, or the test
    // stops here.
    ASSERT_EQ(::setxattr(QFile::encodeName(downloaded).constData(), "user.xdg.origin.url", url.constData(),
                         url.size(), 0),
              0);

    EXPECT_TRUE(marks.isNotQuarantined(plain));
    EXPECT_FALSE(marks.isNotQuarantined(downloaded));
    // The question is put in the negative, so a file that cannot be examined must get false, just
    // like a marked one.
    EXPECT_FALSE(marks.isNotQuarantined(folder + QStringLiteral("/missing.png")));
}

// Only image files and recordings named as the desktop's tool names them are captures: never a
// text, an archive, a folder or a link that happens to carry such a name.
TEST(ScreenCaptureMarksTest, CaptureMarkIsTheToolsNamingOfImagesAndRecordings) {
    test::BoundCatalog catalog(kTestDomain, QStringLiteral("de"), kGerman);
    ASSERT_TRUE(catalog.isReady()) << qPrintable(catalog.error());
    const auto marks = makeDesktopScreenCaptureMarks(DesktopCaptureNames(kTestDomain));
    const QString folder = makeTempFolder();
    const QString image = writeFile(folder + QStringLiteral("/image.png"));
    // A real folder and two links with capture-like names. "Screenshot link.png" has an image's
    // ending and leads to a real image, so being a link is what must rule it out.
    QDir(folder).mkdir(QStringLiteral("Screenshots"));
    ::symlink("image.png", QFile::encodeName(folder + QStringLiteral("/Screenshot link.png")).constData());
    ::symlink("Screenshots", QFile::encodeName(folder + QStringLiteral("/Screenshot shortcut")).constData());

    // Name and kind must agree: a .webm named "Screenshot from ..." is refused although both
    // halves are valid alone. The word must open the name, which rules out "My Screenshot.png",
    // and letter case does not matter. "Screencast notes.webm" fails because a recording needs
    // more than the first word. English names still count while the German catalog is bound.
    const QList<std::pair<QString, bool>> files = {
        {QStringLiteral("Screenshot from 2024-05-01 10-00-00.png"), true},
        {QStringLiteral("Screenshot_20240501_100000.png"), true},
        {QStringLiteral("SCREENSHOT.jpg"), true},
        {QStringLiteral("Bildschirmfoto vom 2024-05-01 10-00-00.png"), true},
        {QStringLiteral("Screencast from 2024-05-01 10-00-00.webm"), true},
        {QStringLiteral("Bildschirmaufzeichnung vom 01.05.2024 10:00:00.mp4"), true},
        {QStringLiteral("Screencast notes.webm"), false},
        {QStringLiteral("Screenshot from 2024-05-01 10-00-00.webm"), false},
        {QStringLiteral("My Screenshot.png"), false},
        {QStringLiteral("photo.png"), false},
        {QStringLiteral("screenshot-list.txt"), false},
        {QStringLiteral("Screenshots notes.md"), false},
        {QStringLiteral("Screenshots.zip"), false},
        {QStringLiteral("Screenshot launcher.desktop"), false},
    };
    // The files are really created, so a false result comes from the name or the ending and not
    // from a missing file.
    for (const auto& [name, expected] : files)
        EXPECT_EQ(marks->hasScreenshotAttribute(writeFile(folder + QLatin1Char('/') + name)), expected)
            << qPrintable(name);
    // "Screenshot gone.png" was never created: a fitting name without a file is no capture either.
    for (const char* name :
         {"Screenshots", "Screenshot link.png", "Screenshot shortcut", "Screenshot gone.png"})
        EXPECT_FALSE(marks->hasScreenshotAttribute(folder + QLatin1Char('/') + QLatin1String(name))) << name;
    EXPECT_FALSE(marks->hasScreenshotAttribute(image));
}

TEST(ScreenCaptureMarksTest, ScreenshotFolderIsTheOneTheDesktopNames) {
    const QString home = makeTempFolder(QStringLiteral("home"));
    test::FakeStandardFolders folders(home);
    const QString pictures = folders.pictures();
    {
        // Without a catalog: the English folder, whether it exists yet or not.
        const auto english = makeDesktopScreenshotLocations(folders, DesktopCaptureNames(kTestDomain));
        EXPECT_EQ(english->location(), pictures + QStringLiteral("/Screenshots"));
        QDir().mkpath(pictures + QStringLiteral("/Screenshots"));
        // The English folder is already the main location here, so it is not offered a second time
        // even though it exists.
        EXPECT_EQ(english->locationLast(), std::nullopt);
        // Removed so that the German part starts with neither folder present.
        QDir(pictures + QStringLiteral("/Screenshots")).removeRecursively();
    }
    test::BoundCatalog catalog(kTestDomain, QStringLiteral("de"), kGerman);
    ASSERT_TRUE(catalog.isReady()) << qPrintable(catalog.error());
    const auto german = makeDesktopScreenshotLocations(folders, DesktopCaptureNames(kTestDomain));
    // The translated folder, made or not; the English one beside it only once it exists.
    EXPECT_EQ(german->location(), pictures + QStringLiteral("/Bildschirmfotos"));
    EXPECT_EQ(german->locationLast(), std::nullopt);
    QDir().mkpath(pictures + QStringLiteral("/Screenshots"));
    EXPECT_EQ(german->location(), pictures + QStringLiteral("/Bildschirmfotos"));
    // The same object now gives a different answer than before the folder was made, so existence
    // must be looked up at the time of the call and not remembered from construction.
    EXPECT_EQ(german->locationLast(), pictures + QStringLiteral("/Screenshots"));
    QDir().mkpath(pictures + QStringLiteral("/Bildschirmfotos"));
    EXPECT_EQ(german->location(), pictures + QStringLiteral("/Bildschirmfotos"));
    // With both folders present the translated one stays the main location and the English one the
    // extra.
    EXPECT_EQ(german->locationLast(), pictures + QStringLiteral("/Screenshots"));
}

} // namespace
} // namespace kelvane
