/*
 * Checks that a picture with a palette is made smaller in full colour by each of three readers:
 * the rack, the thumbnails and the preview of a cut picture. Test pictures are drawn, written as
 * PNG files of a chosen bit depth, read back through each reader at the same side length, and
 * compared with a reference scaled here in memory. Scaling palette indexes directly would keep
 * fine stripes black and white, where smooth scaling in 32 bits mixes them to grey.
 */
#include "core/rack/RackPicture.h"
#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "platform/ImageFiles.h"
#include "support/TempHome.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// One-pixel stripes on the left half, a slow ramp on the right: scaled smoothly, the stripes turn
// grey and the ramp stays a ramp.
QImage palettePicture(QImage::Format format, const QList<QRgb>& colours, QSize size) {
    QImage picture(size, format);
    picture.setColorTable(colours);
    const int count = int(colours.size());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool stripes = x < size.width() / 2 || count == 2;
            // Stripes alternate between the first and the last colour. The ramp's index stays in
            // range: with 16 colours and 300 rows the last row gives 299 * 16 / 300 = 15. With two
            // colours the whole picture is stripes.
            picture.setPixel(x, y, stripes ? (x % 2) * (count - 1) : y * count / size.height());
        }
    }
    return picture;
}

// Spreads the greys evenly from black to white: 4 colours give 0, 85, 170 and 255. It needs a
// count of at least 2, because it divides by count - 1.
QList<QRgb> greys(int count) {
    QList<QRgb> colours;
    for (int i = 0; i < count; ++i)
        colours.append(qRgb(i * 255 / (count - 1), i * 255 / (count - 1), i * 255 / (count - 1)));
    return colours;
}

// An 8-bit palette picture as a PNG of 1, 2 or 4 bits per pixel (Qt writes 8 for every palette of
// more than two colours).
QByteArray packedPng(const QImage& picture, int bitDepth) {
    // The CRC-32 that PNG asks for at the end of each chunk, worked out bit by bit with no table.
    auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xffffffffu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    auto bytes = [](std::initializer_list<int> values) {
        QByteArray out;
        for (const int value : values)
            out += char(value);
        return out;
    };
    // PNG stores its numbers with the highest byte first; the conversion to char keeps the low 8
    // bits of each shifted value.
    auto number = [&](quint32 value) {
        return bytes({int(value >> 24), int(value >> 16), int(value >> 8), int(value)});
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        // The length counts the data alone, while the checksum covers the four letters of the type
        // as well.
        png += number(quint32(data.size())) + typed + number(crc(typed));
    };
    // After width and height come the bit depth and colour type 3, which means a palette. The
    // zeros choose the standard compression and filtering and no interlacing.
    chunk("IHDR", number(quint32(picture.width())) + number(quint32(picture.height())) +
                      bytes({bitDepth, 3, 0, 0, 0}));
    QByteArray palette, alpha;
    for (const QRgb colour : picture.colorTable()) {
        palette += bytes({qRed(colour), qGreen(colour), qBlue(colour)});
        // One alpha byte for each palette entry, in the order of the colours.
        alpha += char(qAlpha(colour));
    }
    chunk("PLTE", palette);
    if (picture.hasAlphaChannel())
        chunk("tRNS", alpha);
    QByteArray rows;
    const int perByte = 8 / bitDepth;
    for (int y = 0; y < picture.height(); ++y) {
        rows += char(0); // no filter
        // Packs several pixels into a byte, the leftmost in the highest bits. At 2 bits the
        // indexes 0, 3, 0, 3 become 00110011, or 0x33. Places past the right edge are filled with
        // 0, so each row ends on a whole byte.
        for (int x = 0; x < picture.width(); x += perByte) {
            int packed = 0;
            for (int i = 0; i < perByte; ++i)
                packed = (packed << bitDepth) | (x + i < picture.width() ? picture.pixelIndex(x + i, y) : 0);
            rows += char(packed);
        }
    }
    // qCompress() puts a length of four bytes before the zlib stream, and a PNG must hold the
    // stream alone.
    chunk("IDAT", qCompress(rows).mid(4));
    chunk("IEND", {});
    return png;
}

// The largest difference of any channel of any pixel, compared premultiplied; -1 for other sizes.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < pa.height(); ++y) {
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb p = pa.pixel(x, y);
            const QRgb q = pb.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// The picture as every reader should show it smaller: in 32 bits first, then scaled smoothly.
QImage expectedScaled(const QImage& picture, const QRect& box, int side) {
    const QImage whole =
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Cut before scaling, so that pixels just outside the box are not mixed into its edge. A null
    // box means the whole picture.
    const QImage cut = box.isNull() ? whole : whole.copy(box);
    return cut.scaled(fittedImageSize(cut.size(), side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TEST(RackPicture, PalettePicturesAreScaledInThirtyTwoBitsByEveryReader) {
    const QString folder = test::makeTempFolder(QStringLiteral("palette"));
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.append(qRgb(i, 255 - i, (i * 7) % 256));
    // Transparent only in the ramp: the picture's opaque content is all of it.
    QList<QRgb> seeThrough = greys(16);
    // Index 1 fills rows 19 to 37 of the ramp; the stripes use 0 and 15 and so stay opaque.
    seeThrough[1] = qRgba(0, 0, 0, 0);
    const QSize size(400, 300);
    struct Case {
        const char* what;
        QImage picture;
        int bitDepth; // as the PNG file stores it: packed here below 8 bits, else written by Qt
    };
    const Case cases[] = {
        {"1-bit", palettePicture(QImage::Format_Mono, greys(2), size), 1},
        {"2-bit", palettePicture(QImage::Format_Indexed8, greys(4), size), 2},
        {"4-bit", palettePicture(QImage::Format_Indexed8, greys(16), size), 4},
        {"4-bit with transparency", palettePicture(QImage::Format_Indexed8, seeThrough, size), 4},
        {"indexed", palettePicture(QImage::Format_Indexed8, colours, size), 8},
        {"32-bit",
         palettePicture(QImage::Format_Indexed8, colours, size).convertToFormat(QImage::Format_RGB32), 8},
        // Too large to be held in 32 bits whole on the way.
        {"large 1-bit", palettePicture(QImage::Format_Mono, greys(2), QSize(4800, 4000)), 1},
    };
    const int side = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path =
            folder + QStringLiteral("/%1.png").arg(QString::fromLatin1(c.what).replace(' ', '-'));
        // A picture in Format_Mono goes to Qt, which writes it with 1 bit by itself.
        if (c.picture.format() == QImage::Format_Indexed8 && c.bitDepth < 8)
            test::writeFile(path, packedPng(c.picture, c.bitDepth));
        else
            ASSERT_TRUE(c.picture.save(path, "PNG"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bit depth is byte 24 of a PNG: 8 bytes of signature, 4 of length, 4 of type and 8 of
        // width and height come before it. This makes sure that the file really has the depth the
        // case is about.
        ASSERT_EQ(int(file.read(25).at(24)), c.bitDepth);

        const QImage expected = expectedScaled(c.picture, {}, side);
        // The stripes come out grey, not black and white.
        const QColor stripes = QColor::fromRgba(expected.pixel(2, expected.height() / 2));
        if (!c.picture.hasAlphaChannel()) {
            EXPECT_GT(stripes.red(), 100);
            EXPECT_LT(stripes.red(), 155);
        }
        const auto shown = RackPicture::fromFile(path, side);
        ASSERT_TRUE(shown.has_value());
        // A difference of up to 3 in a channel leaves room for rounding in readers that scale in
        // other steps. Unmixed stripes would be off by more than 100.
        EXPECT_LE(largestDifference(shown->display, expected), 3) << "the rack";
        EXPECT_LE(largestDifference(ThumbnailRenderer::decodeImage(path, side), expected), 3) << "thumbnails";
        // The striped half alone, which gives the reader a box that does not cover the whole
        // picture.
        const QRect left(0, 0, c.picture.width() / 2, c.picture.height());
        EXPECT_LE(
            largestDifference(RackPicture::read(path, left, side), expectedScaled(c.picture, left, side)), 3)
            << "a cut picture (the preview)";
    }
}

} // namespace
} // namespace kelvane
