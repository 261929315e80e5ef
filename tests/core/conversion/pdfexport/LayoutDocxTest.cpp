/*
 * Checks the export of PDF pages to DOCX, where a page becomes a section with text boxes and, if
 * needed, a background picture. The tests draw small PDFs with the layout fixtures, export them,
 * and examine the package with unzip, xmllint, LibreOffice and pdftotext, comparing exact markup.
 * The work folder listing shows whether an export left temporary files behind. The last test skips
 * the PDF and calls the markup function directly with a hand-made paragraph.
 */
#include "LayoutPdfFixtures.h"

#include "core/conversion/pdfexport/DocxMarkup.h"
#include "core/conversion/pdfexport/LayoutDocxWriter.h"
#include "platform/PrivateTemp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QProcess>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QSizeF kLetter(612, 792);

// The exit code stays -1 when the program did not start, crashed or ran out of time, so a check
// for 0 covers those cases too.
struct Exec {
    int exitCode = -1;
    QByteArray out;
};

// Standard input is the null device, so a program that asks a question reads end of file instead
// of waiting. Error output is appended to normal output, which lets failed checks print the tool's
// own messages.
Exec run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput() + process.readAllStandardError()};
}

// Reads one member of the package as text. The bracket is wrapped in a class of its own, so
// "[Content_Types].xml" is passed as "[[]Content_Types].xml" and matches literally.
QString part(const QString& docx, QString name) {
    // unzip reads names as patterns.
    name.replace(QLatin1Char('['), QStringLiteral("[[]"));
    return QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-p"), docx, name}).out);
}

// Asks for a DOCX beside the PDF with the same base name and returns the path actually written,
// which differs when that name is taken. An empty string means the export failed.
QString exportDocx(const QString& pdf) {
    const auto written =
        writeLayoutPreservingDOCX(pdf, QFileInfo(pdf).dir().filePath(QFileInfo(pdf).baseName() + QStringLiteral(".docx")));
    return written.value_or(QString());
}

// Returns the first group of each match in text order, so comparing the list checks the order and
// number of matches as well as their values.
QStringList captures(const QString& text, const QString& pattern) {
    QStringList out;
    for (const auto& m : QRegularExpression(pattern).globalMatch(text))
        out << m.captured(1);
    return out;
}

// An empty list after an export means that it removed its work folder, on success as well as on
// failure.
QStringList pindleWorkFolders() {
    return QDir(privateTempFolder()).entryList({QStringLiteral("pindle_docx_*")}, QDir::AllEntries | QDir::Hidden);
}

} // namespace

TEST(LayoutDocxExport, BlackTextOnWhiteHasNoPictureOnlyTextBoxesOnALetterPage) {
    const QString docx = exportDocx(writeLayoutPdf(makeTempFolder() + QStringLiteral("/plain.pdf"), kLetter,
                                                   {{text(QPointF(72, 100), QStringLiteral("Plain words here"))}}));
    ASSERT_FALSE(docx.isEmpty());
    const QString body = part(docx, QStringLiteral("word/document.xml"));
    // Page sizes are in twentieths of a point: 612 * 20 = 12240 and 792 * 20 = 15840.
    EXPECT_TRUE(body.contains(QStringLiteral("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>")));
    EXPECT_FALSE(body.contains(QStringLiteral("PageBackground")));
    EXPECT_TRUE(body.contains(QStringLiteral("name=\"TextBox_1_1\"")));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:t xml:space=\"preserve\">Plain words here</w:t>")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("</w:sectPr>\n  </w:body>\n</w:document>")));
    // The space after the tag name matters: without it the enclosing Relationships element would
    // match too.
    EXPECT_FALSE(part(docx, QStringLiteral("word/_rels/document.xml.rels")).contains(QStringLiteral("<Relationship ")));
    EXPECT_TRUE(pindleWorkFolders().isEmpty());
}

TEST(LayoutDocxExport, PicturesAndTextBoxesTakeDrawingIdsInOrder) {
    const QRectF photo(300, 300, 200, 150);
    const QString pdf = writeLayoutPdf(
        makeTempFolder() + QStringLiteral("/ids.pdf"), kLetter,
        {{box(photo, QColor(40, 90, 160)),
          text(QPointF(72, 100), QStringLiteral("First paragraph")),
          text(QPointF(320, 400), QStringLiteral("Caption on the photo"), 10, false, Qt::white)},
         {box(photo, QColor(160, 60, 40))}});
    const QString docx = exportDocx(pdf);
    ASSERT_FALSE(docx.isEmpty());
    const QString body = part(docx, QStringLiteral("word/document.xml"));
    // One counter runs through the document, and a picture takes two numbers from it: 1 and 2 for
    // the first background, 3 and 4 for the text boxes, 5 and 6 for the second background.
    EXPECT_EQ(captures(body, QStringLiteral("<wp:docPr id=\"(\\d+)\"")), (QStringList{"1", "3", "4", "5"}));
    EXPECT_EQ(captures(body, QStringLiteral("<pic:cNvPr id=\"(\\d+)\"")), (QStringList{"2", "6"}));
    EXPECT_EQ(captures(body, QStringLiteral("name=\"(TextBox_\\d+_\\d+)\"")),
              (QStringList{"TextBox_1_1", "TextBox_1_2"}));
    EXPECT_EQ(captures(body, QStringLiteral("relativeHeight=\"(\\d+)\" behindDoc=\"0\"")), (QStringList{"10", "11"}));
    EXPECT_EQ(captures(body, QStringLiteral("r:embed=\"(rId\\d+)\"")), (QStringList{"rId1", "rId2"}));
    // The background covers the whole page, measured at 12700 units to the point: 612 * 12700 =
    // 7772400 and 792 * 12700 = 10058400.
    EXPECT_TRUE(body.contains(QStringLiteral("<wp:extent cx=\"7772400\" cy=\"10058400\"/>")));
    const QString rels = part(docx, QStringLiteral("word/_rels/document.xml.rels"));
    EXPECT_TRUE(rels.contains(QStringLiteral("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                             "2006/relationships/image\" Target=\"media/page_2.png\"/>")));

    // The caption's area is painted with the colour above and left of it: the photo's blue.
    const QImage page1 = QImage::fromData(run(QStringLiteral("unzip"), {QStringLiteral("-p"), docx,
                                                                         QStringLiteral("word/media/page_1.png")}).out);
    ASSERT_FALSE(page1.isNull());
    // The picture has two pixels to the point, hence the factor. The first position lies within
    // the caption and the second within the first paragraph; both must show plain background, or
    // the words would appear twice, in the picture and in the text box.
    EXPECT_EQ(page1.pixelColor(int(350 * 2), int(395 * 2)).rgb(), QColor(40, 90, 160).rgb());
    EXPECT_EQ(page1.pixelColor(int(80 * 2), int(95 * 2)).rgb(), QColor(Qt::white).rgb());
}

TEST(LayoutDocxExport, PackageIsAValidZipOfWellFormedPartsThatLibreOfficeReads) {
    const QString folder = makeTempFolder();
    const QString pdf = writeLayoutPdf(
        folder + QStringLiteral("/round.pdf"), kLetter,
        {{text(QPointF(72, 100), QStringLiteral("Roundtrip Heading <&>"), 18, true),
          text(QPointF(72, 140), QStringLiteral("Alpha bravo charlie")),
          text(QPointF(72, 152), QStringLiteral("delta echo foxtrot")),
          box(QRectF(72, 300, 200, 100), QColor(200, 220, 240))},
         {text(QPointF(72, 100), QStringLiteral("Second page golf"))}});
    const QString docx = exportDocx(pdf);
    ASSERT_FALSE(docx.isEmpty());
    // The -t option makes unzip read each member and compare its checksum.
    const Exec test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), docx});
    EXPECT_EQ(test.exitCode, 0) << test.out.constData();
    // Prints bare member names in archive order, which the check for the first member relies on.
    const QString listing = QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), docx}).out);
    const QStringList names = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(names.first(), QStringLiteral("[Content_Types].xml"));
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".xml")) && !name.endsWith(QStringLiteral(".rels")))
            continue;
        const QString file = folder + QStringLiteral("/part.xml");
        // One scratch file serves each part in turn, so the previous part is removed before the
        // next is written.
        QFile::remove(file);
        writeFile(file, part(docx, name).toUtf8());
        const Exec lint = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
        EXPECT_EQ(lint.exitCode, 0) << qPrintable(name) << lint.out.constData();
    }

    // A profile of its own keeps LibreOffice apart from the user's settings and from an instance
    // that is already running.
    const QString profile = QUrl::fromLocalFile(folder + QStringLiteral("/lo-profile")).toString();
    const Exec convert = run(QStringLiteral("soffice"),
                            {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                             QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                             folder + QStringLiteral("/back"), docx},
                            180000);
    ASSERT_EQ(convert.exitCode, 0) << convert.out.constData();
    const QString words = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {folder + QStringLiteral("/back/round.pdf"), QStringLiteral("-")}).out);
    // Finding the phrases unbroken shows that the words of a line stayed together and in order
    // through both conversions.
    for (const char* word : {"Roundtrip Heading <&>", "Alpha bravo charlie", "delta echo foxtrot", "Second page golf"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(word))) << word << "\n" << qPrintable(words);
}

TEST(LayoutDocxExport, SixtyPagesGiveFiftySectionsAndFailuresLeaveNothing) {
    const QString folder = makeTempFolder();
    // Sixty pages without any pieces; the export stops at fifty, and blank pages still get their
    // sections.
    const QString pdf = writeLayoutPdf(folder + QStringLiteral("/sixty.pdf"), kLetter, QList<QList<PagePiece>>(60));
    const QString docx = exportDocx(pdf);
    ASSERT_FALSE(docx.isEmpty());
    EXPECT_EQ(part(docx, QStringLiteral("word/document.xml")).count(QStringLiteral("<w:sectPr>")), 50);

    // The file begins like a PDF but has no body, so the export must fail without creating its
    // target.
    const QString notPdf = writeFile(folder + QStringLiteral("/broken.pdf"), "%PDF-1.4 broken");
    EXPECT_FALSE(writeLayoutPreservingDOCX(notPdf, folder + QStringLiteral("/broken.docx")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/broken.docx")));
    // An existing output is never replaced.
    const QString again = exportDocx(pdf);
    EXPECT_EQ(QFileInfo(again).fileName(), QStringLiteral("sixty_1.docx"));
    EXPECT_TRUE(pindleWorkFolders().isEmpty());
}

TEST(LayoutDocxMarkup, LineSpacingAndFontSizesInTheDocumentsUnits) {
    // Three lines at 100, 114 and 128 have a pitch of 14 points, which is 14 * 20 = 280 in the
    // markup. The text is written twice, so 280 appears for two lines in each copy and the
    // remaining line has automatic single spacing, 240. The frame comes out 14 points wider and 4
    // higher than the paragraph: 214 by 54.
    ParaBlock p;
    p.x = 72;
    p.y = 100;
    p.w = 200;
    p.h = 50;
    p.fontSize = 12;
    for (int i = 0; i < 3; ++i)
        p.lines.append(TextBlock{72, 100.0 + 14 * i, 200, 17, 12, false, false, QStringLiteral("line")});
    const QString box = docxTextBoxRun(p, 1, 0, 3, 612, 792);
    EXPECT_EQ(box.count(QStringLiteral("w:line=\"280\" w:lineRule=\"exact\"")), 4); // choice and fallback
    EXPECT_EQ(box.count(QStringLiteral("w:line=\"240\" w:lineRule=\"auto\"")), 2);
    EXPECT_TRUE(box.contains(QStringLiteral("margin-left:72.00pt;margin-top:100.00pt;width:214.00pt;height:54.00pt;")));

    struct Size {
        double points;
        QString halfPoints;
    };
    // Sizes are written in half points, rounded and kept between 12 and 192: 7.3 gives 14.6 and so
    // 15, 120 gives 240 and is cut to 192, 4 gives 8 and is raised to 12, and 95.9 gives 191.8,
    // which rounds to 192.
    for (const Size& s : QList<Size>{{7.3, "15"}, {120, "192"}, {4, "12"}, {95.9, "192"}}) {
        ParaBlock one;
        one.fontSize = s.points;
        one.w = 100;
        one.lines = {TextBlock{0, 0, 100, 10, s.points, false, false, QStringLiteral("x")}};
        EXPECT_TRUE(docxTextBoxRun(one, 1, 0, 1, 612, 792).contains(QStringLiteral("<w:sz w:val=\"") + s.halfPoints))
            << s.points;
    }
}
