// The menu commands: folder naming, the compress archive name, and the order the user sees.
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/commands/ItemCompressor.h"
#include "core/explorer/commands/MainMenuActionHandler.h"
#include "core/explorer/images/ImageResizer.h"
#include "support/Jobs.h"
#include "support/MediaFixtures.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/PdfFixtures.h"

#include <QImageReader>
#include <QProcess>

#include <archive.h>
#include <archive_entry.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {
// The entry names of a zip archive.
QStringList zipEntries(const QString& path) {
    // Stays empty when the archive cannot be opened, so a caller's comparison fails instead of the
    // helper.
    QStringList names;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 10240) == ARCHIVE_OK) {
        archive_entry* entry = nullptr;
        // Only headers are read, in the order they are stored. The end of the archive and a read
        // error both stop the loop, so a damaged archive gives a shorter list.
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK)
            names << QString::fromUtf8(archive_entry_pathname(entry));
    }
    archive_read_free(a);
    return names;
}
} // namespace

// The handler is built on a reference to the model and on the fake pasteboard and workspace, so it
// is declared after them: members are constructed in order and destroyed in reverse.
class MenuCommands : public ExplorerFixture {
protected:
    std::unique_ptr<FinderExplorerViewModel> model = modelAt(root);
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    MainMenuActionHandler handler{*model, {FileOps::system(), pasteboard, workspace, folders}};
};

// The first folder has no number and the next one is 2, so with both taken the answer is 3. The
// handler creates the folder where the model currently is, which is why moving to an empty folder
// starts again at the plain name.
TEST_F(MenuCommands, NewFolderTakesTheNextFreeNumber) {
    dir("Untitled Folder");
    dir("Untitled Folder 2");
    EXPECT_EQ(handler.newFolder(), root + "/Untitled Folder 3");
    EXPECT_TRUE(QFileInfo(root + "/Untitled Folder 3").isDir());

    const QString fresh = dir("fresh");
    model->navigateTo(fresh, true);
    EXPECT_EQ(handler.newFolder(), fresh + "/Untitled Folder");
    EXPECT_EQ(handler.newFolder(), fresh + "/Untitled Folder 2");
}

TEST_F(MenuCommands, CompressWritesAFreeNamedArchiveThatIsNeverTheSource) {
    struct Case {
        const char* what;
        QString item;
        QString archive;
        QStringList entries;
    };
    const QString folder = dir("zips");
    writeFile(folder + "/Report.final.pdf", "pdf");
    // This file and Photos.zip hold plain text, not archives. They occupy the names that
    // compressing would choose first, and their content shows later whether they were overwritten.
    writeFile(folder + "/Report.zip", "an older archive");
    writeFile(folder + "/-rf", "dash");
    writeFile(folder + "/Photos/a.jpg", "a");
    writeFile(folder + "/Photos/sub/b.jpg", "b");
    writeFile(folder + "/Photos.zip", "taken");
    writeFile(folder + "/dated/Photos.2024/a.jpg", "a");
    // The archive's name is the item's name without its last extension, then _1 if that is taken.
    // Report.final.pdf gives Report.final.zip, and Report.zip gives Report_1.zip because the
    // source itself holds the name. Folders lose an ending too: Photos.2024 gives Photos.zip,
    // which is free because it lies in its own subfolder.
    const QList<Case> cases{
        {"last extension only", folder + "/Report.final.pdf", folder + "/Report.final.zip", {"Report.final.pdf"}},
        {"an archive as source", folder + "/Report.zip", folder + "/Report_1.zip", {"Report.zip"}},
        {"a name like an option", folder + "/-rf", folder + "/-rf.zip", {"-rf"}},
        {"a folder beside a taken name", folder + "/Photos", folder + "/Photos_1.zip",
         {"Photos/", "Photos/a.jpg", "Photos/sub/", "Photos/sub/b.jpg"}},
        {"a folder named with a dot", folder + "/dated/Photos.2024", folder + "/dated/Photos.zip",
         {"Photos.2024/", "Photos.2024/a.jpg"}},
    };
    ItemCompressor compressor(FileOps::system());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileResult result = compressor.compress(c.item);
        // The message is evaluated only when the check fails, so error is read only where there
        // should be one.
        ASSERT_TRUE(result.ok()) << result.error->localizedDescription.toStdString();
        EXPECT_EQ(result.path, c.archive);
        QStringList entries = zipEntries(result.path);
        // The order in which a folder's entries are stored is not part of the test, so they are
        // sorted; the expected lists are written in sorted order.
        entries.sort();
        EXPECT_EQ(entries, c.entries);
    }
    EXPECT_EQ(readFile(folder + "/Report.zip"), "an older archive");
    EXPECT_EQ(readFile(folder + "/Photos.zip"), "taken");

    // Two items with one stem give two archives.
    writeFile(folder + "/notes.txt", "t");
    writeFile(folder + "/notes.md", "m");
    EXPECT_EQ(compressor.compress(folder + "/notes.txt").path, folder + "/notes.zip");
    // Depends on the line before, whose archive has taken notes.zip.
    EXPECT_EQ(compressor.compress(folder + "/notes.md").path, folder + "/notes_1.zip");

    // A failure is reported in the status line.
    model->navigateTo(folder, true);
    // The file does not exist. The handler compresses in a background job, so the message can be
    // checked only after the wait.
    handler.compressItem(folder + "/gone.txt");
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(model->statusMessage().startsWith("Could not compress")) << model->statusMessage().toStdString();
}

TEST_F(MenuCommands, CompressShowsItsPercentAndACancelledOneLeavesNothingBehind) {
    const QString folder = dir("big");
    const QString bulk = folder + "/bulk";
    // Left uninitialized because the loop below writes every byte. Six files of 4 MiB make 24 MiB,
    // enough work for progress to show and for a cancel to land in the middle.
    QByteArray noise(4 * 1024 * 1024, Qt::Uninitialized);
    quint32 x = 1;
    for (char& byte : noise) {
        // The product wraps at 32 bits, as unsigned arithmetic does. The top byte is taken because
        // the low bits of such a generator repeat after short periods. The first step gives
        // 1015568748, whose top byte is 60.
        x = x * 1664525u + 1013904223u; // bytes that do not compress
        byte = char(x >> 24);
    }
    for (int i = 0; i < 6; ++i)
        writeFile(bulk + QStringLiteral("/part-%1.bin").arg(i), noise);
    model->navigateTo(folder, true);
    QStringList statuses;
    QObject::connect(model.get(), &FinderExplorerViewModel::statusMessageChanged,
                     [&](const QString& text) { statuses << text; });

    handler.compressItem(bulk);
    ASSERT_TRUE(waitForJobs());
    // The check further down takes the last two entries, so there must be at least two.
    ASSERT_GE(statuses.size(), 2);
    EXPECT_TRUE(statuses.first().startsWith(QStringLiteral("Compressing \u201Cbulk\u201D \u2014 ")));
    // How many percent lines come before depends on timing, so only the end is fixed: 100 % is
    // shown before the report replaces it.
    EXPECT_EQ(statuses.mid(statuses.size() - 2),
              (QStringList{QStringLiteral("Compressing \u201Cbulk\u201D \u2014 100 %"), "Compressed to bulk.zip"}));
    EXPECT_TRUE(find(model->rootNodes(), "bulk.zip"));

    // Cancelled mid-archive, as quitting does: no archive and no temporary file are left.
    JobRunner runner;
    QObject receiver;
    qint64 read = 0;
    runner.start(
        QStringLiteral("compress"), &receiver,
        [&bulk](JobControl& control) { return ItemCompressor(FileOps::system()).compress(bulk, &control); },
        [](const FileResult&) {}, [&read](qint64 done, qint64) { read = done; });
    // Waits for the first progress report, so the cancel meets an archive that has been started.
    // Waiting this way keeps the event loop running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read > 0; }, 20000));
    runner.shutdown();
    // Hidden files are listed so that a temporary file with a leading dot would show. The bulk.zip
    // here is from the first run; a finished second one would be bulk_1.zip.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"bulk", "bulk.zip"}));
}

TEST_F(MenuCommands, SelectionIsTakenInVisibleOrderSoMergeFollowsTheList) {
    const QString folder = dir("merge");
    QStringList pdfs;
    // Written as c, a, b, with each file's name as its text, so the order of pages can be read
    // back from the merged document.
    for (const QString& name : {QStringLiteral("c.pdf"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf")})
        pdfs << writeTextPdf(folder + "/" + name, {name});
    model->navigateTo(folder, true);
    model->toggleSort(FileListSortColumn::name); // a, b, c
    // Selected in yet another order than the list shows; orderedSelection has to sort it by the
    // visible rows.
    model->setSelectedNodeURLs({folder + "/c.pdf", folder + "/a.pdf", folder + "/b.pdf"});
    EXPECT_EQ(handler.orderedSelection(),
              (QStringList{folder + "/a.pdf", folder + "/b.pdf", folder + "/c.pdf"}));
    handler.mergePDFs();
    ASSERT_TRUE(waitForJobs());
    // Part of the merged file's name varies, so it is found by pattern.
    const QStringList merged = QDir(folder).entryList({"Merged_Document_*.pdf"});
    ASSERT_EQ(merged.size(), 1);
    QProcess text;
    // The dash sends the text to standard output. Without pdftotext installed the wait below
    // returns false and the test fails.
    text.start("pdftotext", {folder + "/" + merged.first(), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_LT(out.indexOf("a.pdf"), out.indexOf("b.pdf"));
    EXPECT_LT(out.indexOf("b.pdf"), out.indexOf("c.pdf"));
}

// A file opens the terminal in its parent folder, a folder in itself. Sharing is refused for an
// empty selection and as soon as one item is a folder.
TEST_F(MenuCommands, TerminalOpensInTheFolderAndShareNeedsRegularFiles) {
    const QString f = file("t/run.sh", "echo hi");
    handler.openTerminalAt(f);
    handler.openTerminalAt(root + "/t");
    EXPECT_EQ(workspace.terminals, (QStringList{root + "/t", root + "/t"}));
    EXPECT_TRUE(MainMenuActionHandler::canShare({f}));
    EXPECT_FALSE(MainMenuActionHandler::canShare({f, root + "/t"}));
    EXPECT_FALSE(MainMenuActionHandler::canShare({}));
}

TEST_F(MenuCommands, ResizeAndConvertWriteNewFilesBesideTheSource) {
    struct Case {
        const char* what;
        QString source;
        QSize size;
        std::optional<double> scale;
        std::optional<double> maxDimension;
        QString format;
        QString output;
        QSize outputSize;
    };
    const QString folder = dir("resize");
    ASSERT_TRUE(writeHeic(folder + "/photo.heic", {64, 48}));
    ASSERT_TRUE(writeImage(folder + "/photo.jpg", {10, 10}));
    const QByteArray kept = readFile(folder + "/photo.jpg");
    // The order matters: photo_1.jpg from the HEIC case makes the next conversion take
    // photo_2.jpg, and the last case reuses the tiny.png of the third. Fitting 4000 x 3000 to 1920
    // scales by 0.48, which gives 1920 x 1440. Half of 3 x 1 is 1.5 x 0.5, which rounds to 2 x 1.
    // A conversion without a resize adds no "_resized".
    const QList<Case> cases{
        {"fit 1080p shrinks the longer side to 1920", "big.png", {4000, 3000}, {}, 1920, {}, "big_resized.png", {1920, 1440}},
        {"fit never enlarges", "mid.jpg", {1600, 1200}, {}, 1920, {}, "mid_resized.jpg", {1600, 1200}},
        {"halves round away from zero", "tiny.png", {3, 1}, 0.5, {}, {}, "tiny_resized.png", {2, 1}},
        {"scale wins over fit", "both.png", {100, 80}, 0.5, 10, {}, "both_resized.png", {50, 40}},
        {"heic converted to jpg beside an existing photo.jpg", "photo.heic", {}, {}, {}, "jpg", "photo_1.jpg", {64, 48}},
        {"a jpg converted to jpg is a new file", "photo.jpg", {}, {}, {}, "jpg", "photo_2.jpg", {10, 10}},
        {"a second scale takes the next free name", "tiny.png", {}, 0.5, {}, {}, "tiny_resized_1.png", {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = folder + "/" + c.source;
        // An empty size means the source is already there, written before the loop or by an
        // earlier case.
        if (!c.size.isEmpty()) {
            ASSERT_TRUE(writeImage(source, c.size));
        }
        const QStringList written =
            ImageResizer::batchResizeImages(FileOps::system(), {source}, c.scale, c.maxDimension, c.format);
        ASSERT_EQ(written, QStringList{folder + "/" + c.output});
        EXPECT_EQ(QImageReader(written.first()).size(), c.outputSize);
        // Read from the file's content, so a HEIC that was merely renamed to .jpg would fail.
        EXPECT_EQ(QImageReader(written.first()).format(), c.output.endsWith(".png") ? "png" : "jpeg");
    }
    EXPECT_EQ(readFile(folder + "/photo.jpg"), kept);
    // What is no picture is skipped.
    EXPECT_TRUE(ImageResizer::batchResizeImages(FileOps::system(), {file("resize/notes.txt")}, 0.5, {}).isEmpty());
}

TEST_F(MenuCommands, ResizeGivesTheStatusLineBackOnlyWhileItIsStillItsOwn) {
    ASSERT_TRUE(writeImage(root + "/photo.png", {20, 10}));
    // Another job's progress shows; that job ends with its report while the resize runs.
    model->setStatusMessage("Converting to WebP \u2014 5 of 200");
    // The resize starts while the other job's progress is showing. Putting that line back at the
    // end would hide the report set next.
    handler.resizeImages({root + "/photo.png"}, 0.5, {});
    model->setStatusMessage("Converted 200 files to WebP");
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(model->statusMessage(), "Converted 200 files to WebP");
    EXPECT_TRUE(find(model->rootNodes(), "photo_resized.png"));

    // Lines of jobs without a report of their own: each gives back what it covered, and a line
    // written over a job's own stays.
    model->setStatusMessage("Ready");
    const quint64 first = model->claimStatusLine();
    const quint64 second = model->claimStatusLine();
    model->showClaimedStatus(first, "Resizing \u2014 1 of 4");
    model->showClaimedStatus(second, "Pasting \u2014 1 of 2");
    // The first claim updates its text after the second has written. Releasing the first must
    // leave the second's line, and releasing the second must bring back "Ready", not the first's
    // old progress.
    model->showClaimedStatus(first, "Resizing \u2014 2 of 4");
    model->releaseStatusLine(first);
    EXPECT_EQ(model->statusMessage(), "Pasting \u2014 1 of 2");
    model->releaseStatusLine(second);
    EXPECT_EQ(model->statusMessage(), "Ready");
    const quint64 third = model->claimStatusLine();
    model->showClaimedStatus(third, "Resizing \u2014 1 of 4");
    // Set without a claim, so it replaces the third claim's line for good, and releasing that
    // claim must not bring "Ready" back.
    model->setStatusMessage("Stripped GPS & privacy metadata from 3 file(s)");
    model->releaseStatusLine(third);
    EXPECT_EQ(model->statusMessage(), "Stripped GPS & privacy metadata from 3 file(s)");
}
