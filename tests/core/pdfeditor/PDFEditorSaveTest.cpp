#include "support/Jobs.h"
#include "support/PDFEditorFixture.h"

#include "core/common/JobRunner.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <random>

namespace kelvane {
namespace {

using test::PDFEditorFixture;
using test::readFile;
using test::waitForJobs;

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int qpdfPageCount(const QString& path) {
    return run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), QStringLiteral("--"), path})
        .trimmed()
        .toInt();
}

// "WxH@rot" per page, from pdfinfo.
QStringList pdfinfoPages(const QString& path) {
    const QString out = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                        QStringLiteral("-l"), QStringLiteral("999"), path});
    QStringList pages;
    static const QRegularExpression sizeLine(QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+))"));
    static const QRegularExpression rotLine(QStringLiteral(R"(Page\s+\d+\s+rot:\s+(\d+))"));
    auto sizes = sizeLine.globalMatch(out);
    auto rots = rotLine.globalMatch(out);
    while (sizes.hasNext() && rots.hasNext()) {
        const auto s = sizes.next();
        const auto r = rots.next();
        pages.append(QStringLiteral("%1x%2@%3")
                         .arg(qRound(s.captured(1).toDouble()))
                         .arg(qRound(s.captured(2).toDouble()))
                         .arg(r.captured(1)));
    }
    return pages;
}

// The text of each page, from pdftotext.
QStringList pageTexts(const QString& path) {
    QStringList pages =
        run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    pages.removeLast(); // after the last page's form feed
    for (QString& page : pages)
        page = page.trimmed();
    return pages;
}

// A one-page PDF whose media box is A4 as printers give it, in fractions of a point.
QByteArray a4Pdf() {
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << >> >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

class PDFEditorSaveTest : public PDFEditorFixture {
protected:
    void SetUp() override {
        if (ProcessRunner::findExecutable({QStringLiteral("qpdf")}).isEmpty() ||
            ProcessRunner::findExecutable({QStringLiteral("pdfinfo")}).isEmpty())
            GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    }
    QStringList entries() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // Waits for the save and for every load after it.
    void finish() {
        ASSERT_TRUE(waitForJobs());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading() && !model.isInserting(); }, 10000));
    }
};

TEST_F(PDFEditorSaveTest, SavingOverTheSourceWritesTheChosenPagesAndReloads) {
    const QString report = textPdf(QStringLiteral("Report.pdf"), {"A", "B", "C"});
    load({report});
    EXPECT_EQ(model.proposedSavePath(), folder + QStringLiteral("/Report_edited.pdf"));
    const QList<QUuid> page = ids();
    model.rotatePage(page[0]);
    model.togglePageIncluded(page[1]);

    QStringList feedback;
    QObject::connect(&model, &PDFEditorViewModel::feedbackChanged,
                     [&] { feedback << model.feedbackMessageText(); });
    // When the save ends the reload renders: nothing can be saved a second time then either.
    bool refusedAfterSave = false;
    QObject::connect(&model, &PDFEditorViewModel::isSavingChanged, [&] {
        if (model.isSaving())
            return;
        const QByteArray written = readFile(report);
        model.save();
        refusedAfterSave = model.isLoading() && !model.canSave() && !model.isSaving() && readFile(report) == written;
    });
    model.save();
    // While the file is written, nothing can be saved a second time.
    EXPECT_TRUE(model.isSaving());
    EXPECT_FALSE(model.canSave());
    model.save();
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(refusedAfterSave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 10000));
    ASSERT_GE(feedback.size(), 2);
    EXPECT_TRUE(feedback.first().startsWith(QStringLiteral("Saving \u2014 "))) << feedback.first().toStdString();
    EXPECT_TRUE(feedback.contains(QStringLiteral("Saved Report.pdf \u2713")));

    EXPECT_EQ(qpdfPageCount(report), 2);
    EXPECT_EQ(pdfinfoPages(report), (QStringList{"595x842@90", "595x842@0"}));
    EXPECT_EQ(layout(), (QStringList{"Report.pdf:1", "Report.pdf:2"}));
    EXPECT_EQ(model.pages()[0].rotation, 0);
    EXPECT_FALSE(model.canUndo());
    EXPECT_EQ(model.currentFileURL(), report);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(entries(), QStringList{"Report.pdf"});
}

TEST_F(PDFEditorSaveTest, EditsWaitForASaveOverTheFileAndTheNextSaveWritesWhatTheTilesShow) {
    const QString report = textPdf(QStringLiteral("Report.pdf"), {"A", "B", "C"});
    const QString extra = textPdf(QStringLiteral("Extra.pdf"), {"X"});
    load({report});
    const QList<QUuid> page = ids();
    model.togglePageIncluded(page[1]);
    model.save();
    ASSERT_TRUE(model.isSaving());

    // While the file is written the pages stay as they are written.
    EXPECT_FALSE(model.canEdit());
    model.rotatePage(page[2]);
    model.duplicatePage(page[0]);
    model.togglePageIncluded(page[1]);
    model.restoreAllPages();
    model.addBlankPage(std::nullopt);
    model.undo();
    model.beginDrag(page[2]);
    model.moveDraggedPage(page[0]);
    model.endDrag();
    model.openPDFDialog();
    model.addPagesDialog();
    EXPECT_EQ(layout(), (QStringList{"Report.pdf:1", "-Report.pdf:2", "Report.pdf:3"}));
    EXPECT_EQ(model.pages()[2].rotation, 0);
    EXPECT_TRUE(prompts.titles.isEmpty());
    // A drop before C waits for the save and lands before C among the saved file's pages.
    model.insertFiles({extra}, 2);
    finish();
    EXPECT_EQ(pageTexts(report), (QStringList{"A", "C"}));
    EXPECT_EQ(layout(), (QStringList{"Report.pdf:1", "Extra.pdf:1", "Report.pdf:2"}));
    EXPECT_TRUE(model.canEdit());

    // Every tile refers to its page in the saved file, so saving again writes what they show.
    model.rotatePage(model.pages()[2].id);
    model.save();
    finish();
    EXPECT_EQ(pageTexts(report), (QStringList{"A", "X", "C"}));
    EXPECT_EQ(pdfinfoPages(report), (QStringList{"595x842@0", "595x842@0", "595x842@90"}));
    EXPECT_EQ(entries(), (QStringList{"Extra.pdf", "Report.pdf"}));
}

TEST_F(PDFEditorSaveTest, AFileOpenedDuringASaveKeepsItsNameAndSavesOverItself) {
    const QString report = textPdf(QStringLiteral("Report.pdf"), {"A", "B"});
    const QString other = textPdf(QStringLiteral("Other.pdf"), {"O1", "O2", "O3"});
    load({report});
    model.togglePageIncluded(model.pages()[1].id);
    model.save();
    // As the explorer's "Edit PDF Pages…" opens a file in the editor.
    model.loadFiles({other}, true);
    EXPECT_TRUE(model.isLoading());
    finish();
    EXPECT_EQ(pageTexts(report), QStringList{"A"});
    EXPECT_EQ(model.currentFileURL(), other);
    EXPECT_EQ(layout(), (QStringList{"Other.pdf:1", "Other.pdf:2", "Other.pdf:3"}));
    EXPECT_FALSE(model.canUndo());

    model.togglePageIncluded(model.pages()[1].id);
    model.save();
    finish();
    EXPECT_EQ(pageTexts(other), (QStringList{"O1", "O3"}));
    EXPECT_EQ(pageTexts(report), QStringList{"A"});
    EXPECT_EQ(model.currentFileURL(), other);
}

TEST_F(PDFEditorSaveTest, ADeletedSourceFailsTheSaveAndWritesNothing) {
    const QString a = textPdf(QStringLiteral("a.pdf"), {"A1", "A2"});
    const QString b = textPdf(QStringLiteral("b.pdf"), {"B1"});
    load({a, b});
    EXPECT_EQ(model.proposedSavePath(), QStringLiteral("Edited_Document.pdf"));
    QFile::remove(b);
    const QString target = folder + QStringLiteral("/out.pdf");
    prompts.saveTo = target;

    QStringList errors;
    QObject::connect(&model, &PDFEditorViewModel::feedbackChanged, [&] {
        if (model.feedbackIsError())
            errors << model.feedbackMessageText();
    });

    // No current file: Save asks where.
    model.save();
    EXPECT_EQ(prompts.titles, QStringList{"Save Edited PDF"});
    // A load asked for meanwhile waits for the save, failed or not.
    model.loadFiles({a}, false);
    finish();
    EXPECT_EQ(errors, QStringList{"Save failed: Cannot read b.pdf"});
    EXPECT_EQ(entries(), QStringList{"a.pdf"});
    EXPECT_EQ(layout(), (QStringList{"a.pdf:1", "a.pdf:2", "b.pdf:1", "a.pdf:1", "a.pdf:2"}));
    EXPECT_TRUE(model.currentFileURL().isEmpty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(PDFEditorSaveTest, ImageAndBlankPagesComeOutAtTheirSizes) {
    load({png(QStringLiteral("pic.png"), QSize(300, 200))});
    model.addBlankPage(std::nullopt);
    model.rotatePage(model.pages()[1].id);
    const QString target = folder + QStringLiteral("/made.pdf");
    prompts.saveTo = target;
    model.saveAs();
    ASSERT_TRUE(waitForJobs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 10000));
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Loaded 2 pages"));
    EXPECT_EQ(pdfinfoPages(target), (QStringList{"300x200@0", "612x792@90"}));
    EXPECT_EQ(model.currentFileURL(), target);
}

// Saves a document of large picture pages as a new file and quits the way the program does once
// the first pages are assembled; tells what it finds on its standard error.
class QuitDuringSave : public PDFEditorFixture {
public:
    void TestBody() override {}

    int quitMidway() {
        // Noise, so that every page costs what a photo does to put in.
        QImage noise(2500, 2500, QImage::Format_RGB32);
        std::mt19937 random(3);
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                line[x] = random() | 0xff000000;
        }
        const QString picture = folder + QStringLiteral("/noise.png");
        noise.save(picture);
        load({picture});
        for (int i = 0; i < 11; ++i)
            model.duplicatePage(ids().first());
        prompts.saveTo = folder + QStringLiteral("/Pictures.pdf");
        bool started = false;
        QObject::connect(&model, &PDFEditorViewModel::feedbackChanged, [&] {
            started |= model.feedbackMessageText().startsWith(QStringLiteral("Saving"));
        });
        model.saveAs();
        if (!QTest::qWaitFor([&] { return started; }, 60000))
            return fail("the save never started");
        if (!JobRunner::shared().isBusy(QStringLiteral("pdf-editor-save")))
            return fail("the save ended before the quit");
        JobRunner::shared().cancelAll();
        ProcessRunner::endAll();
        JobRunner::shared().shutdown();
        const QStringList pages = pdfinfoPages(prompts.saveTo);
        if (pages.size() != 12)
            return fail(QStringLiteral("pdfinfo reads %1 pages").arg(pages.size()));
        return 0;
    }

private:
    static int fail(const QString& why) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
};

TEST(PDFEditorSaveDeathTest, QuittingDuringASaveLeavesTheWholeDocument) {
    if (ProcessRunner::findExecutable({QStringLiteral("pdfinfo")}).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child of the test: quitting shuts the program's job runner down for good.
    EXPECT_EXIT(std::exit(QuitDuringSave().quitMidway()), ::testing::ExitedWithCode(0), "");
}

// The writer draws whole points only; a blank page still keeps the fractions of the page it was
// sized from.
TEST_F(PDFEditorSaveTest, ABlankPageAfterAnA4PageKeepsItsExactSize) {
    load({test::writeFile(folder + QStringLiteral("/a4.pdf"), a4Pdf())});
    ASSERT_EQ(model.pages().size(), 1);
    model.addBlankPage(std::nullopt);
    const QString target = folder + QStringLiteral("/made.pdf");
    prompts.saveTo = target;
    model.saveAs();
    finish();
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("2"), target});
    static const QRegularExpression sizes(QStringLiteral(R"(Page\s+(\d) size:\s+(\S+ x \S+) pts)"));
    QStringList pages;
    for (auto it = sizes.globalMatch(info); it.hasNext();) {
        const auto match = it.next();
        pages << match.captured(1) + QLatin1Char(':') + match.captured(2);
    }
    EXPECT_EQ(pages, (QStringList{"1:595.28 x 841.89", "2:595.28 x 841.89"})) << qPrintable(info);
}

// A PDF under another extension would not read back: the name gets ".pdf", and replacing a file
// is asked about under the name that is written.
TEST_F(PDFEditorSaveTest, SaveAsCompletesTheNameAndAsksBeforeReplacingTheFileWritten) {
    load({textPdf(QStringLiteral("one.pdf"), {"A", "B"})});
    const QString written = folder + QStringLiteral("/out.txt.pdf");
    prompts.saveTo = folder + QStringLiteral("/out.txt");
    model.saveAs();
    finish();
    EXPECT_EQ(pageTexts(written), (QStringList{"A", "B"}));
    EXPECT_EQ(model.currentFileURL(), written);
    EXPECT_EQ(layout(), (QStringList{"out.txt.pdf:1", "out.txt.pdf:2"}));
    EXPECT_FALSE(model.feedbackIsError());
    EXPECT_TRUE(prompts.replaceQuestions.isEmpty());

    // The same name again: the completed one is there now.
    model.togglePageIncluded(model.pages()[0].id);
    prompts.replace = false;
    model.saveAs();
    EXPECT_EQ(prompts.replaceQuestions, QStringList{written});
    EXPECT_FALSE(model.isSaving());
    prompts.replace = true;
    model.saveAs();
    finish();
    EXPECT_EQ(pageTexts(written), QStringList{"B"});

    // An extension of any case is the PDF's own.
    prompts.saveTo = folder + QStringLiteral("/Copy.PDF");
    model.saveAs();
    finish();
    EXPECT_EQ(model.currentFileURL(), prompts.saveTo);
    EXPECT_EQ(entries(), (QStringList{"Copy.PDF", "one.pdf", "out.txt.pdf"}));
}

TEST_F(PDFEditorSaveTest, NothingIncludedMeansNoPanelAndNoFile) {
    load({textPdf(QStringLiteral("one.pdf"), {"A"})});
    const QByteArray before = readFile(folder + QStringLiteral("/one.pdf"));
    model.togglePageIncluded(model.pages()[0].id);
    model.saveAs();
    EXPECT_TRUE(prompts.titles.isEmpty());
    EXPECT_EQ(model.feedbackMessageText(), QStringLiteral("Include at least one page before saving"));
    model.save();
    EXPECT_EQ(readFile(folder + QStringLiteral("/one.pdf")), before);
    // A cancelled panel does nothing.
    model.togglePageIncluded(model.pages()[0].id);
    model.saveAs();
    EXPECT_EQ(prompts.proposals, QStringList{folder + QStringLiteral("/one_edited.pdf")});
    EXPECT_EQ(entries(), QStringList{"one.pdf"});
}

} // namespace
} // namespace kelvane
