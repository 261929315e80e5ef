/*
 * Runs an image converter over small pictures painted on disk and checks what it leaves behind:
 * file names, real encodings, picture sizes and the counts reported for a batch. Each test starts
 * from a fresh fixture with its own folder, writes its sources there, converts them and reads the
 * results back. Output lands beside the source unless another folder is passed, so sources and
 * results mostly share one folder and name clashes show up at once.
 */
#include "core/explorer/images/BatchConverterService.h"

#include "core/conversion/ImageFileCodec.h"
#include "support/FakeFileOps.h"
#include "support/TempHome.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using test::makeTempFolder;
using test::readFile;
using test::writeFile;

// Hidden files are listed as well, so a temporary dot file left by a conversion would make a
// comparison fail. Sorting by name lets the expected list be written out literally.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// With a null format Qt picks the encoding from the path's suffix. A failed save fails the test,
// but the path still comes back, so the helper can be used inside an expression.
QString writePicture(const QString& path, QSize size = QSize(64, 48), const char* format = nullptr) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

class BatchConverterServiceTest : public ::testing::Test {
protected:
    // Must stay above converter: members are built in the order of their declaration, and
    // converter is given a reference to this one.
    test::FakeFileOps fileOps;
    BatchConverterService converter{fileOps};
    QString folder = makeTempFolder(QStringLiteral("convert"));

    QString at(const QString& name) const { return folder + QLatin1Char('/') + name; }
};

TEST_F(BatchConverterServiceTest, WritesEachFormatAsItsOwnEncoding) {
    struct Case {
        TargetImageFormat format;
        const char* output;
        QByteArray readerFormat; // empty: checked through libheif
    };
    const Case cases[] = {
        {TargetImageFormat::jpeg, "photo.jpg", "jpeg"},  {TargetImageFormat::png, "photo.png", "png"},
        {TargetImageFormat::webp, "photo.webp", "webp"}, {TargetImageFormat::tiff, "photo.tiff", "tiff"},
        {TargetImageFormat::heic, "photo.heic", {}},
    };
    // A BMP source matches none of the target extensions, so no case can pass by getting its own
    // source back.
    const QString source = writePicture(at(QStringLiteral("photo.bmp")), QSize(64, 48), "bmp");
    for (const Case& c : cases) {
        const FileResult result = converter.convertFile(source, c.format);
        ASSERT_TRUE(result.ok()) << c.output << ": " << result.error->localizedDescription.toStdString();
        EXPECT_EQ(result.path, at(QString::fromLatin1(c.output)));
        if (!c.readerFormat.isEmpty()) {
            QImageReader reader(result.path);
            // Makes the reader ignore the suffix. A PNG saved under the name photo.jpg would then
            // report "png" and fail.
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), c.readerFormat) << c.output;
        } else {
            // A HEIF file starts with a four-byte box size; the next eight bytes are the box type
            // "ftyp" and the main brand "heic".
            EXPECT_EQ(readFile(result.path).mid(4, 8), QByteArray("ftypheic"));
        }
        // Read back through the same readers the converter uses for sources.
        EXPECT_EQ(ImageFileCodec::read(result.path).size(), QSize(64, 48)) << c.output;
    }
}

TEST_F(BatchConverterServiceTest, SameExtensionComesBackUnchanged) {
    const QString jpg = writePicture(at(QStringLiteral("a.jpg")), QSize(8, 8), "jpeg");
    // The upper-case suffix shows that the comparison with the target's extension ignores case.
    const QString upper = writePicture(at(QStringLiteral("b.JPG")), QSize(8, 8), "jpeg");
    const QString jpeg = writePicture(at(QStringLiteral("c.jpeg")), QSize(8, 8), "jpeg");

    EXPECT_EQ(converter.convertFile(jpg, TargetImageFormat::jpeg).path, jpg);
    EXPECT_EQ(converter.convertFile(upper, TargetImageFormat::jpeg).path, upper);
    // Nothing was written next to the sources, not even a numbered copy such as a_1.jpg.
    EXPECT_EQ(entries(folder), (QStringList{"a.jpg", "b.JPG", "c.jpeg"}));
    // .jpeg is not the target's extension: it is converted to a .jpg file.
    EXPECT_EQ(converter.convertFile(jpeg, TargetImageFormat::jpeg).path, at(QStringLiteral("c.jpg")));
}

TEST_F(BatchConverterServiceTest, PdfTargetIsOnePageOfTheImagesSize) {
    const QString scan = writePicture(at(QStringLiteral("scan.tiff")), QSize(300, 120), "tiff");
    const FileResult result = converter.convertFile(scan, TargetImageFormat::pdf);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.path, at(QStringLiteral("scan.pdf")));
    const auto doc = Poppler::Document::load(result.path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 1);
    // Poppler gives the page size in points, so 300 by 120 pixels become 300 by 120 points: one
    // point per pixel.
    EXPECT_EQ(doc->page(0)->pageSizeF(), QSizeF(300, 120));
}

TEST_F(BatchConverterServiceTest, ExistingFilesAreNeverReplaced) {
    const QString png = writePicture(at(QStringLiteral("photo.png")));
    const QString existing = writeFile(at(QStringLiteral("photo.jpg")), "the user's own photo");
    const QString other = makeTempFolder(QStringLiteral("out"));
    writeFile(other + QStringLiteral("/photo.jpg"), "another");

    // photo.jpg is taken, so the first result gets _1; that file then takes _1, so the same source
    // converted again gets _2. In the other folder the count starts over at _1.
    EXPECT_EQ(converter.convertFile(png, TargetImageFormat::jpeg).path, at(QStringLiteral("photo_1.jpg")));
    EXPECT_EQ(converter.convertFile(png, TargetImageFormat::jpeg).path, at(QStringLiteral("photo_2.jpg")));
    EXPECT_EQ(readFile(existing), QByteArray("the user's own photo"));
    EXPECT_EQ(converter.convertFile(png, TargetImageFormat::jpeg, other).path,
              other + QStringLiteral("/photo_1.jpg"));
    EXPECT_EQ(readFile(other + QStringLiteral("/photo.jpg")), QByteArray("another"));
}

TEST_F(BatchConverterServiceTest, BatchCountsFailuresAndReportsProgress) {
    // The broken file stands in the middle on purpose of order: a batch that stopped at its first
    // failure would never write three.webp. Its suffix is a picture's, so only its content makes
    // it fail.
    const QStringList urls{writePicture(at(QStringLiteral("one.png"))),
                           writeFile(at(QStringLiteral("broken.png")), "no image here"),
                           writePicture(at(QStringLiteral("three.bmp")), QSize(64, 48), "bmp")};

    const FileResult failure = converter.convertFile(urls[1], TargetImageFormat::webp);
    ASSERT_TRUE(failure.error.has_value());
    EXPECT_EQ(failure.error->domain, QStringLiteral("Converter"));
    // Only a code other than zero is required; its exact value is left open.
    EXPECT_NE(failure.error->code, 0);
    EXPECT_EQ(failure.error->localizedDescription, QStringLiteral("Conversion failed for broken.png"));

    QList<QPair<int, int>> calls;
    const BatchConversionResult result =
        converter.convertBatch(urls, TargetImageFormat::webp, {}, [&](int done, int total) {
            calls.append({done, total});
        });
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.successful, 2);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.outputURLs,
              (QStringList{at(QStringLiteral("one.webp")), at(QStringLiteral("three.webp"))}));
    // Progress comes once per file, after it is counted, and a failed file advances it too.
    EXPECT_EQ(calls, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("broken.webp"))));

    // Without this the three calls of the first batch would still be in the list and the last
    // check would fail.
    calls.clear();
    const BatchConversionResult empty =
        converter.convertBatch({}, TargetImageFormat::png, {}, [&](int done, int total) {
            calls.append({done, total});
        });
    EXPECT_EQ(empty.total + empty.successful + empty.failed, 0);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(BatchConverterServiceTest, HeicSourcesAreRead) {
    // Both sides are odd, so a step that rounded the picture up to even dimensions on the way
    // through HEIC would show in the final size.
    const QString png = writePicture(at(QStringLiteral("live.png")), QSize(33, 17));
    const FileResult heic = converter.convertFile(png, TargetImageFormat::heic);
    ASSERT_TRUE(heic.ok());
    const FileResult back = converter.convertFile(heic.path, TargetImageFormat::jpeg);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(ImageFileCodec::read(back.path).size(), QSize(33, 17));
}

} // namespace
} // namespace kelvane
