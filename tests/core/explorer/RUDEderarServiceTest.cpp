/*
 * Checks the merging, splitting, reordering and exporting of PDFs by writing small text PDFs,
 * running the service on them and reading the results back with Poppler. Each page carries a short
 * text such as A1, so the order and origin of pages can be read off the output. Besides the pages,
 * the tests compare folder listings and file contents, to show that a failed operation leaves
 * nothing behind and that sources stay unchanged. Thumbnails and their sizes are tested apart from
 * the files written.
 */
#include "core/explorer/pdf/RUDEderarService.h"

#include "support/FakeFileOps.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using test::makeTempFolder;
using test::readFile;
using test::writeFile;
using test::writeTextPdf;

// Text, size and turn are enough to recognise a page and to see whether it was rotated.
struct PageFacts {
    QString text;
    QSizeF size;
    Poppler::Page::Orientation orientation = Poppler::Page::Portrait;
};

// What a reader sees of each page; nothing when the file is no readable PDF.
std::optional<QList<PageFacts>> readPages(const QString& path) {
    // Poppler gives a null pointer for a file it cannot load, which is passed on as no value,
    // distinct from a PDF without pages.
    const auto doc = Poppler::Document::load(path);
    if (!doc)
        return std::nullopt;
    QList<PageFacts> pages;
    for (int i = 0; i < doc->numPages(); ++i) {
        const auto page = doc->page(i);
        // Word boxes, as whole-page text extraction loses the text of some turned pages.
        QStringList words;
        for (const auto& box : page->textList())
            words.append(box->text());
        pages.append({words.join(QLatin1Char(' ')), page->pageSizeF(), page->orientation()});
    }
    return pages;
}

// An unreadable file gives an empty list, so a comparison with the expected texts fails instead of
// reading a missing value.
QStringList texts(const QString& path) {
    QStringList result;
    for (const PageFacts& page : readPages(path).value_or(QList<PageFacts>{}))
        result.append(page.text);
    return result;
}

// Counts from 1: the prefix A with a count of 3 gives A1, A2, A3.
QStringList numbered(const QString& prefix, int count) {
    QStringList pages;
    for (int i = 1; i <= count; ++i)
        pages.append(prefix + QString::number(i));
    return pages;
}

// Hidden files are included so that a leftover temporary file shows, and sorting by name gives the
// lists a fixed order. Sub-folders are left out.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void expectError(const std::optional<DomainError>& error, int code, const char* message) {
    // Ends this helper when there is no error, as the lines below read its fields.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, QStringLiteral("RUDEderar"));
    EXPECT_EQ(error->code, code);
    EXPECT_EQ(error->localizedDescription, QString::fromUtf8(message));
}

// Real file operations whose placing of new files starts failing after `allowedMoves` successful ones.
class FailingFileOps final : public test::FakeFileOps {
public:
    // With 2, the first call sees 2 and the second 1, and both succeed; the third sees 0 and
    // fails, as do later ones, since the count goes on below zero.
    int allowedMoves = 0;
    MoveResult placeOwnTemporary(const QString& temporary, const QString& to, QString* error) override {
        if (allowedMoves-- <= 0) {
            // The caller may pass no place for the message.
            if (error)
                *error = QStringLiteral("No space left on device");
            return MoveResult::Failed;
        }
        return FakeFileOps::placeOwnTemporary(temporary, to, error);
    }
};

// GoogleTest builds a new object for each test, so no test sees another's files. The service is
// given a reference to fileOps, which therefore has to be declared before it.
class RUDEderarServiceTest : public ::testing::Test {
protected:
    test::FakeFileOps fileOps;
    RUDEderarService service{fileOps};
    QString folder = makeTempFolder(QStringLiteral("pdf"));

    // Writes a PDF into the test's folder, one page for each text, and returns its path.
    QString pdf(const QString& name, const QStringList& pages) {
        return writeTextPdf(folder + QLatin1Char('/') + name, pages);
    }
};

TEST_F(RUDEderarServiceTest, MergeKeepsOrderSkipsUnreadableAndNeverReplaces) {
    const QString a = pdf(QStringLiteral("a.pdf"), numbered(QStringLiteral("A"), 3));
    const QString junk = writeFile(folder + QStringLiteral("/junk.pdf"), "not a pdf at all");
    const QString b = pdf(QStringLiteral("b.pdf"), numbered(QStringLiteral("B"), 2));
    const QString out = folder + QStringLiteral("/out/Merged.pdf");
    QDir().mkpath(folder + QStringLiteral("/out"));

    // The unreadable file in the middle is passed over without an error, and the pages on both
    // sides keep their order.
    const FileResult merged = service.mergePDFs({a, junk, b}, out);
    ASSERT_TRUE(merged.ok()) << merged.error->localizedDescription.toStdString();
    EXPECT_EQ(merged.path, out);
    EXPECT_EQ(texts(out), (QStringList{"A1", "A2", "A3", "B1", "B2"}));

    // The name is taken now: the next merge gets a numbered name and the first stays as it is.
    const QByteArray first = readFile(out);
    // The output path is only a wish: callers have to use the path in the result, which here
    // differs from the one they gave.
    const FileResult again = service.mergePDFs({b}, out);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.path, folder + QStringLiteral("/out/Merged_1.pdf"));
    EXPECT_EQ(readFile(out), first);
    EXPECT_EQ(texts(again.path), (QStringList{"B1", "B2"}));
    EXPECT_EQ(entries(folder + QStringLiteral("/out")), (QStringList{"Merged.pdf", "Merged_1.pdf"}));
}

TEST_F(RUDEderarServiceTest, MergeOfNothingReadableWritesNothing) {
    const QString junk = writeFile(folder + QStringLiteral("/junk.pdf"), "%PDF-1.4 truncated");
    // Three sources that yield no page: a file with a PDF header and nothing usable after it, a
    // path that does not exist, and a folder.
    const FileResult merged = service.mergePDFs({junk, folder + QStringLiteral("/missing.pdf"), folder},
                                                folder + QStringLiteral("/M.pdf"));
    expectError(merged.error, 404, "No valid PDF pages found to merge");
    // No output file was created, not even an empty one.
    EXPECT_EQ(entries(folder), QStringList{"junk.pdf"});
}

TEST_F(RUDEderarServiceTest, SplitNamesFilesByPageOrPartAndNeverReplaces) {
    const QString report = pdf(QStringLiteral("Report.pdf"), numbered(QStringLiteral("P"), 12));
    const QString out = makeTempFolder(QStringLiteral("split"));

    // With one page per file, the names carry the page number, counted from 1 and padded to three
    // digits, so that they sort in page order.
    const PdfSplitResult single = service.splitPDF(report, out, 1);
    ASSERT_TRUE(single.ok());
    ASSERT_EQ(single.paths.size(), 12);
    for (int p = 1; p <= 12; ++p) {
        const QString name = QStringLiteral("Report_Page_%1.pdf").arg(p, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(single.paths[p - 1], out + QLatin1Char('/') + name);
        EXPECT_EQ(texts(single.paths[p - 1]), QStringList{QStringLiteral("P%1").arg(p)});
    }

    const QByteArray firstPage = readFile(single.paths[0]);
    const PdfSplitResult twice = service.splitPDF(report, out, 1);
    ASSERT_TRUE(twice.ok());
    ASSERT_EQ(twice.paths.size(), 12);
    // The number for a taken name comes after the page number, before the suffix.
    EXPECT_EQ(twice.paths[0], out + QStringLiteral("/Report_Page_001_1.pdf"));
    EXPECT_EQ(readFile(single.paths[0]), firstPage);
    // Twelve files from each run, none replaced and no temporary file among them.
    EXPECT_EQ(entries(out).size(), 24);

    const QString seven = pdf(QStringLiteral("Seven.pdf"), numbered(QStringLiteral("S"), 7));
    // Seven pages in steps of three give pages 1-3, 4-6 and 7. The last part is shorter, and its
    // name still shows a range, 7-7.
    const PdfSplitResult parts = service.splitPDF(seven, out, 3);
    ASSERT_TRUE(parts.ok());
    const QStringList expected{"Seven_Part_01_pp1-3.pdf", "Seven_Part_02_pp4-6.pdf",
                               "Seven_Part_03_pp7-7.pdf"};
    ASSERT_EQ(parts.paths.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parts.paths[i], out + QLatin1Char('/') + expected[i]);
    EXPECT_EQ(texts(parts.paths[1]), (QStringList{"S4", "S5", "S6"}));
    EXPECT_EQ(texts(parts.paths[2]), QStringList{"S7"});
}

TEST_F(RUDEderarServiceTest, SplitReportsUnreadableSourcesAndFailedWrites) {
    const QString out = makeTempFolder(QStringLiteral("split"));
    const QString notPdf = writeFile(folder + QStringLiteral("/Notes.pdf"), "plain text");
    const PdfSplitResult invalid = service.splitPDF(notPdf, out, 1);
    expectError(invalid.error, 400, "Source PDF is empty or invalid");
    EXPECT_TRUE(invalid.paths.isEmpty());

    // The third file cannot be put in place: the split stops and names only the two it wrote.
    FailingFileOps failing;
    failing.allowedMoves = 2;
    // Hides the fixture's service within this test from here on, so that the split below uses the
    // failing file operations.
    const RUDEderarService service(failing);
    const PdfSplitResult broken =
        service.splitPDF(pdf(QStringLiteral("Five.pdf"), numbered(QStringLiteral("F"), 5)), out, 1);
    // An error and paths can come together: the files already written stay in place and are
    // reported along with the failure.
    ASSERT_TRUE(broken.error.has_value());
    EXPECT_EQ(broken.error->localizedDescription, QStringLiteral("No space left on device"));
    EXPECT_EQ(broken.paths, (QStringList{out + "/Five_Page_001.pdf", out + "/Five_Page_002.pdf"}));
    // The third page left no temporary file when it could not be put in place.
    EXPECT_EQ(entries(out), (QStringList{"Five_Page_001.pdf", "Five_Page_002.pdf"}));
}

TEST_F(RUDEderarServiceTest, ExportCopiesPagesWithRelativeRotationAndReplacesTheOutput) {
    const QString source = pdf(QStringLiteral("src.pdf"), {QStringLiteral("One"), QStringLiteral("Two")});
    const QByteArray sourceBytes = readFile(source);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The output exists already. Unlike merging and splitting, this export replaces the file under
    // the given name.
    const QString out = writeFile(folder + QStringLiteral("/edited.pdf"), "an older file");

    // The same source page is used twice with different angles, so turning one copy must not turn
    // the other. The angles are added to the page's own rotation, may be negative and may pass a
    // full turn: 450 is 360 + 90 and ends up like 90.
    const auto error = service.exportEditedPDF(
        {
            {PDFEditorPageSource::pdfPage(source, 1), 90},
            {PDFEditorPageSource::pdfPage(source, 1), 0},
            {PDFEditorPageSource::pdfPage(source, 0), -90},
            {PDFEditorPageSource::fromImage(picture, QStringLiteral("red.png")), 0},
            {PDFEditorPageSource::blank(QSizeF(595, 842)), 450},
        },
        out);
    ASSERT_FALSE(error.has_value()) << error->localizedDescription.toStdString();

    const auto pages = readPages(out);
    ASSERT_TRUE(pages.has_value());
    // The entries below are read by index, so a wrong number of pages has to end the test here.
    ASSERT_EQ(pages->size(), 5);
    EXPECT_EQ((*pages)[0].text, QStringLiteral("Two"));
    EXPECT_EQ((*pages)[0].orientation, Poppler::Page::Landscape);
    EXPECT_EQ((*pages)[1].text, QStringLiteral("Two"));
    EXPECT_EQ((*pages)[1].orientation, Poppler::Page::Portrait);
    EXPECT_EQ((*pages)[2].text, QStringLiteral("One"));
    // A quarter turn to the left shows as Seascape, one to the right as Landscape.
    EXPECT_EQ((*pages)[2].orientation, Poppler::Page::Seascape);
    // One pixel of the image becomes one point of the page.
    EXPECT_EQ((*pages)[3].size, QSizeF(40, 20));
    EXPECT_EQ((*pages)[4].orientation, Poppler::Page::Landscape);
    // The blank page was 595 by 842 before its quarter turn, so its sides are swapped.
    EXPECT_EQ((*pages)[4].size, QSizeF(842, 595));

    EXPECT_EQ(readFile(source), sourceBytes);
    // The two files are all there is: the replacement left no temporary file behind.
    EXPECT_EQ(entries(folder), (QStringList{"edited.pdf", "src.pdf"}));
}

TEST_F(RUDEderarServiceTest, ExportWithAnUnreadablePageWritesNothingAndNamesIt) {
    const QString out = writeFile(folder + QStringLiteral("/edited.pdf"), "keep me");
    const QString missing = folder + QStringLiteral("/gone.pdf");
    const QString two = pdf(QStringLiteral("two.pdf"), {QStringLiteral("One"), QStringLiteral("Two")});

    // An empty selection is refused before the existing output is touched.
    expectError(service.exportEditedPDF({}, out), 400, "Select at least one page to save");
    // One readable page beside an unreadable one is still a failure: nothing is dropped silently.
    expectError(
        service.exportEditedPDF(
            {{PDFEditorPageSource::pdfPage(two, 0), 0}, {PDFEditorPageSource::pdfPage(missing, 1), 90}}, out),
        404, "Cannot read gone.pdf");
    // The index counts from 0 and the message from 1, so index 7 is named as page 8. The file
    // itself can be read, so the message names the page and not only the file.
    expectError(
        service.exportEditedPDF(
            {{PDFEditorPageSource::pdfPage(two, 0), 0}, {PDFEditorPageSource::pdfPage(two, 7), 0}}, out),
        404, "Cannot read page 8 of two.pdf");
    // None of the three failures changed the file that was there.
    EXPECT_EQ(readFile(out), QByteArray("keep me"));
    EXPECT_EQ(entries(folder), (QStringList{"edited.pdf", "two.pdf"}));

    // A new name is simply created.
    const QString fresh = folder + QStringLiteral("/fresh.pdf");
    // Has to stop the test on an error, as the next check reads the pages without asking whether
    // the file could be opened.
    ASSERT_FALSE(
        service.exportEditedPDF({{PDFEditorPageSource::blank(QSizeF(100, 200)), 0}}, fresh).has_value());
    EXPECT_EQ(readPages(fresh)->size(), 1);
}

TEST_F(RUDEderarServiceTest, EditorPagesOfPdfsImagesAndBlankPages) {
    const QString source = pdf(QStringLiteral("three.pdf"), numbered(QStringLiteral("T"), 3));
    const QList<PDFEditorPageItem> items = service.loadEditorPages(source, QSizeF(100, 100));
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].source.kind, PDFEditorPageSource::Kind::pdfPage);
        // The index into the source counts from 0, while the page number shown to the user counts
        // from 1.
        EXPECT_EQ(items[i].source.pageIndex, i);
        EXPECT_EQ(items[i].originalPageNumber, i + 1);
        EXPECT_EQ(items[i].sourceLabel, QStringLiteral("three.pdf"));
        EXPECT_TRUE(items[i].isIncluded);
        EXPECT_EQ(items[i].rotation, 0);
    }
    // Pages of the same file still need ids of their own.
    EXPECT_NE(items[0].id, items[1].id);
    // A4 in a square box: full height, width by the page's proportions.
    EXPECT_NEAR(items[0].thumbnail.height(), 100, 1);
    // 595 / 842 of 100 is 70.7, so 71 with one pixel of leeway for rounding.
    EXPECT_NEAR(items[0].thumbnail.width(), 71, 1);
    const QString junk = writeFile(folder + QStringLiteral("/junk.pdf"), "junk");
    // An unreadable file gives an empty list here, not an error.
    EXPECT_TRUE(service.loadEditorPages(junk, QSizeF(100, 100)).isEmpty());
    EXPECT_EQ(service.loadPages(source, QSizeF(50, 50)).size(), 3);
    EXPECT_TRUE(service.loadPages(junk, QSizeF(50, 50)).isEmpty());

    // Transparent parts of an image show white on its tile.
    QImage wide(400, 100, QImage::Format_ARGB32);
    wide.fill(Qt::transparent);
    const QString imagePath = folder + QStringLiteral("/wide.png");
    ASSERT_TRUE(wide.save(imagePath));
    const auto imagePage = service.makeImagePage(imagePath, QSizeF(200, 200));
    ASSERT_TRUE(imagePage.has_value());
    // The image of 400 by 100 is halved to fit the width of the box, which gives 200 by 50.
    EXPECT_EQ(imagePage->thumbnail.size(), QSize(200, 50));
    EXPECT_EQ(imagePage->thumbnail.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(imagePage->sourceLabel, QStringLiteral("wide.png"));
    // An image has no page number in a source document, so the value stays unset, not 0.
    EXPECT_FALSE(imagePage->originalPageNumber.has_value());
    EXPECT_FALSE(service.makeImagePage(junk, QSizeF(200, 200)).has_value());

    const PDFEditorPageItem blank = service.makeBlankPage(QSizeF(595, 842));
    EXPECT_EQ(blank.sourceLabel, QStringLiteral("Blank Page"));
    // The height follows from the width of 210: 842 * 210 / 595 is 297.2, cut to whole pixels.
    EXPECT_EQ(blank.thumbnail.size(), QSize(210, 297));
}

TEST(RUDEderarThumbnailSizes, FollowThePageOrImageProportions) {
    struct Case {
        QSizeF page;
        QSizeF thumbnail;
    };
    // The width is 210 in each row and the height follows the page. For 2000 by 500 it would be
    // 52.5 and is raised to 140. A width of 0 does not lead to a division by zero: the result is
    // as for a width of 1, 210 * 100 = 21000.
    const Case blanks[] = {
        {{595, 842}, {210, 297}},
        {{842, 595}, {210, 148}},
        {{2000, 500}, {210, 140}},
        {{0, 100}, {210, 21000}},
    };
    for (const Case& c : blanks)
        EXPECT_EQ(RUDEderarService::blankThumbnailSize(c.page), c.thumbnail) << c.page.width();

    // Scaled by the smaller of the two ratios, here 200 / 4000, which gives 200 by 50.
    EXPECT_EQ(RUDEderarService::imageThumbnailSize({4000, 1000}, {200, 200}), QSizeF(200, 50));
    // The same ratio would make the width 0.5, so it is raised to 1 and the thumbnail keeps at
    // least one pixel.
    EXPECT_EQ(RUDEderarService::imageThumbnailSize({10, 4000}, {200, 200}), QSizeF(1, 200));
}

TEST_F(RUDEderarServiceTest, ReorderWritesTheChosenPagesIntoANewFile) {
    const QString source =
        pdf(QStringLiteral("abc.pdf"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The indices count from 0 and may repeat: page A is written twice. Index 9 lies past the
    // three pages and is skipped without an error.
    const FileResult reordered =
        service.saveReorderedPDF(source, {2, 0, 9, 0}, folder + QStringLiteral("/r.pdf"));
    ASSERT_TRUE(reordered.ok());
    EXPECT_EQ(texts(reordered.path), (QStringList{"C", "A", "A"}));

    // When skipping leaves no page at all, the result is an error. The case after it differs:
    // there the source cannot be read, and the message says so.
    expectError(service.saveReorderedPDF(source, {5}, folder + QStringLiteral("/r2.pdf")).error, 400,
                "Resulting PDF has no pages");
    const QString junk = writeFile(folder + QStringLiteral("/junk.pdf"), "junk");
    expectError(service.saveReorderedPDF(junk, {0}, folder + QStringLiteral("/r3.pdf")).error, 400,
                "Unable to read source PDF");
}

} // namespace
} // namespace kelvane
