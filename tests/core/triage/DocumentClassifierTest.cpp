/*
 * Runs the classifier on small generated PDFs and compares the category and the suggested file
 * name. A fixed clock and zone make the date prefix predictable, and the table rows pin down
 * precedence, page range and naming. A second test feeds paths that yield no readable PDF.
 */
#include "core/triage/DocumentClassifier.h"

#include "platform/PdfText.h"
#include "support/FakeClock.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class DocumentClassifierTest : public ::testing::Test {
protected:
    // 23:30 UTC is already the next day two hours east.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(23, 30), QTimeZone::utc())};
    // 7200 seconds east turns 23:30 UTC on 1 March into 01:30 on 2 March, hence the prefix
    // 2026-03-02 in the names below.
    QTimeZone zone{7200};
    DocumentClassifier classifier{PdfText::system(), clock, zone};
};

TEST_F(DocumentClassifierTest, ClassifiesByTheFirstListWithAHit) {
    struct Case {
        const char* fileName;
        QStringList pages;
        PDFCategory category;
        std::optional<QString> name;
    };
    // Where two lists have a hit, the row shows which one wins: mixed.pdf says both invoice and
    // attest and becomes a certificate. Page three of statement.pdf still counts, page four of
    // late.pdf does not. With no text on its page, diploma_scan.pdf is classed by its file name.
    // Arabic script counts as a bank statement, so a term is matched inside longer words too.
    const Case cases[] = {
        {"invoice.pdf",
         {"TAX INVOICE\nGoogle Play and Apple services\nAmount due: 12 EUR"},
         PDFCategory::invoice,
         "2026-03-02_Apple_Receipt.pdf"},
        {"order.pdf",
         {"Order confirmation", "Subtotal 10"},
         PDFCategory::invoice,
         "2026-03-02_Receipt_Receipt.pdf"},
        {"mixed.pdf",
         {"Invoice for the attest you asked"},
         PDFCategory::certificate,
         "2026-03-02_Certificate_mixed.pdf"},
        {"statement.pdf",
         {"Monthly overview", "", "IBAN BE00 0000"},
         PDFCategory::bankStatement,
         "2026-03-02_Bank_Statement.pdf"},
        {"arabic.pdf",
         {"A note on Arabic script"},
         PDFCategory::bankStatement,
         "2026-03-02_Bank_Statement.pdf"},
        {"me.pdf", {"Curriculum Vitae\nWork experience"}, PDFCategory::resume, "2026-03-02_Resume.pdf"},
        // The fixture's typesetting writes "fi" as one ligature character.
        {"course.pdf",
         {"Certificate of completion"},
         PDFCategory::certificate,
         "2026-03-02_Certificate_course.pdf"},
        {"shop.pdf", {"Order confirmation"}, PDFCategory::invoice, "2026-03-02_Receipt_Receipt.pdf"},
        {"Notes.PDF", {"Meeting notes"}, PDFCategory::general, "2026-03-02_Notes.PDF"},
        {"late.pdf",
         {"one", "two", "three", "invoice on page four"},
         PDFCategory::general,
         "2026-03-02_late.pdf"},
        {"diploma_scan.pdf", {""}, PDFCategory::certificate, "2026-03-02_Certificate_diploma_scan.pdf"},
        {"scan.pdf", {"", ""}, PDFCategory::general, "2026-03-02_scan.pdf"},
    };
    const QString folder = makeTempFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = writeTextPdf(folder + "/" + c.fileName, c.pages);
        ASSERT_FALSE(path.isEmpty());
        const PdfAnalysis result = classifier.analyzePDF(path);
        EXPECT_EQ(rawValue(result.category), rawValue(c.category));
        EXPECT_EQ(result.suggestedName, c.name);
    }
}

TEST_F(DocumentClassifierTest, AFileThatCannotBeReadIsGeneralWithoutAName) {
    const QString folder = makeTempFolder();
    const QString garbage = writeFile(folder + "/invoice.pdf", "%PDF-1.7 this is not really a PDF");
    // A damaged file, a missing one and a folder must all end the same way. The damaged one is
    // called invoice.pdf, so a telling file name does not help when the PDF cannot be read.
    for (const QString& path : {garbage, folder + "/missing.pdf", folder}) {
        SCOPED_TRACE(path.toStdString());
        const PdfAnalysis result = classifier.analyzePDF(path);
        EXPECT_EQ(result.category, PDFCategory::general);
        EXPECT_FALSE(result.suggestedName.has_value());
    }
}

} // namespace
