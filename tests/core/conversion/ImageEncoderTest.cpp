/*
 * Encodes small generated images to each target format and decodes the bytes again, comparing
 * size, pixels, transparency and colour space as far as the format can hold them. WebP gets the
 * closest look because it is made by an outside program: the tests follow whether that program is
 * handed the source file or a temporary PNG, what happens when no encoder is found, and that no
 * temporary files stay behind. The fixture supplies the folder, the tools and the list of hidden
 * programs, which a test sets before it asks for the tools.
 */
#include "ConversionFixture.h"
#include "core/conversion/ImageEncoder.h"
#include "core/conversion/ImageFileCodec.h"
#include "support/FakeProcessRunner.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <poppler/qt6/poppler-qt6.h>

namespace kelvane {
namespace {

class ImageEncoderTest : public test::ConversionFixture {};

// A PDF is measured by its page, so an image pixel has to become one point for the sizes to agree.
// Bytes that do not load, or a document with more than one page, give an invalid size, which
// equals no expected one.
QSize decodedSize(const QByteArray& bytes, const QString& target) {
    if (target == QLatin1String("pdf")) {
        const auto doc = Poppler::Document::loadFromData(bytes);
        return doc && doc->numPages() == 1 ? doc->page(0)->pageSize() : QSize();
    }
    return ImageFileCodec::decode(bytes).size();
}

TEST_F(ImageEncoderTest, EveryTargetDecodesBackAtItsSize) {
    const QImage image = gradient(QSize(40, 30));
    // The second value is the format QImageReader must recognise in the bytes; an empty one skips
    // that check and leaves only the size. For psd the expected bytes are a PNG.
    const std::pair<const char*, QByteArray> cases[] = {
        {"png", "png"}, {"jpg", "jpeg"}, {"jpeg", "jpeg"}, {"heic", {}},  {"webp", "webp"}, {"tiff", "tiff"},
        {"tif", "tiff"}, {"gif", "gif"},  {"bmp", "bmp"},   {"ico", "ico"}, {"pdf", {}},      {"psd", "png"},
        {"jp2", {}},
    };
    for (const auto& [target, readerFormat] : cases) {
        const auto bytes = encodeImage(image, QString::fromLatin1(target), {}, tools());
        ASSERT_TRUE(bytes.has_value()) << target;
        EXPECT_EQ(decodedSize(*bytes, QString::fromLatin1(target)), QSize(40, 30)) << target;
        if (!readerFormat.isEmpty()) {
            // QBuffer wants a pointer to a mutable array, but the reader opens it for reading
            // only, so the constant bytes stay as they are.
            QBuffer buffer(const_cast<QByteArray*>(&*bytes));
            QImageReader reader(&buffer);
            EXPECT_EQ(reader.format(), readerFormat) << target;
        }
    }
    // The first four bytes hold the length of the leading box, so the comparison starts at its
    // type.
    EXPECT_EQ(encodeImage(image, "heic", {}, tools())->mid(4, 8), QByteArray("ftypheic"));
    EXPECT_EQ(encodeImage(image, "jp2", {}, tools())->mid(4, 8), QByteArray("jP  \r\n\x87\n"));
    EXPECT_FALSE(encodeImage(QImage(), "png", {}, tools()).has_value());
}

TEST_F(ImageEncoderTest, PngKeepsEveryPixelAndTheColourSpace) {
    // A photo's grain, see-through pixels, grey and sixteen bits a channel.
    QImage grain(64, 48, QImage::Format_RGB32);
    // A fixed seed gives the same grain on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x)
            grain.setPixel(x, y, random.generate() | 0xff000000);
    QImage translucent = gradient(QSize(64, 48));
    for (int x = 0; x < translucent.width(); ++x)
        translucent.setPixel(x, 5, qRgba(x * 3, 200, 10, x * 4));
    // The factors fill most of the 16-bit range without wrapping: 63 × 1001 is 63063 and 47 × 1301
    // is 61147, both below 65535. An encoder that cut the channels to eight bits would lose the
    // low part of these values.
    QImage deep(64, 48, QImage::Format_RGBA64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 1001), quint16(y * 1301), 12345, 65535));
    QImage wide = gradient(QSize(64, 48));
    wide.setColorSpace(QColorSpace::DisplayP3);
    const std::pair<const char*, QImage> cases[] = {
        {"grain", grain},
        {"translucent", translucent},
        {"grey", grain.convertToFormat(QImage::Format_Grayscale8)},
        {"sixteen bits", deep},
        {"wide gamut", wide},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        const auto bytes = encodeImage(image, "png", {}, tools());
        ASSERT_TRUE(bytes.has_value());
        const QImage back = ImageFileCodec::decode(*bytes);
        // The decoder may pick another pixel format than the source had, and images of different
        // formats do not compare equal, so the result is converted back first. The colour space
        // needs a check of its own.
        EXPECT_EQ(back.convertToFormat(image.format()), image);
        EXPECT_EQ(back.colorSpace(), image.colorSpace());
    }

    // Flat areas, as on a screenshot, are packed tight.
    QImage screen(800, 600, QImage::Format_RGB32);
    screen.fill(QColor(236, 236, 236));
    // The painter is a temporary and ends with this statement, so drawing is finished before the
    // image is read.
    QPainter(&screen).fillRect(100, 80, 500, 300, QColor(40, 90, 200));
    const auto packed = encodeImage(screen, "png", {}, tools());
    ASSERT_TRUE(packed.has_value());
    // At four bytes a pixel the image takes 800 × 600 × 4 = 1920000 bytes, so the PNG has to stay
    // below 19200.
    EXPECT_LT(packed->size(), screen.sizeInBytes() / 100);
}

TEST_F(ImageEncoderTest, Jpeg2000KeepsEveryPixel) {
    QImage grain(37, 23, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x)
            grain.setPixel(x, y, random.generate() | 0xff000000);
    QImage translucent(64, 48, QImage::Format_ARGB32);
    // Alpha takes values from 0 to 255 and wraps there: at x = 36 it is 255 for y = 3 and 0 for y
    // = 4. Neighbouring pixels can therefore differ as much as possible, which a lossy step would
    // blur.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(x * 4, y * 5, 90, (x * 7 + y) % 256));
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(QColor(12, 200, 99));
    const std::pair<const char*, QImage> cases[] = {
        {"grain at an odd size", grain},
        {"see-through pixels", translucent},
        {"one pixel", dot},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        const auto bytes = encodeImage(image, "jp2", {}, tools());
        ASSERT_TRUE(bytes.has_value());
        const QImage back = ImageFileCodec::decode(*bytes);
        EXPECT_EQ(back.size(), image.size());
        EXPECT_EQ(back.convertToFormat(image.format()), image);
    }
}

TEST_F(ImageEncoderTest, GifKeepsColoursAndTransparency) {
    QImage image(32, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only the left half is painted. The pixel read at x = 4 lies in it, the one at x = 24 in the
    // half left transparent.
    QPainter(&image).fillRect(0, 0, 16, 16, QColor(200, 40, 30));
    const auto bytes = encodeImage(image, "gif", {}, tools());
    ASSERT_TRUE(bytes.has_value());
    const QImage back = ImageFileCodec::decode(*bytes).convertToFormat(QImage::Format_ARGB32);
    const QColor red = back.pixelColor(4, 4);
    // Colours pass through a palette and may shift a little, so they get a tolerance. Alpha is
    // either on or off in a GIF and has to be exactly 0.
    EXPECT_NEAR(red.red(), 200, 8);
    EXPECT_NEAR(red.green(), 40, 8);
    EXPECT_EQ(qAlpha(back.pixel(24, 4)), 0);
}

TEST_F(ImageEncoderTest, DrawnImagesRoundTheirSizeToAtLeastOnePixel) {
    const struct {
        QSizeF points;
        // Each side is rounded on its own and then raised to at least 1: 10.5 becomes 11, 2.49
        // becomes 2, and both 0.3 and 0 end at 1.
        QSize pixels;
    } cases[] = {{{0.3, 0.3}, {1, 1}}, {{10.5, 2.49}, {11, 2}}, {{0, 0}, {1, 1}}};
    for (const auto& c : cases) {
        const DrawnImage picture{c.points, [](QPainter& p) { p.fillRect(0, 0, 100, 100, Qt::blue); }};
        EXPECT_EQ(renderDrawnImage(picture).size(), c.pixels);
        const auto png = encodeImage(picture, "png", tools());
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(ImageFileCodec::decode(*png).size(), c.pixels);
    }
}

TEST_F(ImageEncoderTest, WebpWithoutAnyEncoderGivesNothingAndLeavesNothing) {
    // With both programs hidden there is no way to make WebP, neither from a source file nor from
    // the image in memory.
    hidden = {QStringLiteral("cwebp"), QStringLiteral("ffmpeg")};
    const QString source = writePicture("shot.png");
    EXPECT_FALSE(encodeImage(gradient(QSize(8, 8)), "webp", source, tools()).has_value());
    EXPECT_FALSE(encodeImage(gradient(QSize(8, 8)), "webp", {}, tools()).has_value());
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(entries(), QStringList{"shot.png"});
}

TEST_F(ImageEncoderTest, WebpEncodersGetTheSourceFileOrAnIntermediatePng) {
    test::FakeProcessRunner runner;
    QStringList inputsSeen;
    // Plays the encoder: it notes the input, checks that the file exists at the moment of the
    // call, since a temporary one is gone later, and writes the output that encodeImage reads
    // back.
    runner.handler = [&](const QString& program, const QStringList& args) {
        ProcessResult result;
        result.started = true;
        // The encoder under test is cwebp; its output follows "-o", its input "--".
        result.exitCode = program.endsWith(QLatin1String("cwebp")) ? 0 : 1;
        const QString input = args.last();
        inputsSeen << input;
        EXPECT_TRUE(QFileInfo(input).isFile()) << input.toStdString();
        test::writeFile(args.at(args.indexOf(QStringLiteral("-o")) + 1), "RIFF....WEBP");
        return result;
    };
    ConversionTools t = tools();
    t.runner = &runner;
    // Reports each program as installed, so cwebp is found on any machine.
    t.finder = [](const QString& name) { return QStringLiteral("/usr/bin/") + name; };

    // The upper-case extension must still count as PNG, so that the file itself is handed over.
    const QString png = writePicture("shot.PNG", QSize(8, 8), "png");
    EXPECT_EQ(encodeImage(gradient(QSize(8, 8)), "webp", png, t), QByteArray("RIFF....WEBP"));
    EXPECT_EQ(inputsSeen.last(), png);

    // No shot.heic was written, yet this succeeds: for such a source the encoder gets a PNG made
    // from the image in memory.
    EXPECT_TRUE(encodeImage(gradient(QSize(8, 8)), "webp", at("shot.heic"), t).has_value());
    EXPECT_TRUE(inputsSeen.last().endsWith(QLatin1String(".png")));
    EXPECT_TRUE(QFileInfo(inputsSeen.last()).fileName().startsWith(QLatin1String("pindle_")));
    // One call for each image shows that nothing else is started once cwebp has succeeded.
    EXPECT_EQ(runner.calls().size(), 2);
    EXPECT_EQ(runner.calls().first().arguments.mid(0, 3), (QStringList{"-quiet", "-q", "88"}));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ImageEncoderTest, WebpOfAVanishedSourceIsNotMadeFromMemory) {
    // The name ends in png, so the file would be handed over directly. As it does not exist the
    // result is empty, although the image in memory could have been encoded.
    EXPECT_FALSE(encodeImage(gradient(QSize(8, 8)), "webp", at("gone.png"), tools()).has_value());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ImageEncoderTest, RealWebpEncoderWritesWebp) {
    const QString png = writePicture("real.png");
    const auto bytes = encodeImage(gradient(QSize(40, 30)), "webp", png, tools());
    ASSERT_TRUE(bytes.has_value());
    // The RIFF tag and the length take the first eight bytes, so the format name starts at offset
    // 8.
    EXPECT_EQ(bytes->mid(8, 4), QByteArray("WEBP"));
    EXPECT_EQ(ImageFileCodec::decode(*bytes).size(), QSize(40, 30));
    hidden = {QStringLiteral("cwebp")}; // the ffmpeg fallback
    const auto fallback = encodeImage(gradient(QSize(40, 30)), "webp", png, tools());
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(ImageFileCodec::decode(*fallback).size(), QSize(40, 30));
}

TEST_F(ImageEncoderTest, WebpOfATurnedJpegComesOutUpright) {
    // Stored 60 × 40 with a red top-left corner, tagged to be shown turned a quarter clockwise: upright
    // it is 40 × 60 with the red corner at the top right.
    QImage stored(60, 40, QImage::Format_RGB32);
    stored.fill(Qt::white);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            stored.setPixelColor(x, y, Qt::red);
    const QString jpeg = at("portrait.jpg");
    ASSERT_TRUE(stored.save(jpeg, "jpeg", 95));
    ASSERT_EQ(QProcess::execute(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-n"),
                                                             QStringLiteral("-overwrite_original"),
                                                             QStringLiteral("-Orientation=6"), jpeg}),
              0);
    // Makes sure the tag was written and is understood before anything is concluded from the WebP.
    ASSERT_EQ(QImageReader(jpeg).transformation(), QImageIOHandler::TransformationRotate90);
    const QImage upright = ImageFileCodec::read(jpeg);
    ASSERT_EQ(upright.size(), QSize(40, 60));
    // Handing over the file would pass on its stored pixels, so a turned JPEG has to go through
    // the upright image.
    EXPECT_FALSE(encodesSourceFile("webp", jpeg));

    for (const QString& encoder : {QStringLiteral("cwebp"), QStringLiteral("ffmpeg")}) {
        SCOPED_TRACE(encoder.toStdString());
        // Hides the other encoder, so each of the two has to produce the upright picture alone.
        hidden = {encoder == QLatin1String("cwebp") ? QStringLiteral("ffmpeg") : QStringLiteral("cwebp")};
        const auto bytes = encodeImage(upright, "webp", jpeg, tools());
        ASSERT_TRUE(bytes.has_value());
        const QImage webp = ImageFileCodec::decode(*bytes);
        ASSERT_EQ(webp.size(), QSize(40, 60));
        // The quarter turn moves the red square to x 28 to 39, y 0 to 11, so (36, 3) is inside it
        // and (3, 3) is white. Low green tells red from white, which is just as high in red.
        // Turned the other way, the square would be at the bottom left.
        EXPECT_GT(webp.pixelColor(36, 3).red(), 200);
        EXPECT_LT(webp.pixelColor(36, 3).green(), 80);
        EXPECT_GT(webp.pixelColor(3, 3).green(), 200);
        EXPECT_EQ(leftovers(), QStringList());
    }
    EXPECT_EQ(entries(), QStringList{"portrait.jpg"});
}

} // namespace
} // namespace kelvane
