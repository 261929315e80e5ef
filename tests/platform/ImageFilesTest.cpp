/*
 * Checks which files and bytes the image loading functions accept. The first test covers the kind
 * and size of a file: a regular one is read, while a FIFO, a link to one, a folder or a missing
 * path is not. The second runs a table of SVG documents through checkedImageBytes, decodeImage,
 * imageFileSize and loadImageFile, which must all agree on each document. Many of the documents
 * name a FIFO that is watched meanwhile, so that an attempt to open it shows even if the result
 * looks right.
 */
#include "platform/ImageFiles.h"

#include "support/FifoWatch.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a loader
// that simply opened the path would hang rather than fail.
TEST(ImageFiles, OnlyBoundedRegularFilesAreRead) {
    const QString folder = makeTempFolder(QStringLiteral("images"));
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString png = folder + QStringLiteral("/a.png");
    ASSERT_TRUE(image.save(png));
    const QString fifo = folder + QStringLiteral("/screenshot.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link has a picture's name and is not itself a FIFO, so the check has to look at what it
    // leads to.
    const QString link = folder + QStringLiteral("/link.png");
    ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(link).constData()), 0);

    EXPECT_EQ(loadImageFile(png).size(), QSize(7, 5));
    EXPECT_TRUE(loadImageFile(fifo).isNull());
    EXPECT_TRUE(loadImageFile(link).isNull());
    EXPECT_TRUE(loadImageFile(folder).isNull());
    EXPECT_TRUE(loadImageFile(folder + QStringLiteral("/missing.png")).isNull());
    EXPECT_TRUE(loadImageFile(writeFile(folder + QStringLiteral("/text.png"), "not an image")).isNull());
    // The limit is inclusive: a file of exactly that many bytes is read, and one byte less refuses
    // it instead of cutting it short.
    const qint64 size = QFile(png).size();
    EXPECT_TRUE(readRegularFile(png, size).has_value());
    EXPECT_FALSE(readRegularFile(png, size - 1).has_value());
}

// An SVG document with a red background and one picture named by `reference`.
QByteArray svgNaming(const QString& reference, const QString& attribute = QStringLiteral("xlink:href")) {
    // The red rectangle gives the document something to draw whatever becomes of the picture. The
    // reference goes in unescaped, which lets a case pass an entity such as &where;. Both places
    // are filled by a single arg call, so a percent sign in the reference is not expanded again.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "width=\"12\" height=\"8\"><rect width=\"12\" height=\"8\" fill=\"red\"/>"
               "<image %1=\"%2\" width=\"4\" height=\"4\"/></svg>")
        .arg(attribute, reference)
        .toUtf8();
}

// A buffer has no file name to take the format from, so it is named.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray gzipped(const QByteArray& bytes) {
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    gzip.write(bytes);
    // gzip reads its input to the end, so without closing the channel it would not finish. If it
    // cannot be started, the result is empty.
    gzip.closeWriteChannel();
    gzip.waitForFinished();
    return gzip.readAllStandardOutput();
}

TEST(ImageFiles, SvgThatNamesAnythingOutsideItselfNeverReachesTheReader) {
    const QString folder = makeTempFolder(QStringLiteral("svg"));
    FifoWatch fifo(folder + QStringLiteral("/pipe"));
    ASSERT_TRUE(fifo.made());
    const QString fifoPath = fifo.path();
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(Qt::blue);
    // At one bit a pixel this takes about 9 MB in memory; at 32 bits it would take 288 MB.
    QImage huge(9000, 8000, QImage::Format_Mono); // 72 million pixels: over the budget
    huge.fill(0);
    auto embedded = [](const char* type, const QByteArray& bytes) {
        return QStringLiteral("data:%1;base64,").arg(QLatin1String(type)) +
               QString::fromLatin1(bytes.toBase64());
    };
    // The only reference here is to the fragment #r, defined in the same document, so this must
    // pass unchanged.
    const QByteArray inside =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"12\" height=\"8\"><defs><rect id=\"r\" width=\"12\" height=\"8\"/></defs>"
        "<use xlink:href=\"#r\"/></svg>";
    // These links name a remote address and the FIFO, but only as targets for a click; drawing the
    // document needs neither, so it must not be refused.
    const QByteArray hyperlinks =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"12\" height=\"8\"><a href=\"https://example.org/\"><rect width=\"6\" height=\"8\"/></a>"
        "<a xlink:href=\"" +
        QFile::encodeName(fifoPath) + "\"><rect x=\"6\" width=\"6\" height=\"8\"/></a></svg>";
    // Unpacked, past the 64 MB a compressed document may grow to.
    const QByteArray pastTheBound(65 * 1024 * 1024, ' ');
    // The attribute itself holds only &where;. The path appears once the entity is expanded, so
    // looking at the raw attribute text would miss it.
    QByteArray behindEntity = svgNaming(QStringLiteral("&where;"));
    behindEntity.prepend("<!DOCTYPE svg [<!ENTITY where \"" + QFile::encodeName(fifoPath) + "\">]>");

    struct Case {
        const char* what;
        QByteArray bytes;
        // The format hint handed to the decoder, also used as the file's suffix; when empty, the
        // file is named .svg.
        QByteArray hint;
        bool decodes;
        // What the check hands the reader, when it is not the bytes themselves.
        std::optional<QByteArray> checked = std::nullopt;
    };
    // The two-member cases split the document at byte 60, inside its opening tag. The FIFO's path
    // then lies wholly in the second member, so checking the first alone would find nothing wrong.
    // The bound likewise has to hold for all members together, and bytes that are no member at all
    // refuse the document.
    const Case cases[] = {
        {"references inside the document", inside, {}, true},
        {"an embedded picture", svgNaming(embedded("image/png", pngBytes(small))), {}, true},
        {"a FIFO", svgNaming(fifoPath), {}, false},
        {"a FIFO as a plain href", svgNaming(fifoPath, QStringLiteral("href")), {}, false},
        {"a FIFO as a file URL", svgNaming(QStringLiteral("file://") + fifoPath), {}, false},
        {"a FIFO behind an entity", behindEntity, {}, false},
        {"a FIFO in an embedded SVG", svgNaming(embedded("image/svg+xml", svgNaming(fifoPath))), {}, false},
        {"a hyperlink, which the reader never follows", hyperlinks, {}, true},
        {"compressed references inside the document", gzipped(inside), "svgz", true, inside},
        {"a FIFO in compressed SVG", gzipped(svgNaming(fifoPath)), "svgz", false},
        {"compressed SVG that unpacks past the bound", gzipped(inside + pastTheBound), "svgz", false},
        {"a document compressed in two members", gzipped(inside.left(60)) + gzipped(inside.mid(60)), "svgz",
         true, inside},
        {"a clean member, then one past the bound", gzipped(inside) + gzipped(pastTheBound), "svgz", false},
        {"a FIFO in a second member",
         gzipped(svgNaming(fifoPath).left(60)) + gzipped(svgNaming(fifoPath).mid(60)), "svgz", false},
        {"bytes after the compressed document", gzipped(inside) + "trailing", "svgz", false},
        {"a FIFO in SVG named as PNG", svgNaming(fifoPath), "png", false},
        {"an image's #name, which the reader takes for a file",
         svgNaming(QStringLiteral("#pipe")),
         {},
         false},
        {"a device", svgNaming(QStringLiteral("/dev/zero")), {}, false},
        {"a remote address", svgNaming(QStringLiteral("http://127.0.0.1:9/picture.png")), {}, false},
        {"an embedded picture over the budget", svgNaming(embedded("image/png", pngBytes(huge))), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const std::optional<QByteArray> checked = checkedImageBytes(c.bytes, c.hint);
        EXPECT_EQ(checked.has_value(), c.decodes);
        // Set for the compressed documents that decode: the reader must be handed the unpacked
        // text, with both members joined, not the gzip bytes.
        if (c.checked) {
            EXPECT_EQ(checked, c.checked);
        }
        const QImage decoded = decodeImage(c.bytes, 0, c.hint);
        EXPECT_EQ(decoded.isNull(), !c.decodes);
        // Asking for a smaller picture must reach the same verdict as asking for the full size.
        EXPECT_EQ(decodeImage(c.bytes, 6, c.hint).isNull(), !c.decodes);
        // The same bytes again as a file, where the suffix takes the place of the hint.
        const QString file =
            writeFile(folder + QStringLiteral("/picture.") + (c.hint.isEmpty() ? "svg" : c.hint), c.bytes);
        EXPECT_EQ(imageFileSize(file).has_value(), c.decodes);
        EXPECT_EQ(loadImageFile(file).isNull(), !c.decodes);
        if (c.decodes) {
            // The width and height that the document itself states.
            EXPECT_EQ(decoded.size(), QSize(12, 8));
        }
    }
    // Asked once at the end, this covers each document and each of the four functions above.
    EXPECT_FALSE(fifo.opened());
}

} // namespace
