/*
 * Renders thumbnails from small files made on the spot and checks only the size of the result, or
 * that there is none. Good files must fit within the requested side with their proportions kept,
 * and files that can't be rendered must give a null image. Each test works in its own temporary
 * folder and uses the system process runner.
 */
#include "core/explorer/thumbnails/ThumbnailRenderer.h"

#include "platform/ProcessRunner.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

TEST(ThumbnailRenderer, FitsEachKindIntoTheRequestedSide) {
    const QString dir = makeTempFolder();
    ThumbnailRenderer renderer(ProcessRunner::system());
    struct Case {
        QString file;
        bool made;
        int maxSide;
        QSize expected;
    };
    // The longer side is scaled down to the limit: 400 by 200 at 64 is a factor of 0.16 and gives
    // 64 by 32, and 320 by 240 at 128 gives 128 by 96. The 20 by 10 picture already fits and is
    // not enlarged. The files are written while this table is built, before the first render.
    const Case cases[] = {
        {"wide.png", writeImage(dir + "/wide.png", {400, 200}), 64, {64, 32}},
        // The stored orientation is applied: a landscape picture turned a quarter stands upright.
        {"turned.jpg",
         writeImage(dir + "/turned.jpg", {400, 200}, "jpeg", QImageIOHandler::TransformationRotate90),
         64,
         {32, 64}},
        {"small.bmp", writeImage(dir + "/small.bmp", {20, 10}), 64, {20, 10}},
        {"doc.pdf", writePdf(dir + "/doc.pdf"), 64, {45, 64}},
        {"photo.heic", writeHeic(dir + "/photo.heic", {400, 200}), 64, {64, 32}},
        {"clip.mp4", writeVideo(dir + "/clip.mp4", {320, 240}, 3), 128, {128, 96}},
        // Shorter than the one-second seek: the first frame is taken.
        {"short.mov", writeVideo(dir + "/short.mov", {320, 240}, 0.4), 128, {128, 96}},
    };
    for (const Case& c : cases) {
        // A fixture that couldn't be written counts as a failure, but the other kinds are still
        // tested.
        if (!c.made) {
            ADD_FAILURE() << "could not make " << c.file.toStdString();
            continue;
        }
        const QImage image = renderer.render(dir + "/" + c.file, c.maxSide);
        EXPECT_EQ(image.size(), c.expected) << c.file.toStdString();
    }
}

TEST(ThumbnailRenderer, UnvettedFilesGiveNothing) {
    const QString dir = makeTempFolder();
    ThumbnailRenderer renderer(ProcessRunner::system());
    QByteArray truncated = QByteArray::fromHex("ffd8ffe000104a464946000101") + QByteArray(40, '\x7f');
    writeFile(dir + "/corrupt.jpg", truncated);
    writeFile(dir + "/corrupt.heic", "not heif at all");
    writeFile(dir + "/corrupt.pdf", "%PDF-1.4 garbage");
    writeFile(dir + "/silent.mp3", QByteArray(4096, '\0'));
    // A directory with an image suffix: the name alone must not be enough to have it rendered.
    QDir().mkpath(dir + "/folder.png");
    // A FIFO must be refused before anything opens it, or the render would block for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.png").constData(), 0600), 0);
    // The second pipe has a video suffix, so the refusal is checked for videos as well as for
    // pictures.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.mp4").constData(), 0600), 0);
    for (const char* name : {"corrupt.jpg", "corrupt.heic", "corrupt.pdf", "silent.mp3", "folder.png",
                             "pipe.png", "pipe.mp4", "missing.png"})
        EXPECT_TRUE(renderer.render(dir + "/" + name, 64).isNull()) << name;
}

} // namespace
