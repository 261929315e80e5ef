/*
 * Checks how text is read from a PDF page and written as positioned HTML. The analysis tests draw
 * words at chosen places and follow them through the stages: lines from LayoutPdf, reading order,
 * then paragraphs with their size, weight and alignment. The export tests compare exact pieces of
 * markup, including blank pages, the page limit and the choice of file name. Positions are
 * computed with the same font measurements that draw the fixtures, so the gaps and centres are
 * those the tests name.
 */
#include "LayoutPdfFixtures.h"

#include "core/conversion/pdfexport/LayoutHtmlWriter.h"
#include "core/conversion/pdfexport/LayoutPdf.h"
#include "support/TempHome.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QSizeF kLetter(612, 792);

// Takes the first page only. A page that cannot be read gives an empty list, so a test fails on
// its comparison.
QList<TextBlock> linesOf(const QString& pdf) {
    const LayoutPdf doc(pdf);
    const auto page = doc.page(0);
    return page ? inReadingOrder(page->lines) : QList<TextBlock>{};
}

QString exportHtml(const QString& pdf, const QString& title = QStringLiteral("Doc")) {
    const auto written =
        writeLayoutPreservingHTML(pdf, title, QFileInfo(pdf).dir().filePath(QStringLiteral("out.html")));
    return written ? QString::fromUtf8(readFile(*written)) : QString();
}

QStringList texts(const QList<TextBlock>& lines) {
    QStringList out;
    for (const TextBlock& line : lines)
        out << line.text;
    return out;
}

} // namespace

TEST(LayoutPageAnalysis, WordGapsJoinWithASpaceWithoutOneOrSplitTheLine) {
    struct Case {
        double gap;
        QStringList lines;
    };
    // At 10 points a gap of 1.5 is taken as part of the word, 3 as a space, and 20 as a break
    // between separate lines.
    const QList<Case> cases = {
        {3, {QStringLiteral("Hello World")}},
        {1.5, {QStringLiteral("HelloWorld")}},
        {20, {QStringLiteral("Hello"), QStringLiteral("World")}},
    };
    for (const Case& c : cases) {
        // The second word starts where the first one ends plus the gap, so the measured width must
        // come from the font and size that draw it.
        const double second = 72 + textAdvance(QStringLiteral("Hello"), 10) + c.gap;
        const QString pdf = writeLayoutPdf(makeTempFolder() + QStringLiteral("/gap.pdf"), kLetter,
                                           {{text(QPointF(72, 100), QStringLiteral("Hello")),
                                             text(QPointF(second, 100), QStringLiteral("World"))}});
        EXPECT_EQ(texts(linesOf(pdf)), c.lines) << "gap " << c.gap;
    }
}

TEST(LayoutPageAnalysis, HeadingAndBodyAreSeparateParagraphsAndBodyLinesJoin) {
    // The heading differs from the body in size and weight and stands 30 points above it, while
    // the body lines are 12 apart, so just the body lines may join.
    const QString pdf = writeLayoutPdf(makeTempFolder() + QStringLiteral("/h.pdf"), kLetter,
                                       {{text(QPointF(72, 100), QStringLiteral("Quarterly Report"), 18, true),
                                         text(QPointF(72, 130), QStringLiteral("First line of the body"), 10),
                                         text(QPointF(72, 142), QStringLiteral("second line of the body"), 10)}});
    const QList<ParaBlock> paragraphs = buildParagraphs(linesOf(pdf));
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_TRUE(paragraphs[0].bold);
    EXPECT_NEAR(paragraphs[0].fontSize, 18, 0.5);
    EXPECT_EQ(texts(paragraphs[0].lines), QStringList{QStringLiteral("Quarterly Report")});
    EXPECT_FALSE(paragraphs[1].bold);
    EXPECT_EQ(paragraphs[1].lines.size(), 2);
    EXPECT_EQ(paragraphs[1].align, QStringLiteral("left"));

    // Body pitch 12 at 10 points, written with a point whatever the locale; the heading alone.
    const QLocale previous;
    // German writes a decimal comma, so a number formatted through the default locale would read
    // "12,00pt" and break the style. The default is shared by the whole process, so it is put back
    // before the checks.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString html = exportHtml(pdf);
    QLocale::setDefault(previous);
    EXPECT_TRUE(html.contains(QStringLiteral("line-height:12.00pt;white-space:pre;\">First line of the body</div>")))
        << qPrintable(html.right(1500));
    // A single line has no neighbour to measure a pitch from, so the relative height 1.2 is
    // written instead.
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:700;line-height:1.2;white-space:pre;\">Quarterly Report")));
}

TEST(LayoutPageAnalysis, TwoCentredLinesOfDifferentWidthsMakeACentredParagraph) {
    const QString a = QStringLiteral("A Centred Title Line");
    const QString b = QStringLiteral("and its subtitle");
    // 306 is the middle of the 612-point page. Each line starts half its own width to the left of
    // it, so the lines share a centre while their left and right edges differ.
    const QString pdf = writeLayoutPdf(makeTempFolder() + QStringLiteral("/c.pdf"), kLetter,
                                       {{text(QPointF(306 - textAdvance(a, 14) / 2, 100), a, 14),
                                         text(QPointF(306 - textAdvance(b, 14) / 2, 118), b, 14)}});
    const QList<ParaBlock> paragraphs = buildParagraphs(linesOf(pdf));
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(paragraphs[0].align, QStringLiteral("center"));
    EXPECT_TRUE(exportHtml(pdf).contains(QStringLiteral("text-align:center;\">")));
}

TEST(LayoutPageAnalysis, TwoColumnsOnTheSameBaselinesReadRowByRowInSeparateParagraphs) {
    // The rows share their baselines, so reading order alternates between the columns: left0,
    // right0, left1 and so on. Building paragraphs has to sort these lines back into one paragraph
    // for each column.
    QList<PagePiece> page;
    for (int row = 0; row < 3; ++row) {
        page.append(text(QPointF(72, 100 + 12 * row), QStringLiteral("left%1").arg(row)));
        page.append(text(QPointF(340, 100 + 12 * row), QStringLiteral("right%1").arg(row)));
    }
    const QList<TextBlock> lines = linesOf(writeLayoutPdf(makeTempFolder() + QStringLiteral("/col.pdf"), kLetter, {page}));
    EXPECT_EQ(texts(lines).mid(0, 2), (QStringList{QStringLiteral("left0"), QStringLiteral("right0")}));
    const QList<ParaBlock> paragraphs = buildParagraphs(lines);
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(texts(paragraphs[1].lines),
              (QStringList{QStringLiteral("right0"), QStringLiteral("right1"), QStringLiteral("right2")}));
}

TEST(LayoutPageAnalysis, CharactersBeyondTheBasicPlaneStayWhole) {
    // U+1D538 (double-struck A) is in the fixture font; the writer leaves characters beyond the
    // Basic Plane out of its text mapping, so the test adds the mapping of that glyph (id 2).
    const QString wide = QStringLiteral("x") + QString::fromUcs4(U"\U0001D538") + QStringLiteral("y");
    const QString pdf = writeLayoutPdf(makeTempFolder() + QStringLiteral("/wide.pdf"), kLetter, {{text(QPointF(72, 100), wide)}});
    // D835DD38 is the UTF-16 surrogate pair of U+1D538: less 0x10000 it is 0xD538, whose upper
    // bits give D835 and lower ten bits DD38. The count in front of beginbfrange rises from 3 to 4
    // because the list gains an entry.
    ASSERT_TRUE(rewritePdfText(pdf, {{"3 beginbfrange", "4 beginbfrange"},
                                     {"<0003> <0003> <0079>", "<0002> <0002> <D835DD38>\n<0003> <0003> <0079>"}}));
    const QList<TextBlock> lines = linesOf(pdf);
    // One line holding the same string shows that the pair was neither split nor dropped.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, wide);
    EXPECT_TRUE(exportHtml(pdf).contains(QStringLiteral("white-space:pre;\">") + wide + QStringLiteral("</div>")));
}

TEST(LayoutPageAnalysis, XmlEscapingKeepsOnlyCharactersXmlAllows) {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The five reserved characters become entities. Control characters other than tab, line feed
    // and carriage return are dropped, as are U+FFFE, U+FFFF and surrogates without a partner,
    // while a complete pair such as the emoji passes unchanged.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("a<b & \"c\" 'd'>"), QStringLiteral("a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;")},
        {QStringLiteral("bell\x07tab\tlf\ncr\r"), QStringLiteral("belltab\tlf\ncr\r")},
        {QStringLiteral("x") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("y"), QStringLiteral("xy")},
        {QStringLiteral("lone") + QChar(0xD800) + QStringLiteral("!") + QChar(0xDC00), QStringLiteral("lone!")},
        {emoji, emoji},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(xmlEscaped(in), out) << qPrintable(in);
}

TEST(LayoutHtmlExport, SmallPageCountsAs72PointsAndIsDrawnAt144Pixels) {
    const QString pdf = writeLayoutPdf(makeTempFolder() + QStringLiteral("/small.pdf"), QSizeF(50, 40),
                                       {{text(QPointF(5, 20), QStringLiteral("Hi"))}});
    const LayoutPdf doc(pdf);
    const auto page = doc.page(0);
    ASSERT_TRUE(page);
    // Both sides are raised to 72 points and drawn at two pixels to the point: 72 * 2 = 144.
    EXPECT_EQ(page->raster.size(), QSize(144, 144));
    // The page sits at the bottom left of the 72-point square, its text with it.
    ASSERT_EQ(page->lines.size(), 1);
    // The page is 40 points high, so it starts 72 - 40 = 32 below the top of the square. The
    // baseline is 20 further down, and the top of the text must lie more than 5 below the page's
    // own top edge.
    EXPECT_GT(page->lines[0].y, 32 + 5);
    const QString html = exportHtml(pdf);
    EXPECT_TRUE(html.contains(QStringLiteral("<section class=\"pdf-page\" style=\"width:72.00pt;height:72.00pt;\">"
                                             "<img class=\"pdf-bg\" src=\"data:image/png;base64,")));
    EXPECT_TRUE(html.contains(QStringLiteral("\" alt=\"Page 1\" />")));
}

TEST(LayoutHtmlExport, DocumentShapeBlankPagesPageLimitAndEscapedTitle) {
    const QString folder = makeTempFolder();
    // Only the first page has text; the others are blank, and the export ends after fifty of the
    // sixty.
    QList<QList<PagePiece>> pages(60);
    pages[0] = {text(QPointF(72, 100), QStringLiteral("Only page with text"))};
    const QString pdf = writeLayoutPdf(folder + QStringLiteral("/sixty.pdf"), kLetter, pages);
    const QString html = exportHtml(pdf, QStringLiteral("Q&A <draft>"));
    // The checks cover the joints between head, style, body and sections, so a change in the fixed
    // markup or its line breaks shows up here.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\" />\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Q&amp;A &lt;draft&gt;</title>\n<style>\n  *{box-sizing")));
    EXPECT_TRUE(html.contains(QStringLiteral("page-break-after:always;}}\n</style>\n</head>\n<body>\n<section")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</section>\n</body>\n</html>")));
    EXPECT_EQ(html.count(QStringLiteral("<section ")), 50);
    // A blank page is an empty section without picture.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<section class=\"pdf-page\" style=\"width:612.00pt;height:792.00pt;\"></section>\n<section")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Only page with text</div></div>")));
}

TEST(LayoutHtmlExport, FailsWithoutPagesAndNeverReplacesAFile) {
    const QString folder = makeTempFolder();
    // A file without readable pages must fail before any output appears under the requested name.
    const QString notPdf = writeFile(folder + QStringLiteral("/fake.pdf"), "not a pdf");
    EXPECT_FALSE(writeLayoutPreservingHTML(notPdf, QStringLiteral("t"), folder + QStringLiteral("/fake.html")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/fake.html")));

    const QString pdf = writeLayoutPdf(folder + QStringLiteral("/a.pdf"), kLetter, {{text(QPointF(72, 100), QStringLiteral("A"))}});
    // The requested name is already occupied, so the writer has to report a_1.html and leave the
    // old contents alone.
    const QString existing = writeFile(folder + QStringLiteral("/a.html"), "keep me");
    const auto written = writeLayoutPreservingHTML(pdf, QStringLiteral("a"), existing);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, folder + QStringLiteral("/a_1.html"));
    EXPECT_EQ(readFile(existing), QByteArray("keep me"));
}
