/*
 * Writes PNG, TIFF, BMP and HEIC files into temporary folders and checks what decodeImageFile
 * makes of them at 64 pixels. A DecodeBudget that has been closed serves as the probe: a decode
 * that still gives a picture did not have to wait for the budget. What a shrunk picture should
 * look like comes from the whole decode of the same file, fitted to the same size and compared by
 * mean channel difference. Truncated files and a header that claims too many pixels must give a
 * null image.
 */
#include "platform/DecodeBudget.h"
#include "platform/ImageFiles.h"
#include "platform/ProcessRunner.h"
#include "support/MediaFixtures.h"
#include "support/RowPictures.h"
#include "support/TempHome.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <variant>

#include <zlib.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Enough pixels that shrinking while reading pays; small enough to decode whole for comparison.
constexpr QSize kPicture(640, 480);

// The mean difference of the channels of two pictures, premultiplied; 255 when their sizes differ.
double meanDifference(const QImage& a, const QImage& b) {
    // Two null images have equal sizes, so the null check is needed as well; without it the
    // division at the end would be by zero. 255 is the largest mean there can be, so it fails
    // whatever tolerance the caller sets.
    if (a.size() != b.size() || a.isNull())
        return 255;
    // One 32-bit format for both lets the rows be read as QRgb. Premultiplied, the colour stored
    // under fully transparent pixels does not count as a difference.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); ++i)
            total += std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i])) +
                     std::abs(qBlue(p[i]) - qBlue(q[i])) + std::abs(qAlpha(p[i]) - qAlpha(q[i]));
    }
    // Four channels a pixel: a 64 × 48 picture has 12,288 of them, so a mean of 3.0 stands for a
    // total of 36,864.
    return double(total) / (4.0 * x.width() * x.height());
}

// The layout's type picks the writer. With only two alternatives, what is not a PNG must be a
// TIFF, so std::get cannot throw here.
bool write(const QString& path, const std::variant<PngRows, TiffRows>& layout, QSize size = kPicture) {
    if (const auto* png = std::get_if<PngRows>(&layout))
        return writePngRows(path, size, *png);
    return writeTiffRows(path, size, std::get<TiffRows>(layout));
}

// A HEIC of `size`, with an embedded thumbnail of `thumbnail` pixels on its longer side if above 0,
// whose container then says the picture is 20000 × 20000 pixels, beyond the source bound.
bool writeHugeHeic(const QString& path, QSize size, int thumbnail) {
    const QString png = path + QStringLiteral(".png");
    const QString encoder = ProcessRunner::findExecutable({QStringLiteral("heif-enc")});
    // Without heif-enc this returns false, and the caller's ASSERT then fails the test rather than
    // skipping it.
    if (encoder.isEmpty() || !writeImage(png, size))
        return false;
    QStringList arguments{QStringLiteral("-o"), path};
    if (thumbnail > 0)
        arguments << QStringLiteral("-t") << QString::number(thumbnail);
    if (!ProcessRunner::system().run(encoder, arguments << png, 60000).succeeded())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Reading everything leaves the position at the end, so the patched bytes go back from offset
    // 0. The file is not truncated: the patch has to keep the length, or old bytes would remain
    // behind it.
    const QByteArray huge = recordingSize(file.readAll(), QSize(20000, 20000), size);
    return file.seek(0) && file.write(huge) == huge.size();
}

// Each layout is decoded with the closed budget, so a picture of the right size shows that its
// rows were shrunk as they were read. The comparison then shows that the channels, planes, tiles
// and orientation were put together correctly.
TEST(ImageFileDecode, PngAndTiffShrinkWhileReadingAsTheWholeDecodeShowsThem) {
    const QString dir = makeTempFolder();
    // Closed, the budget lets no decode in that holds a whole picture.
    DecodeBudget closed;
    closed.close();
    struct Case {
        const char* name;
        std::variant<PngRows, TiffRows> layout;
        // 640 × 480 fitted into 64 is a tenth of each side. Orientation 6 turns the picture a
        // quarter, so that case expects the sides swapped.
        QSize expected = {64, 48};
    };
    const Case cases[] = {
        {"rgb.png", PngRows{}},
        {"rgb16.png", PngRows{.bits = 16}},
        {"grey.png", PngRows{.channels = 1}},
        {"grey-alpha.png", PngRows{.channels = 2}},
        {"rgba16.png", PngRows{.bits = 16, .channels = 4}},
        {"palette.png", PngRows{.palette = true}},
        {"interlaced.png", PngRows{.interlaced = true}},
        {"interlaced-rgba16.png", PngRows{.bits = 16, .channels = 4, .interlaced = true}},
        {"strips.tiff", TiffRows{}},
        {"strips16.tiff", TiffRows{.bits = 16}},
        {"tiles16.tiff", TiffRows{.bits = 16, .tiled = true}},
        {"tiles-planes.tiff", TiffRows{.tiled = true, .separate = true}},
        {"strips-planes-alpha.tiff", TiffRows{.channels = 4, .separate = true}},
        {"bilevel.tiff", TiffRows{.bits = 1, .channels = 1}},
        {"white-is-zero.tiff", TiffRows{.channels = 1, .minIsWhite = true}},
        {"cmyk.tiff", TiffRows{.cmyk = true}},
        {"unassociated-alpha.tiff", TiffRows{.bits = 16, .channels = 4, .unassociatedAlpha = true}},
        // The stored orientation stands the picture up, as the image reader does.
        {"turned.tiff", TiffRows{.tiled = true, .orientation = 6}, {48, 64}},
        {"mirrored.tiff", TiffRows{.orientation = 2}},
    };
    for (const Case& c : cases) {
        const QString path = dir + "/" + c.name;
        ASSERT_TRUE(write(path, c.layout)) << c.name;
        // If the decode needed the budget, this would be null: its size would not match and the
        // mean difference below would be 255.
        const QImage shrunk = decodeImageFile(path, 64, closed);
        EXPECT_EQ(shrunk.size(), c.expected) << c.name;
        const QImage whole = loadImageFile(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Shrinking by rows and shrinking the whole picture need not round alike, so a mean of 3
        // out of 255, a little over one percent, is allowed.
        EXPECT_LE(meanDifference(shrunk, fittedImage(whole, 64)), 3.0) << c.name;
    }
}

// Each file is decoded twice, with a closed budget and with an open one. The pair tells a format
// that shrinks by rows from one that has to wait, and from one that gives nothing in either case.
TEST(ImageFileDecode, OnlyWhatNeedsTheWholePictureWaitsForTheBudget) {
    const QString dir = makeTempFolder();
    ASSERT_TRUE(write(dir + "/scan.png", PngRows{.bits = 16}, {1600, 1200}));
    ASSERT_TRUE(write(dir + "/scan.tiff", TiffRows{.bits = 16}, {1600, 1200}));
    ASSERT_TRUE(write(dir + "/tiled.tiff", TiffRows{.bits = 16, .tiled = true}, {1600, 1200}));
    ASSERT_TRUE(writeImage(dir + "/scan.bmp", {1600, 1200}));
    // Small pictures are not worth shrinking by rows: they decode whole, as any other.
    ASSERT_TRUE(write(dir + "/small.png", PngRows{}, {300, 200}));
    ASSERT_TRUE(writeHugeHeic(dir + "/huge.heic", {256, 128}, 64));
    ASSERT_TRUE(writeHugeHeic(dir + "/huge-bare.heic", {256, 128}, 0));
    struct Case {
        const char* name;
        // Whether the decode must succeed even though the budget is closed.
        bool shrinks;
        QSize expected;
    };
    const Case cases[] = {
        {"scan.png", true, {64, 48}},
        {"scan.tiff", true, {64, 48}},
        {"tiled.tiff", true, {64, 48}},
        {"scan.bmp", false, {64, 48}},
        {"small.png", false, fittedImageSize({300, 200}, 64)},
        // Beyond the bound, the embedded thumbnail stands in; nothing else is decoded.
        {"huge.heic", false, {64, 32}},
        {"huge-bare.heic", false, {0, 0}},
    };
    DecodeBudget closed;
    closed.close();
    DecodeBudget open;
    for (const Case& c : cases) {
        const QString path = dir + "/" + c.name;
        // A refused decode gives a null image, whose size is 0 × 0. The embedded HEIC thumbnail is
        // refused here too, so it also goes through the budget.
        EXPECT_EQ(decodeImageFile(path, 64, closed).size(), c.shrinks ? c.expected : QSize(0, 0)) << c.name;
        EXPECT_EQ(decodeImageFile(path, 64, open).size(), c.expected) << c.name;
        // What a decode took must be given back by the time it returns, also when it gave no
        // picture; otherwise later decodes would find less room.
        EXPECT_EQ(open.held(), 0) << c.name;
    }
    // What the rest of the program reads whole stays refused beyond the bound.
    EXPECT_TRUE(loadImageFile(dir + "/huge.heic").isNull());
}

TEST(ImageFileDecode, DamagedAndOversizedRowPicturesGiveNothing) {
    const QString dir = makeTempFolder();
    ASSERT_TRUE(write(dir + "/whole.png", PngRows{}));
    ASSERT_TRUE(write(dir + "/whole.tiff", TiffRows{.tiled = true}));
    for (const char* name : {"whole.png", "whole.tiff"}) {
        QFile file(dir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Half of a valid file: the decoder meets the end of the data midway and must give nothing
        // rather than a partly filled picture.
        writeFile(dir + "/cut-" + name, file.read(file.size() / 2));
    }
    // A header that records 20000 × 20000 pixels, beyond the bound, with nothing after it.
    const QByteArray header = QByteArray::fromHex("4948445200004e2000004e200806000000");
    // The checksum covers the chunk's type and data but not its length, which is written in front
    // later. Being correct, it leaves the recorded size, not a checksum mismatch, as the reason
    // for the refusal.
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(header.constData()), uInt(header.size()))),
        crc.data());
    writeFile(dir + "/huge.png", QByteArray::fromHex("89504e470d0a1a0a0000000d") + header + crc);
    for (const char* name : {"cut-whole.png", "cut-whole.tiff", "huge.png"})
        EXPECT_TRUE(decodeImageFile(dir + "/" + name, 64).isNull()) << name;
}

} // namespace
