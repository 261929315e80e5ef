/*
 * Drives the view model's PDF merge, PDF split and image conversion down to files on disk, then
 * checks the status line, the shown tree and, for conversions, the undo stack. The work runs in
 * jobs, so a test starts a command, waits for the jobs and only then looks at the results. Sources
 * are made under the fixture's root folder. One test also joins file actions and conversions on
 * the same undo stack to check that steps queued quickly keep their order.
 */
#include "ExplorerFixture.h"

#include "core/explorer/commands/SelectionFileActions.h"
#include "core/explorer/images/TargetImageFormat.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "support/PdfFixtures.h"

#include <QImage>
#include <QImageReader>

#include <poppler/qt6/poppler-qt6.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

class ExplorerFileToolsTest : public ExplorerFixture {
protected:
    // -1 marks a file that does not load, which no real page count can equal.
    int pages(const QString& path) {
        const auto doc = Poppler::Document::load(path);
        return doc ? doc->numPages() : -1;
    }
    // Makes a PDF of count pages below the root, with the page's number as its text.
    QString pdf(const QString& relative, int count) {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts << QString::number(i);
        return writeTextPdf(root + QLatin1Char('/') + relative, texts);
    }
    // A merge is named after the clock's time in whole seconds. Reading the fixture's clock here
    // gives the same name the model will use.
    QString mergedName() const {
        return QStringLiteral("Merged_Document_%1.pdf").arg(clock.now().toSecsSinceEpoch());
    }
};

TEST_F(ExplorerFileToolsTest, MergeWritesIntoTheShownFolderUnderAFreeName) {
    const QString shown = dir("Shown");
    const QString a = pdf("In/a.pdf", 3);
    const QString junk = file("In/junk.PDF", "junk");
    const QString picture = file("In/photo.png");
    const QString b = pdf("In/b.pdf", 2);
    // Takes the name the merge would choose first, which forces the _1 form and shows that the
    // older file is kept.
    file("Shown/" + mergedName(), "an older merge");
    auto model = modelAt(shown);

    model->mergeSelectedPDFs({a, picture, junk, b});
    ASSERT_TRUE(waitForJobs());
    const QString expected = QStringLiteral("Merged_Document_%1_1.pdf").arg(clock.now().toSecsSinceEpoch());
    // The picture is not counted, but junk.PDF is: its suffix makes it a PDF whatever its case or
    // content. It adds no pages, so the result has 3 + 2 = 5.
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Merged 3 PDFs into '%1'").arg(expected));
    EXPECT_EQ(pages(shown + "/" + expected), 5);
    EXPECT_EQ(readFile(shown + "/" + mergedName()), QByteArray("an older merge"));
    EXPECT_TRUE(find(model->rootNodes(), expected));
}

TEST_F(ExplorerFileToolsTest, MergeNeedsTwoPdfsAndReportsFailure) {
    const QString shown = dir("Shown");
    auto model = modelAt(shown);
    model->setStatusMessage(QStringLiteral("Before"));

    // Only one PDF is left once the picture is set aside, so nothing starts and the earlier status
    // stays.
    model->mergeSelectedPDFs({pdf("one.pdf", 1), file("photo.png")});
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Before"));

    // Two files pass as PDFs by suffix, so the merge does start; it fails for lack of pages and
    // leaves no output behind.
    model->mergeSelectedPDFs({file("x.pdf", "junk"), file("y.pdf", "junk")});
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(),
              QStringLiteral("Could not merge 2 PDFs: No valid PDF pages found to merge"));
    EXPECT_TRUE(QDir(shown).isEmpty());
}

TEST_F(ExplorerFileToolsTest, SplitWritesPagesBesideThePdf) {
    const QString folder = dir("Docs");
    const QString report = pdf("Docs/Report.pdf", 3);
    auto model = modelAt(folder);

    model->splitPDF(report);
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Split Report.pdf into individual pages"));
    // Page numbers start at 1 and are padded to three digits. Each file holds a single page and is
    // already in the shown tree without a reload by the test.
    for (const char* name : {"Report_Page_001.pdf", "Report_Page_002.pdf", "Report_Page_003.pdf"}) {
        EXPECT_EQ(pages(folder + "/" + name), 1) << name;
        EXPECT_TRUE(find(model->rootNodes(), name)) << name;
    }

    model->splitPDF(file("Docs/Notes.pdf", "plain text"));
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(),
              QStringLiteral("Could not split Notes.pdf: Source PDF is empty or invalid"));
}

// Without a format the suffix decides the encoding; a suffix in capitals is given its format
// explicitly.
QString picture(const QString& path, const char* format = nullptr) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// What the bytes are, whatever the name says.
QByteArray contentFormat(const QString& path) {
    QImageReader reader(path);
    // Keeps the reader from trusting the suffix, so a file that was merely renamed would be found
    // out.
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

bool inTrash(const QString& name) {
    return QFileInfo::exists(TempHome::path(".local/share/Trash/files/" + name));
}

TEST_F(ExplorerFileToolsTest, ConversionIsOneUndoStepOverTheFilesItWrote) {
    const QString folder = dir("Photos");
    const QString png = picture(folder + "/photo.png");
    const QString broken = file("Photos/broken.png", "no image");
    const QString tiff = picture(folder + "/scan.tiff", "tiff");
    const QString users = file("Photos/photo.jpg", "the user's photo");
    auto model = modelAt(folder);

    // photo.jpg belongs to the user, so photo.png becomes photo_1.jpg; scan.tiff finds its name
    // free and becomes scan.jpg. broken.png fails without stopping the rest, which gives 2 of 3.
    model->convertSelectedImages({png, broken, tiff}, TargetImageFormat::jpeg);
    ASSERT_TRUE(waitForJobs());
    const QString photo = folder + "/photo_1.jpg";
    const QString scan = folder + "/scan.jpg";
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Converted 2 of 3 files to JPEG; 1 failed"));
    EXPECT_EQ(contentFormat(photo), QByteArray("jpeg"));
    EXPECT_EQ(contentFormat(scan), QByteArray("jpeg"));
    EXPECT_TRUE(find(model->rootNodes(), "photo_1.jpg"));
    EXPECT_EQ(readFile(users), QByteArray("the user's photo"));
    // Both written files share one step; the failed one adds none.
    ASSERT_EQ(undoManager.undoStack().size(), 1);
    EXPECT_EQ(undoManager.undoStack().last().title, QStringLiteral("Convert to JPEG"));

    // Takes back only what the conversion wrote. The sources and the user's photo.jpg, whose name
    // differs from the result's by just _1, stay.
    undoManager.performUndo();
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Undid conversion"));
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_FALSE(QFileInfo::exists(scan));
    EXPECT_TRUE(inTrash("scan.jpg"));
    EXPECT_FALSE(find(model->rootNodes(), "photo_1.jpg"));
    EXPECT_EQ(readFile(users), QByteArray("the user's photo"));
    EXPECT_TRUE(QFileInfo::exists(png) && QFileInfo::exists(tiff));

    undoManager.performRedo();
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Redid conversion"));
    // The redo has to write to the same paths as the first run, since later undos rely on them.
    ASSERT_TRUE(QFileInfo::exists(photo) && QFileInfo::exists(scan));

    // One redone file is moved away and the user puts another at its name: the next undo removes
    // only the other, which is still the conversion's.
    ASSERT_EQ(FileOps::system().moveNoReplace(photo, folder + "/kept.jpg"), MoveResult::Moved);
    file("Photos/photo_1.jpg", "another photo");
    // A path alone does not tell whose file it is: photo_1.jpg is now the user's, so only scan.jpg
    // may go. The moved file is not followed to its new name either.
    undoManager.performUndo();
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(readFile(photo), QByteArray("another photo"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/kept.jpg"));
    EXPECT_FALSE(QFileInfo::exists(scan));
    EXPECT_EQ(readFile(users), QByteArray("the user's photo"));
}

// Undone and redone in a row without waiting, the steps run in stack order: the conversion is
// redone only once the copy it converted is there again.
TEST_F(ExplorerFileToolsTest, QuickUndoAndRedoAcrossADuplicateAndAConversionRestoreTheFiles) {
    const QString folder = dir("Photos");
    QImage noise(1200, 900, QImage::Format_RGB32);
    // A fixed seed gives the same pixels on each run; the product wraps at 32 bits. Noise hardly
    // compresses, so 1200 by 900 pixels stay a file of some megabytes and keep the jobs busy for a
    // while.
    quint32 x = 11;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int i = 0; i < noise.width(); ++i)
            line[i] = x = x * 1664525u + 1013904223u;
    }
    const QString photo = folder + "/photo.png";
    ASSERT_TRUE(noise.save(photo));
    auto model = modelAt(folder);
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    // Given the same undo manager as the fixture, so the duplicate and the conversion lie on one
    // stack, in the order they were made.
    SelectionFileActions actions(*model, FileOps::system(), pasteboard, workspace, undoManager);
    model->setFileActions(&actions);
    // Duplicating works on the selection, while the conversion below is handed its paths directly.
    model->setSelectedNodeURLs({photo});
    model->duplicateSelectedItems();
    ASSERT_TRUE(waitForJobs());
    const QString copy = folder + "/photo copy.png";
    ASSERT_TRUE(QFileInfo::exists(copy));
    model->convertSelectedImages({copy}, TargetImageFormat::jpeg);
    ASSERT_TRUE(waitForJobs());
    const QString converted = folder + "/photo copy.jpg";
    ASSERT_EQ(contentFormat(converted), QByteArray("jpeg"));

    // The first undo takes back the conversion, the second the duplicate; the redos run the other
    // way round. The stacks change at once, as the size check shows, while the files follow in the
    // jobs. A conversion redone too early would find no "photo copy.png" to read.
    model->undo();
    model->undo();
    ASSERT_EQ(undoManager.redoStack().size(), 2);
    model->redo();
    model->redo();
    ASSERT_TRUE(waitForJobs());
    ASSERT_EQ(undoManager.undoStack().size(), 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"photo copy.jpg", "photo copy.png", "photo.png"}));
    // Byte for byte the same as the original, so the redone copy is complete.
    EXPECT_EQ(readFile(copy), readFile(photo));
    EXPECT_EQ(QImageReader(converted).size(), noise.size());
}

TEST_F(ExplorerFileToolsTest, SourcesAlreadyInTheFormatRecordNoStep) {
    const QString folder = dir("Photos");
    const QString a = picture(folder + "/a.jpg", "jpeg");
    const QString b = picture(folder + "/b.JPG", "jpeg");
    auto model = modelAt(folder);

    model->convertSelectedImages({a, b}, TargetImageFormat::jpeg);
    ASSERT_TRUE(waitForJobs());
    // Files already in the format count as converted, but nothing was written, so there is nothing
    // to undo.
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Converted 2 files to JPEG"));
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"a.jpg", "b.JPG"}));

    model->convertSelectedImages({a, b}, TargetImageFormat::webp);
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Converted 2 files to WebP"));
    EXPECT_EQ(contentFormat(folder + "/a.webp"), QByteArray("webp"));
    // The two WebP files make the first and only step, which confirms that the earlier run left
    // none.
    EXPECT_EQ(undoManager.undoStack().size(), 1);
}

} // namespace
