#include "platform/ImageFiles.h"

#include "support/TempHome.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(ImageFiles, OnlyBoundedRegularFilesAreRead) {
    const QString folder = makeTempFolder(QStringLiteral("images"));
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString png = folder + QStringLiteral("/a.png");
    ASSERT_TRUE(image.save(png));
    const QString fifo = folder + QStringLiteral("/screenshot.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = folder + QStringLiteral("/link.png");
    ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(link).constData()), 0);

    EXPECT_EQ(loadImageFile(png).size(), QSize(7, 5));
    EXPECT_TRUE(loadImageFile(fifo).isNull());
    EXPECT_TRUE(loadImageFile(link).isNull());
    EXPECT_TRUE(loadImageFile(folder).isNull());
    EXPECT_TRUE(loadImageFile(folder + QStringLiteral("/missing.png")).isNull());
    EXPECT_TRUE(loadImageFile(writeFile(folder + QStringLiteral("/text.png"), "not an image")).isNull());
    const qint64 size = QFile(png).size();
    EXPECT_TRUE(readRegularFile(png, size).has_value());
    EXPECT_FALSE(readRegularFile(png, size - 1).has_value());
}

} // namespace
