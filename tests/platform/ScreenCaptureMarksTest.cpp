#include "platform/ScreenCaptureMarks.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace kelvane {
namespace {

using test::makeTempFolder;
using test::writeFile;

TEST(ScreenCaptureMarksTest, DownloadOriginMarksAQuarantinedFile) {
    const ScreenCaptureMarks& marks = ScreenCaptureMarks::system();
    const QString folder = makeTempFolder();
    const QString plain = writeFile(folder + QStringLiteral("/plain.png"));
    const QString downloaded = writeFile(folder + QStringLiteral("/downloaded.png"));
    const QByteArray url = "https://example.org/cat.png";
    ASSERT_EQ(::setxattr(QFile::encodeName(downloaded).constData(), "user.xdg.origin.url", url.constData(),
                         url.size(), 0),
              0);

    EXPECT_TRUE(marks.isNotQuarantined(plain));
    EXPECT_FALSE(marks.isNotQuarantined(downloaded));
    EXPECT_FALSE(marks.isNotQuarantined(folder + QStringLiteral("/missing.png")));
}

TEST(ScreenCaptureMarksTest, CaptureMarkIsTheScreenshotToolsNaming) {
    const ScreenCaptureMarks& marks = ScreenCaptureMarks::system();
    const QString folder = makeTempFolder();
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("Screenshot from 2024-05-01 10-00-00.png"), true},
        {QStringLiteral("Screenshot_20240501_100000.png"), true},
        {QStringLiteral("SCREENSHOT.jpg"), true},
        {QStringLiteral("My Screenshot.png"), false},
        {QStringLiteral("photo.png"), false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(marks.hasScreenshotAttribute(writeFile(folder + QLatin1Char('/') + name)), expected)
            << qPrintable(name);
    EXPECT_FALSE(marks.hasScreenshotAttribute(folder + QStringLiteral("/Screenshot gone.png")));
}

} // namespace
} // namespace kelvane
