/*
 * Checks how the editor model takes in files: which ones it accepts, which path it then treats as
 * the current document, where new pages land and what becomes of the undo history. The tests build
 * small files in the fixture's folder, hand them to the shared model and compare its pages,
 * message and flags. Loading runs in the background, so a test that calls loadFiles() directly has
 * to wait on isLoading() before it looks at the pages.
 */
#include "support/PDFEditorFixture.h"

#include <QMimeData>
#include <QUrl>

namespace kelvane {
namespace {

using test::PDFEditorFixture;
using test::writeFile;

class PDFEditorDocumentTest : public PDFEditorFixture {};

TEST_F(PDFEditorDocumentTest, ReplaceLoadNamesTheDocumentOnlyForOnePdf) {
    const QString report = textPdf(QStringLiteral("Report.pdf"), {QStringLiteral("A"), QStringLiteral("B")});
    const QString other = textPdf(QStringLiteral("Other.pdf"), {QStringLiteral("C")});
    const QString picture = png(QStringLiteral("shot.PNG"));
    // Stands first in its case's list, so the current file has to come from the one accepted PDF
    // and not from the first path given.
    const QString letter = writeFile(folder + QStringLiteral("/letter.docx"), "not a pdf");

    struct Case {
        const char* name;
        QStringList files;
        QString current;
        const char* text;
    };
    const Case cases[] = {
        {"one PDF", {report}, report, "Loaded 2 pages"},
        {"one PNG", {picture}, QString(), "Loaded 1 page"},
        {"two PDFs", {report, other}, QString(), "Loaded 3 pages"},
        {"PDF and a document", {letter, report}, report, "Loaded 2 pages"},
    };
    // The cases run on one model without a reset: the PNG case passes only if its load clears the
    // path that the first case set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.files);
        EXPECT_EQ(model.currentFileURL(), c.current);
        EXPECT_EQ(model.feedbackMessageText(), QString::fromUtf8(c.text));
        EXPECT_FALSE(model.feedbackIsError());
    }
    EXPECT_EQ(layout(), (QStringList{"Report.pdf:1", "Report.pdf:2"}));
}

TEST_F(PDFEditorDocumentTest, ReplaceAppendAndUnreadableLoadsOnTheHistory) {
    const QString three =
        textPdf(QStringLiteral("three.pdf"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The extension gets this file past the filter that turns notes.txt away, so it fails later,
    // when no page can be read from it.
    const QString broken = writeFile(folder + QStringLiteral("/broken.pdf"), "%PDF-1.4 garbage");
    const QString notes = writeFile(folder + QStringLiteral("/notes.txt"), "text");

    // Nothing to do, and nothing accepted.
    model.loadFiles({}, true);
    EXPECT_FALSE(model.feedbackMessage().has_value());
    model.loadFiles({notes}, true);
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Select PDF or image files"));
    EXPECT_TRUE(model.feedbackIsError());
    EXPECT_FALSE(model.isLoading());

    load({three});
    // Puts one step on the history, so the append below brings the depth to 2 and a failed load
    // has something to lose.
    model.rotatePage(model.pages()[0].id);
    ASSERT_TRUE(model.canUndo());

    // Appending is one step and names nothing new.
    load({png(QStringLiteral("a.png")), png(QStringLiteral("b.jpg"))}, false);
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Added 2 pages"));
    EXPECT_EQ(model.pages().size(), 5);
    EXPECT_EQ(model.currentFileURL(), three);
    EXPECT_EQ(undoDepth(), 2);
    // Three pages were there before, so the two new ones sit at indexes 3 and 4.
    EXPECT_EQ(model.recentlyAddedIDs(), (QSet<QUuid>{model.pages()[3].id, model.pages()[4].id}));

    // Nothing readable: the document and its history stay.
    const QList<QUuid> before = ids();
    load({broken});
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("No readable pages found"));
    EXPECT_TRUE(model.feedbackIsError());
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(undoDepth(), 2);
    EXPECT_EQ(model.currentFileURL(), three);

    // A replace load starts a fresh history.
    load({three});
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.canRedo());
}

TEST_F(PDFEditorDocumentTest, InsertClampsItsIndex) {
    const QString five = textPdf(QStringLiteral("five.pdf"), {"1", "2", "3", "4", "5"});
    const QString extra = png(QStringLiteral("extra.webp"));
    struct Case {
        std::optional<int> index;
        int expected;
    };
    // With five pages, 99 is cut to 5 and -3 is raised to 0; no index means the end, also 5, and 2
    // is used as it is.
    for (const Case c : {Case{99, 5}, Case{-3, 0}, Case{std::nullopt, 5}, Case{2, 2}}) {
        SCOPED_TRACE(c.index.value_or(-100));
        // Loading again returns the model to five pages and an empty history, so the undo step
        // seen below is the insert's own.
        load({five});
        insert({extra}, c.index);
        ASSERT_EQ(model.pages().size(), 6);
        EXPECT_EQ(model.pages()[c.expected].sourceLabel, QStringLiteral("extra.webp"));
        EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Added 1 page"));
        EXPECT_TRUE(model.canUndo());
        EXPECT_EQ(model.currentFileURL(), five);
    }
    // Nothing accepted: silent.
    model.insertFiles({folder + QStringLiteral("/x.txt")}, 0);
    EXPECT_FALSE(model.isLoading());
}

TEST_F(PDFEditorDocumentTest, LoadsApplyInTheOrderAsked) {
    QStringList many;
    // Forty pages against one make the first load the slower one: were results applied as they
    // finish, big.pdf could land last and replace small.pdf.
    for (int i = 1; i <= 40; ++i)
        many.append(QString::number(i));
    const QString big = textPdf(QStringLiteral("big.pdf"), many);
    const QString small = textPdf(QStringLiteral("small.pdf"), {QStringLiteral("only")});

    model.loadFiles({big}, true);
    model.loadFiles({small}, true);
    EXPECT_TRUE(model.isLoading());
    // The wait ends as soon as the flag drops, so isLoading() has to stay true across both loads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 20000));
    EXPECT_EQ(layout(), QStringList{"small.pdf:1"});
    EXPECT_EQ(model.currentFileURL(), small);
}

TEST_F(PDFEditorDocumentTest, OutputNumbersCountIncludedPagesOnly) {
    load({textPdf(QStringLiteral("abc.pdf"), {"A", "B", "C"})});
    const QList<QUuid> page = ids();
    model.togglePageIncluded(page[1]);
    EXPECT_EQ(model.outputPageNumber(page[0]), 1);
    EXPECT_EQ(model.outputPageNumber(page[1]), std::nullopt);
    EXPECT_EQ(model.outputPageNumber(page[2]), 2);
    // An id the model does not know gets the same empty answer as a removed page.
    EXPECT_EQ(model.outputPageNumber(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(model.includedCount(), 2);
    EXPECT_EQ(model.removedCount(), 1);
}

TEST_F(PDFEditorDocumentTest, DroppedUrlsAreLocalFilesOnly) {
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl(QStringLiteral("https://x/b.pdf"))});
    // The web address is left out although its path ends in .pdf.
    EXPECT_EQ(PDFEditorViewModel::extractDroppedURLs(&data), QStringList{"/tmp/a.pdf"});
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_TRUE(PDFEditorViewModel::extractDroppedURLs(&text).isEmpty());
}

} // namespace
} // namespace kelvane
