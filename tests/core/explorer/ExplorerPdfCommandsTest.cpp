/*
 * Checks merging and splitting PDFs through the explorer model by looking at the status text, the
 * files on disk and the refreshed listing. The fixture class writes small PDFs with a chosen
 * number of pages and counts pages by loading a result with Poppler. Merged names contain the
 * fixture clock's time, which lets a test work out the expected name.
 */
#include "ExplorerFixture.h"

#include "support/PdfFixtures.h"

#include <poppler/qt6/poppler-qt6.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class ExplorerPdfCommandsTest : public ExplorerFixture {
protected:
    // Gives -1 when the file cannot be loaded, so a missing or broken output can't match an
    // expected page count.
    int pages(const QString& path) {
        const auto doc = Poppler::Document::load(path);
        return doc ? doc->numPages() : -1;
    }
    QString pdf(const QString& relative, int count) {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts << QString::number(i);
        return writeTextPdf(root + QLatin1Char('/') + relative, texts);
    }
    // The name holds whole seconds, so the clock must not move on between this call and the merge.
    QString mergedName() const {
        return QStringLiteral("Merged_Document_%1.pdf").arg(clock.now().toSecsSinceEpoch());
    }
};

TEST_F(ExplorerPdfCommandsTest, MergeWritesIntoTheShownFolderUnderAFreeName) {
    const QString shown = dir("Shown");
    const QString a = pdf("In/a.pdf", 3);
    const QString junk = file("In/junk.PDF", "junk");
    const QString picture = file("In/photo.png");
    const QString b = pdf("In/b.pdf", 2);
    // Occupies the first-choice name, which forces the merge to add _1.
    file("Shown/" + mergedName(), "an older merge");
    auto model = modelAt(shown);

    // The picture is dropped, while junk.PDF still counts as a PDF by its name: the status says 3,
    // but the pages are 3 + 2 = 5.
    model->mergeSelectedPDFs({a, picture, junk, b});
    const QString expected = QStringLiteral("Merged_Document_%1_1.pdf").arg(clock.now().toSecsSinceEpoch());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Merged 3 PDFs into '%1'").arg(expected));
    EXPECT_EQ(pages(shown + "/" + expected), 5);
    EXPECT_EQ(readFile(shown + "/" + mergedName()), QByteArray("an older merge"));
    EXPECT_TRUE(find(model->rootNodes(), expected));
}

TEST_F(ExplorerPdfCommandsTest, MergeNeedsTwoPdfsAndReportsFailure) {
    const QString shown = dir("Shown");
    auto model = modelAt(shown);
    model->setStatusMessage(QStringLiteral("Before"));

    model->mergeSelectedPDFs({pdf("one.pdf", 1), file("photo.png")});
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Before"));

    // Both names pass as PDFs, so the failure comes from their content. They lie outside the shown
    // folder, which must stay empty.
    model->mergeSelectedPDFs({file("x.pdf", "junk"), file("y.pdf", "junk")});
    EXPECT_EQ(model->statusMessage(),
              QStringLiteral("Could not merge 2 PDFs: No valid PDF pages found to merge"));
    EXPECT_TRUE(QDir(shown).isEmpty());
}

TEST_F(ExplorerPdfCommandsTest, SplitWritesPagesBesideThePdf) {
    const QString folder = dir("Docs");
    const QString report = pdf("Docs/Report.pdf", 3);
    auto model = modelAt(folder);

    model->splitPDF(report);
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Split Report.pdf into individual pages"));
    for (const char* name : {"Report_Page_001.pdf", "Report_Page_002.pdf", "Report_Page_003.pdf"}) {
        EXPECT_EQ(pages(folder + "/" + name), 1) << name;
        EXPECT_TRUE(find(model->rootNodes(), name)) << name;
    }

    model->splitPDF(file("Docs/Notes.pdf", "plain text"));
    EXPECT_EQ(model->statusMessage(),
              QStringLiteral("Could not split Notes.pdf: Source PDF is empty or invalid"));
}

} // namespace
