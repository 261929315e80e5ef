/*
 * Runs images, PDFs and unusable files through FileConversion and checks the counts in its result
 * together with the files left in the folder. It covers how outputs are named when a name is
 * taken, what is skipped, what fails, and when ffmpeg steps in for the built-in image reader.
 * Tests check the whole folder listing where a failed conversion must leave nothing behind, so
 * extra files they make have to be removed first.
 */
#include "ConversionFixture.h"
#include "core/conversion/FileConversion.h"
#include "core/conversion/ImageFileCodec.h"
#include "platform/ImageFiles.h"
#include "support/MediaFixtures.h"
#include "support/PdfFixtures.h"

#include <QBuffer>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

namespace kelvane {
namespace {

using test::readFile;
using test::writeFile;

class FileConversionTest : public test::ConversionFixture {
protected:
    FileConversionResult convert(const QStringList& files, const QString& target) const {
        return FileConversion(tools()).run(files, target);
    }
};

TEST_F(FileConversionTest, ImageToJpgTwiceGivesTwoFiles) {
    const QString png = writePicture("photo.png");
    // The target jpeg is written with the ending .jpg, so the second run meets a taken name and
    // moves on to _1 instead of overwriting.
    EXPECT_EQ(convert({png}, "jpeg").outputs, QStringList{at("photo.jpg")});
    EXPECT_EQ(convert({png}, "jpg").outputs, QStringList{at("photo_1.jpg")});
    EXPECT_EQ(ImageFileCodec::read(at("photo_1.jpg")).size(), QSize(40, 30));
    EXPECT_EQ(entries(), (QStringList{"photo.jpg", "photo.png", "photo_1.jpg"}));
}

TEST_F(FileConversionTest, TwoConversionsStartedTogetherGiveTwoOutputs) {
    const QString png = writePicture("photo.png", QSize(600, 400));
    auto first = QtConcurrent::run([&] { return convert({png}, "bmp"); });
    auto second = QtConcurrent::run([&] { return convert({png}, "bmp"); });
    // result() waits for each run, which also keeps png alive while the lambdas use it by
    // reference. Either run may get the plain name, so the list is sorted before it is compared.
    QStringList outputs = first.result().outputs + second.result().outputs;
    outputs.sort();
    EXPECT_EQ(outputs, (QStringList{at("photo.bmp"), at("photo_1.bmp")}));
}

TEST_F(FileConversionTest, SkippedFilesCountNeitherWay) {
    const QString jpg = writePicture("photo.jpg", QSize(8, 8), "jpeg");
    const QString tgz = writeFile(at("backup.tgz"), "x");
    const FileConversionResult jpgResult = convert({jpg}, "JPEG");
    EXPECT_EQ(jpgResult.skipped, 1);
    EXPECT_EQ(jpgResult.attempted(), 0);
    // tgz and tar.gz name the same format. The file holds no archive, so an actual attempt could
    // not have succeeded.
    EXPECT_EQ(convert({tgz}, "tar.gz").skipped, 1);
    EXPECT_EQ(entries(), (QStringList{"backup.tgz", "photo.jpg"}));
}

TEST_F(FileConversionTest, UnroutableAndUndecodableSourcesFail) {
    const QString song = writeFile(at("song.mp3"), "not really a song");
    const QString broken = writeFile(at("broken.png"), "no picture in here");
    const FileConversionResult result = convert({song, broken}, "jpg");
    EXPECT_EQ(result.failures, 2);
    EXPECT_TRUE(result.outputs.isEmpty());
    // ffmpeg cannot read it either, and a PDF is never made of what the decoders cannot read.
    EXPECT_EQ(convert({broken}, "pdf").failures, 1);
    EXPECT_EQ(entries(), (QStringList{"broken.png", "song.mp3"}));
}

TEST_F(FileConversionTest, ImagesOnlyFfmpegReadsGoThroughIt) {
    // A format Qt has no reader for here but ffmpeg decodes: a Sun raster picture.
    const QString png = writePicture("source.png", QSize(16, 12));
    const QString sun = at("odd.psd");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-i", png, "-frames:v", "1", "-c:v", "sunrast", "-f", "image2", sun}), 0);
    // Guards the premise: if the built-in reader could open this file, the conversions below would
    // pass without ffmpeg and prove nothing about it.
    ASSERT_TRUE(ImageFileCodec::read(sun).isNull());
    EXPECT_EQ(convert({sun}, "png").outputs, QStringList{at("odd.png")});
    EXPECT_EQ(ImageFileCodec::read(at("odd.png")).size(), QSize(16, 12));
    EXPECT_EQ(convert({sun}, "pdf").failures, 1);
    // Set only now, because the PNG conversion above needs ffmpeg. The same source then fails,
    // which shows that no other route reads it.
    hidden = {QStringLiteral("ffmpeg")};
    EXPECT_EQ(convert({sun}, "jpg").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(at("odd.jpg")));
    EXPECT_EQ(entries().filter(QStringLiteral(".kelvane")), QStringList());
}

// A HEIC whose container records a picture past the bound and a damaged one: neither is decoded
// (the small picture coded in the big one would come out if it were), and the big one's notice
// says why it failed.
TEST_F(FileConversionTest, HeifPastTheBoundOrDamagedIsRefusedUndecoded) {
    QByteArray heic;
    QBuffer buffer(&heic);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(ImageFileCodec::write(gradient(QSize(64, 48)), "heic", buffer), QString());
    // The untouched bytes decode, so the refusals below come from the changed size or the cut and
    // not from a missing HEIC decoder.
    ASSERT_EQ(ImageFileCodec::decode(heic).size(), QSize(64, 48));
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList notices;
    } cases[] = {
        {"big.heic",
         test::recordingSize(heic, QSize(20000, 20000)),
         {"big.heic is too large to read whole (20000 × 20000 pixels)."}},
        {"damaged.heic", heic.left(heic.size() * 3 / 4), {}},
    };
    // The first case records 20000 × 20000, or 400 million pixels, around a picture of 64 × 48;
    // the second keeps three quarters of the bytes. Both must give a null image from each reader
    // and one failure, but only the size earns a notice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(at(QString::fromLatin1(c.name)), c.bytes);
        EXPECT_TRUE(ImageFileCodec::decode(c.bytes).isNull());
        EXPECT_TRUE(ImageFileCodec::read(path).isNull());
        // As thumbnails and previews read it.
        EXPECT_TRUE(decodeImage(c.bytes, 64).isNull());
        const FileConversionResult result = convert({path}, "jpg");
        EXPECT_EQ(result.failures, 1);
        EXPECT_EQ(result.notices, c.notices);
    }
    EXPECT_EQ(entries(), (QStringList{"big.heic", "damaged.heic"}));
}

TEST_F(FileConversionTest, PdfRoutes) {
    const QString report = test::writeTextPdf(at("report.pdf"), {"Quarterly revenue grew", "Second page", "Third"});
    ASSERT_FALSE(report.isEmpty());

    const FileConversionResult png = convert({report}, "png");
    ASSERT_EQ(png.outputs, QStringList{at("report.png")});
    const QImage page = ImageFileCodec::read(at("report.png"));
    // The page is scaled so that its longer side is exactly 2048 pixels, whichever side that is.
    EXPECT_EQ(std::max(page.width(), page.height()), 2048);

    ASSERT_EQ(convert({report}, "txt").outputs, QStringList{at("report.txt")});
    const QString text = QString::fromUtf8(readFile(at("report.txt")));
    EXPECT_TRUE(text.contains(QLatin1String("Quarterly revenue grew"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Third")));

    ASSERT_EQ(convert({report}, "html").outputs, QStringList{at("report.html")});
    EXPECT_TRUE(readFile(at("report.html")).contains("Quarterly"));

    ASSERT_EQ(convert({report}, "rtf").outputs, QStringList{at("report.rtf")});
    const QByteArray rtf = readFile(at("report.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Quarterly revenue grew"));
}

TEST_F(FileConversionTest, DamagedAndLockedPdfsFailEveryTarget) {
    const QString damaged = writeFile(at("damaged.pdf"), "%PDF-1.7\nthis is not a document\n");
    const QString plain = test::writeTextPdf(at("plain.pdf"), {"secret words"});
    const QString locked = at("locked.pdf");
    // The arguments are the user password, the owner password and the key length in bits. Because
    // the user password is set, the file cannot be opened without one.
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {"--encrypt", "user", "owner", "256", "--", plain, locked}),
              0);
    // The unlocked copy has to go, or the listing at the end would not match.
    QFile::remove(plain);
    for (const char* target : {"png", "jpg", "heic", "tiff", "txt", "rtf", "docx", "html"}) {
        EXPECT_EQ(convert({damaged, locked}, QString::fromLatin1(target)).failures, 2) << target;
    }
    // Eight targets with two failures each make 16 failed conversions, and the folder still holds
    // just the two sources.
    EXPECT_EQ(entries(), (QStringList{"damaged.pdf", "locked.pdf"}));
}

} // namespace
} // namespace kelvane
