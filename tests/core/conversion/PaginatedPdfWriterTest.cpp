/*
 * Checks the paginated PDF writer by reading its output back with Poppler and pdftotext. The tests
 * build a QTextDocument, pass it to the writer and inspect the page count, the text per page, word
 * positions or rendered pixels. The page-filling test also lays the text out itself through
 * pagesFor(), whose font, page size and resolution must match the writer's, or its expected page
 * count means nothing.
 */
#include "core/conversion/PaginatedPdfWriter.h"
#include "support/TempHome.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// Poppler gives a null pointer for bytes it cannot read, so the tests assert the result before
// using it.
std::unique_ptr<Poppler::Document> load(const QByteArray& bytes) {
    return Poppler::Document::loadFromData(bytes);
}

QString lines(int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("Line %1").arg(i);
    return out.join(QLatin1Char('\n'));
}

// The number of pages `text` takes when laid out as the writer does.
int pagesFor(const QString& text) {
    QByteArray scratch;
    QBuffer buffer(&scratch);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter device(&buffer);
    // At 72 dots per inch one device unit is one point, so the page size below can be given in
    // points.
    device.setResolution(72);
    QTextDocument document;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.documentLayout()->setPaintDevice(&device);
    // The text area of a Letter page with 48-point margins: 612 - 2 * 48 = 516 wide and 792 - 2 *
    // 48 = 696 high.
    document.setPageSize(QSizeF(516, 696));
    document.setPlainText(text);
    return document.pageCount();
}

TEST(PaginatedPdfWriterTest, EmptyTextGivesOneLetterPage) {
    QTextDocument empty;
    const auto pdf = writePaginatedPDF(empty);
    ASSERT_TRUE(pdf.has_value());
    const auto doc = load(*pdf);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 1);
    EXPECT_EQ(doc->page(0)->pageSizeF(), QSizeF(612, 792));
}

TEST(PaginatedPdfWriterTest, TextFillingTwoPagesGivesTwoPages) {
    // Grows the text until one more line would need a third page, so the line count adapts to the
    // system font. The last line must then end up on page two, and a writer that fits even one
    // line less per page gives a third page.
    int count = 1;
    while (pagesFor(lines(count + 1)) <= 2)
        ++count;
    ASSERT_EQ(pagesFor(lines(count)), 2);
    QTextDocument text;
    text.setPlainText(lines(count));
    const auto doc = load(*writePaginatedPDF(text));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 2);
    // An empty rectangle asks Poppler for the text of the whole page.
    EXPECT_TRUE(doc->page(1)->text(QRectF()).contains(QStringLiteral("Line %1").arg(count)));
    EXPECT_FALSE(doc->page(0)->text(QRectF()).contains(QStringLiteral("Line %1").arg(count)));
}

TEST(PaginatedPdfWriterTest, FirstLineOfEveryPageStartsAtTheMargins) {
    QTextDocument text;
    text.setPlainText(lines(120));
    const auto pdf = writePaginatedPDF(text);
    ASSERT_TRUE(pdf.has_value());
    // pdftotext is given a file, so the bytes are saved first; the "-" argument sends its result
    // to standard output.
    const QString path = test::writeFile(test::makeTempFolder() + QStringLiteral("/lines.pdf"), *pdf);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {"-bbox", path, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The first word of each page: <word xMin=".." yMin=".." ...>Line</word>.
    static const QRegularExpression page(QStringLiteral("<page[^>]*>\\s*<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    int pages = 0;
    // The pattern needs a word directly after the page tag, so a page without words is not
    // counted. Positions are in points from the top left; the vertical tolerance is wider because
    // yMin is the top of the word's box, which depends on the font.
    for (auto it = page.globalMatch(html); it.hasNext(); ++pages) {
        const auto match = it.next();
        EXPECT_NEAR(match.captured(1).toDouble(), 48.0, 1.5);
        EXPECT_NEAR(match.captured(2).toDouble(), 48.0, 3.0);
    }
    // Also keeps the test from passing when the pattern matched nothing and the loop made no
    // checks.
    EXPECT_GE(pages, 2);
}

TEST(PaginatedPdfWriterTest, ColoursAndBackgroundsAreKept) {
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextCharFormat marked;
    marked.setForeground(QColor(255, 0, 0));
    marked.setBackground(QColor(255, 255, 0));
    cursor.insertText(QStringLiteral("WARNING WARNING WARNING"), marked);
    const auto doc = load(*writePaginatedPDF(text));
    ASSERT_TRUE(doc);
    // Rendering at 72 dots per inch makes one pixel one point, so the scan below can use page
    // coordinates.
    const QImage page = doc->page(0)->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
    bool yellow = false;
    bool red = false;
    // The window surrounds the start of the first line, which begins at the 48-point margins. One
    // pixel near each colour is enough, and the loose limits allow for smoothed glyph edges.
    for (int y = 40; y < 70; ++y) {
        for (int x = 40; x < 250; ++x) {
            const QColor c = page.pixelColor(x, y);
            yellow |= c.red() > 230 && c.green() > 230 && c.blue() < 40;
            red |= c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(red);
    // Nothing drawn in the margin.
    EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::white));
}

TEST(PaginatedPdfWriterTest, AnObjectTallerThanAPageIsClippedAndTheTextGoesOn) {
    QTextDocument text;
    QTextCursor cursor(&text);
    cursor.insertText(QStringLiteral("Before the picture"));
    // 2000 units high against a text area of 696, so the picture cannot fit on one page.
    QImage tall(100, 2000, QImage::Format_RGB32);
    tall.fill(Qt::darkGreen);
    // The document finds the picture by this name, so it must equal the name set in the image
    // format below.
    text.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tall.png")), tall);
    QTextImageFormat image;
    image.setName(QStringLiteral("tall.png"));
    cursor.insertBlock();
    cursor.insertImage(image);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("After the picture"));
    const auto doc = load(*writePaginatedPDF(text));
    ASSERT_TRUE(doc);
    ASSERT_GE(doc->numPages(), 2);
    QString all;
    // Joins the text of all pages, because the page on which the closing paragraph lands depends
    // on the layout.
    for (int i = 0; i < doc->numPages(); ++i)
        all += doc->page(i)->text(QRectF());
    EXPECT_TRUE(all.contains(QLatin1String("Before the picture")));
    EXPECT_TRUE(all.contains(QLatin1String("After the picture")));
}

} // namespace
} // namespace kelvane
