#include "ConversionFixture.h"
#include "core/conversion/FileConversion.h"
#include "support/PdfFixtures.h"

#include <QProcess>

#include <archive.h>
#include <archive_entry.h>
#include <poppler/qt6/poppler-qt6.h>

namespace kelvane {
namespace {

using test::readFile;
using test::writeFile;

const QByteArray kMarkdown = "# Title\n\nSome *emphasis* and **strength**.\n\n- one\n- two\n";

class DocumentConversionTest : public test::ConversionFixture {
protected:
    QString convertOne(const QString& file, const QString& target) const {
        const FileConversionResult result = FileConversion(tools()).run({file}, target);
        return result.outputs.isEmpty() ? QString() : result.outputs.first();
    }
    static QString pdfText(const QString& path) {
        const auto doc = Poppler::Document::load(path);
        QString text;
        for (int i = 0; doc && i < doc->numPages(); ++i)
            text += doc->page(i)->text(QRectF());
        return text;
    }
    // A zipped Pages document holding only its preview.
    bool writePagesZip(const QString& path, const QByteArray& preview) const {
        archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK)
            return false;
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, "QuickLook/Preview.pdf");
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, preview.size());
        archive_write_header(a, entry);
        archive_write_data(a, preview.constData(), static_cast<size_t>(preview.size()));
        archive_entry_free(entry);
        archive_write_close(a);
        archive_write_free(a);
        return true;
    }
};

TEST_F(DocumentConversionTest, MarkdownTargets) {
    const QString md = writeFile(at("notes.md"), kMarkdown);
    const QString html = QString::fromUtf8(readFile(convertOne(md, "html")));
    EXPECT_TRUE(html.contains(QLatin1String("Title")));
    EXPECT_TRUE(html.contains(QLatin1String("font-style:italic")));
    const QString txt = QString::fromUtf8(readFile(convertOne(md, "txt")));
    EXPECT_TRUE(txt.contains(QLatin1String("Some emphasis and strength.")));
    EXPECT_FALSE(txt.contains(QLatin1Char('*')));
    EXPECT_TRUE(readFile(convertOne(md, "rtf")).startsWith("{\\rtf1"));

    const QString pdf = convertOne(md, "pdf");
    const auto doc = Poppler::Document::load(pdf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->page(0)->pageSizeF(), QSizeF(612, 792));
    EXPECT_TRUE(pdfText(pdf).contains(QLatin1String("strength")));

    const QString docx = convertOne(md, "docx");
    ASSERT_EQ(docx, at("notes.docx"));
    EXPECT_TRUE(readFile(docx).startsWith("PK"));
    // What LibreOffice made reads back with the words.
    EXPECT_TRUE(pdfText(convertOne(docx, "pdf")).contains(QLatin1String("emphasis")));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(entries().filter(QStringLiteral(".kelvane")), QStringList());
}

TEST_F(DocumentConversionTest, TextToMarkdownIsByteExact) {
    const QByteArray text = "Line one\r\n  indented *not markdown*\n\nünïcödé\n";
    const QString txt = writeFile(at("plain.txt"), text);
    EXPECT_EQ(readFile(convertOne(txt, "md")), text);
    // Text that is not UTF-8 is refused rather than mangled.
    const QString latin = writeFile(at("latin.txt"), "caf\xe9");
    EXPECT_EQ(convertOne(latin, "md"), QString());
}

TEST_F(DocumentConversionTest, OfficeTargetsAndTheirFailures) {
    const QString txt = writeFile(at("letter.txt"), "Dear reader,\nhello.\n");
    const QString odt = convertOne(txt, "odt");
    ASSERT_EQ(odt, at("letter.odt"));
    const QString html = convertOne(odt, "html");
    EXPECT_TRUE(readFile(html).contains("Dear reader"));
    EXPECT_TRUE(readFile(convertOne(html, "docx")).startsWith("PK"));

    // LibreOffice exiting 0 without a file is a failure, and nothing is left behind.
    const QString fake = writeFile(at("fake-soffice"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConversionTools t = tools();
    t.finder = [fake](const QString& name) {
        return name == QLatin1String("soffice") ? fake : ProcessRunner::findInProgramFolders(name);
    };
    EXPECT_EQ(FileConversion(t).run({txt}, "docx").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(at("letter_1.docx")));

    // Nothing is ever written as Pages.
    EXPECT_EQ(FileConversion(tools()).run({txt}, "pages").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(at("letter.pages")));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(DocumentConversionTest, PagesPreviewIsThePdfOfLastResort) {
    const QString preview = test::writeTextPdf(test::makeTempFolder() + QStringLiteral("/p.pdf"), {"From the preview"});
    ASSERT_TRUE(writePagesZip(at("report.pages"), readFile(preview)));
    const QString pdf = convertOne(at("report.pages"), "pdf");
    ASSERT_EQ(pdf, at("report.pdf"));
    EXPECT_TRUE(pdfText(pdf).contains(QLatin1String("From the preview")));
    EXPECT_EQ(convertOne(at("report.pages"), "docx"), QString());
    // The folder form.
    writeFile(at("folder.pages/QuickLook/Preview.pdf"), readFile(preview));
    EXPECT_EQ(convertOne(at("folder.pages"), "pdf"), at("folder.pdf"));
    EXPECT_FALSE(QFileInfo::exists(at("report.docx")));
}

TEST_F(DocumentConversionTest, PdfToDocxFallsBackToItsText) {
    const QString report = test::writeTextPdf(at("report.pdf"), {"Quarterly numbers"});
    const QString docx = convertOne(report, "docx");
    ASSERT_EQ(docx, at("report.docx"));
    const QString back = convertOne(docx, "txt");
    EXPECT_TRUE(readFile(back).contains("Quarterly numbers"));
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
} // namespace kelvane
