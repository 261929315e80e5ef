/*
 * Covers which triage steps run for which settings and manual modes, and the rules that hold
 * across steps: what is left alone, how custom rules are chosen and how taken names are numbered.
 * Files are written to temporary folders and passed to processFile; the returned action, the disk
 * and the history are then compared. The history lives as long as the rig, so a path that was
 * handled or ignored earlier in a test affects later calls with that path.
 */
#include "support/PdfFixtures.h"
#include "support/TriageRig.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Keeps "no action" apart from the categories, so a table entry can expect either.
std::optional<FileCategory> categoryOf(const std::optional<TriageAction>& action) {
    return action ? std::optional(action->category) : std::nullopt;
}

// Turns the category into text, so a failed comparison prints a readable name.
QString describe(const std::optional<FileCategory>& category) {
    return category ? rawValue(*category) : QStringLiteral("nothing");
}

class TriageEngineTest : public ::testing::Test {
protected:
    QString downloads() const { return rig.folders.downloads(); }

    TriageRig rig;
};

// Runs the same seven files through ten combinations. Rows with a manual mode have all settings
// off, which shows that the mode alone enables its step.
TEST_F(TriageEngineTest, SettingsAndManualModesEnableTheSteps) {
    using M = ManualTriageMode;
    // One bit for each setting; all is their sum, 1 + 2 + 4 + 8 + 16 + 32 = 63.
    enum Setting { dup = 1, dmg = 2, unmount = 4, media = 8, inv = 16, gen = 32, all = 63 };
    constexpr auto D = FileCategory::duplicate;
    constexpr auto C = FileCategory::document;
    constexpr auto I = FileCategory::installer;
    constexpr auto P = FileCategory::image;
    constexpr auto V = FileCategory::video;
    constexpr auto R = FileCategory::invoice;
    constexpr std::nullopt_t _ = std::nullopt;
    struct Row {
        const char* name;
        std::optional<M> mode;
        int settings;
        // Photo (1).jpg, data.csv, Zoom.dmg, pic.png, clip.mp4, invoice.pdf, notes.pdf
        std::optional<FileCategory> expected[7];
    };
    // The csv column is a document in all rows, because the custom rule applies whatever the mode
    // or settings. Photo (1).jpg shows the order of steps: with everything on it is a duplicate,
    // and with media alone it is filed as an image.
    const Row rows[] = {
        {"automatic, all off", {}, 0, {_, C, _, _, _, _, _}},
        {"automatic, all on", {}, all, {D, C, I, P, V, R, C}},
        {"automatic, invoices only", {}, inv, {_, C, _, _, _, R, _}},
        {"automatic, general PDFs only", {}, gen, {_, C, _, _, _, _, C}},
        {"automatic, media only", {}, media, {P, C, _, P, V, _, _}},
        {"invoices", M::invoices, 0, {_, C, _, _, _, R, _}},
        {"generalPDFs", M::generalPDFs, 0, {_, C, _, _, _, _, C}},
        {"dmgs", M::dmgs, 0, {_, C, I, _, _, _, _}},
        {"duplicates", M::duplicates, 0, {D, C, _, _, _, _, _}},
        {"media", M::media, 0, {P, C, _, P, V, _, _}},
    };
    rig.addRule("Spreadsheets", "csv", rig.root + "/Data");
    // With Zoom installed, Zoom.dmg can be trashed rather than just announced.
    rig.applications.names = {"zoom"};
    const QString invoice = writeTextPdf(makeTempFolder() + "/invoice.pdf", {"Invoice from Stripe"});
    const QString notes = writeTextPdf(makeTempFolder() + "/notes.pdf", {"Meeting notes"});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A masked bit converts to true when it is not zero, so 8 & media turns media sorting on.
        rig.settings.setAutoCleanDuplicates(row.settings & dup);
        rig.settings.setAutoTrashDMGs(row.settings & dmg);
        rig.settings.setAutoUnmountDMGs(row.settings & unmount);
        rig.settings.setAutoSortMedia(row.settings & media);
        rig.settings.setAutoSortInvoices(row.settings & inv);
        rig.settings.setAutoSortGeneralPDFs(row.settings & gen);
        // The rows share one rig and so one burst window. Without the step, images from earlier
        // rows would still count: one from "all on" and two from "media only" would make the first
        // image of the last row the fourth, and it would be queued.
        rig.clock.advance(60); // out of the burst window

        // A new folder gives the files new paths in each row; reused paths would already be in the
        // history and be skipped.
        const QString folder = makeTempFolder("in");
        writeFile(folder + "/Photo.jpg", "photo");
        const QStringList items = {
            writeFile(folder + "/Photo (1).jpg", "photo"),
            writeFile(folder + "/data.csv", "a,b"),
            writeFile(folder + "/Zoom.dmg", "dmg"),
            writeFile(folder + "/pic.png", "png"),
            writeFile(folder + "/clip.mp4", "mp4"),
            folder + "/invoice.pdf",
            folder + "/notes.pdf",
        };
        // The PDFs are built once and copied, because filing moves the item away and later rows
        // need it again.
        QFile::copy(invoice, items[5]);
        QFile::copy(notes, items[6]);
        for (int i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i].toStdString());
            const auto action = rig.engine.processFile(items[i], row.mode);
            EXPECT_EQ(describe(categoryOf(action)), describe(row.expected[i]));
            // An item leaves its place only if the action has a destination; an announcement
            // without one keeps the file.
            EXPECT_EQ(QFileInfo::exists(items[i]), !action || !action->destinationURL);
        }
    }
}

TEST_F(TriageEngineTest, NamesOfUnfinishedItemsAreLeftAlone) {
    // Gives the unfinished extensions working rules too, so a file that stays was stopped by the
    // check for unfinished items and not by the lack of a rule.
    for (const char* ext : {"crdownload", "download", "part", "ds_store", "pdf"})
        rig.addRule(ext, ext, rig.root + "/Filed");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool filed;
    };
    // The check on unfinished extensions is case-sensitive while rule matching is not, so
    // setup.DMG.DOWNLOAD is filed by the "download" rule. The two PDFs differ in size: the empty
    // one waits, the one with a byte is filed.
    const Case cases[] = {
        {".DS_Store", "x", false},          {"report.pdf.crdownload", "x", false},
        {"setup.dmg.download", "x", false}, {"movie.mp4.part", "x", false},
        {"invoice.pdf", "", false}, // a browser's empty placeholder
        {"setup.DMG.DOWNLOAD", "x", true},  {"other.pdf", "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(downloads() + "/" + c.name, c.bytes);
        EXPECT_EQ(rig.engine.processFile(path).has_value(), c.filed);
        EXPECT_EQ(QFileInfo::exists(path), !c.filed);
    }
    // A folder with a matching extension must not be moved, even though the pdf rule would accept
    // its name.
    QDir().mkpath(downloads() + "/Project.pdf");
    EXPECT_FALSE(rig.engine.processFile(downloads() + "/Project.pdf").has_value());
    EXPECT_TRUE(QFileInfo(downloads() + "/Project.pdf").isDir());
}

TEST_F(TriageEngineTest, HandledAndIgnoredItemsAreLeftAloneInEveryMode) {
    rig.addRule("Data", "csv", rig.root + "/Data");
    const QString ignored = writeFile(downloads() + "/ignored.csv");
    rig.history.ignore(ignored);
    EXPECT_FALSE(rig.engine.processFile(ignored).has_value());
    // Custom rules also run in this mode, so without the ignore entry the csv rule would file the
    // item here.
    EXPECT_FALSE(rig.engine.processFile(ignored, ManualTriageMode::duplicates).has_value());
    EXPECT_TRUE(QFileInfo::exists(ignored));

    const QString path = writeFile(downloads() + "/data.csv");
    ASSERT_TRUE(rig.engine.processFile(path).has_value());
    // The history goes by path and not by content, so new bytes under a handled name are still
    // skipped.
    writeFile(path, "again"); // a new file under the handled name
    EXPECT_FALSE(rig.engine.processFile(path, ManualTriageMode::duplicates).has_value());
}

TEST_F(TriageEngineTest, FreeNamesKeepTheFirstSpellingAndNumberTheRest) {
    rig.addRule("PDFs", "pdf", rig.root + "/Filed");
    QStringList filed;
    for (int i = 0; i < 3; ++i) {
        // Separate folders give three different source paths with one file name, so the clash
        // arises in the destination and not in the history. The contents 0, 1 and 2 tell the files
        // apart.
        const QString path = writeFile(makeTempFolder() + "/Report.PDF", QByteArray::number(i));
        const auto action = rig.engine.processFile(path, ManualTriageMode::invoices);
        ASSERT_TRUE(action.has_value());
        filed << QFileInfo(action->destinationPath()).fileName();
    }
    // A free name keeps its spelling, upper-case extension included; a numbered name gets the
    // extension in lower case.
    EXPECT_EQ(filed, (QStringList{"Report.PDF", "Report_1.pdf", "Report_2.pdf"}));
    // The first file still holds its own byte, so the later ones did not overwrite it.
    EXPECT_EQ(readFile(rig.root + "/Filed/Report.PDF"), "0");
}

// Rules are tried in the order they were added, and the first one that can file the item wins.
// Disabled rules, empty destinations and failed moves are passed over without ending the search.
TEST_F(TriageEngineTest, CustomRules) {
    // A regular file cannot contain a folder, so creating "Sub" below it fails and the "Broken"
    // rule cannot deliver.
    const QString blocker = writeFile(rig.root + "/blocker", "a file where a folder should be");
    rig.addRule("Disabled", "csv", rig.root + "/Off", false);
    rig.addRule("No destination", "csv", "");
    rig.addRule("Broken", "CSV", blocker + "/Sub");
    rig.addRule("Sheets", "CSV", rig.root + "/Sheets");
    rig.addRule("Late", "csv", rig.root + "/Late");

    // The winning rule is spelled "CSV", so the first name shows that matching ignores case in the
    // rule and the second that the file keeps its own spelling.
    for (const char* name : {"data.csv", "DATA.CSV"}) {
        SCOPED_TRACE(name);
        const QString path = writeFile(downloads() + "/" + name, "1,2");
        const auto action = rig.engine.processFile(path);
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->category, FileCategory::document);
        EXPECT_EQ(action->destinationPath(), rig.root + "/Sheets/" + name);
        EXPECT_EQ(action->summary, "Custom Rule [Sheets]: Filed to Sheets");
        EXPECT_EQ(action->fileName, name);
        EXPECT_EQ(action->originalPath(), path);
    }
    // The folders of rules that were not applied must not even be created.
    EXPECT_FALSE(QFileInfo::exists(rig.root + "/Off"));
    EXPECT_FALSE(QFileInfo::exists(rig.root + "/Late"));
    EXPECT_EQ(rig.history.getAllActions().size(), 2);

    ASSERT_TRUE(rig.waitForNotifications(2));
    EXPECT_EQ(rig.notifier.posted[0].first, "Custom Rule Applied 📁");
    EXPECT_EQ(rig.notifier.posted[0].second, "data.csv moved to Sheets");
}

TEST_F(TriageEngineTest, APdfRuleTakesPdfsBeforeClassification) {
    rig.addRule("PDF", "pdf", rig.root + "/AllPdfs");
    rig.settings.setAutoSortInvoices(true);
    // The text would make this an invoice, and that step is on. Ending up in AllPdfs under its old
    // name shows that the rule came first, since the invoice step would have renamed it.
    const QString path = writeTextPdf(downloads() + "/invoice.pdf", {"Invoice"});
    const auto action = rig.engine.processFile(path);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->destinationPath(), rig.root + "/AllPdfs/invoice.pdf");
}

TEST_F(TriageEngineTest, AnInvoiceWhoseNameIsTakenGetsTheNextNumber) {
    rig.settings.setAutoSortInvoices(true);
    const QString receipts = rig.folders.documents() + "/Receipts";
    // Takes the name the invoice would get, which forces the suffix: 2026-11-10_Apple_Receipt
    // becomes 2026-11-10_Apple_Receipt_1.
    writeFile(receipts + "/2026-11-10_Apple_Receipt.pdf", "earlier");
    const QString path = writeTextPdf(downloads() + "/invoice.pdf", {"Receipt\nApple Store"});

    const auto action = rig.engine.processFile(path);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->category, FileCategory::invoice);
    EXPECT_EQ(action->destinationPath(), receipts + "/2026-11-10_Apple_Receipt_1.pdf");
    EXPECT_EQ(action->summary, "Auto-filed to Documents/Receipts as 2026-11-10_Apple_Receipt_1.pdf");
    // The earlier receipt keeps its content; numbering must never replace a file.
    EXPECT_EQ(readFile(receipts + "/2026-11-10_Apple_Receipt.pdf"), "earlier");
    ASSERT_TRUE(rig.waitForNotifications(1));
    EXPECT_EQ(rig.notifier.posted[0],
              qMakePair(QString("Receipt / Invoice Filed 📄"), QString("Saved to Documents/Receipts")));

    // A certificate is analysed, then left alone while general PDFs are off.
    const QString diploma = writeTextPdf(downloads() + "/diploma.pdf", {"Diploma"});
    EXPECT_FALSE(rig.engine.processFile(diploma).has_value());
    EXPECT_TRUE(QFileInfo::exists(diploma));
}

// Filing into a watched folder makes the engine see its own result as a new item. Each part files
// something, passes the destination back in and expects nothing to happen, for a custom rule, an
// invoice and an image in turn.
TEST_F(TriageEngineTest, AnItemInItsDestinationFolderIsNotFiledAgain) {
    rig.addRule("Zips", "zip", rig.folders.desktop());
    rig.settings.setAutoSortInvoices(true);
    rig.settings.setAutoSortMedia(true);

    const auto zip = rig.engine.processFile(writeFile(downloads() + "/x.zip", "zip"));
    ASSERT_TRUE(zip.has_value());
    const QString onDesktop = rig.folders.desktop() + "/x.zip";
    EXPECT_EQ(zip->destinationPath(), onDesktop);
    // The watcher now reports the zip on the Desktop.
    EXPECT_FALSE(rig.engine.processFile(onDesktop).has_value());
    EXPECT_TRUE(QFileInfo::exists(onDesktop));
    // Filing the zip onto its own folder would find x.zip taken and rename it to x_1.zip, so that
    // name must not appear.
    EXPECT_FALSE(QFileInfo::exists(rig.folders.desktop() + "/x_1.zip"));

    const auto pdf = rig.engine.processFile(writeTextPdf(downloads() + "/bill.pdf", {"Invoice"}));
    ASSERT_TRUE(pdf.has_value());
    // The renamed PDF still reads as an invoice and the setting is still on, so its location has
    // to be what stops a second filing.
    EXPECT_FALSE(rig.engine.processFile(pdf->destinationPath()).has_value());
    EXPECT_TRUE(QFileInfo::exists(pdf->destinationPath()));

    const auto image = rig.engine.processFile(writeFile(downloads() + "/2024-05-01.png", "png"));
    ASSERT_TRUE(image.has_value());
    // The same holds for the image, which still has a media extension in its new folder.
    EXPECT_FALSE(rig.engine.processFile(image->destinationPath()).has_value());
    EXPECT_TRUE(QFileInfo::exists(image->destinationPath()));
}

} // namespace
