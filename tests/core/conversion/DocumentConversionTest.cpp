/*
 * Converts small documents with FileConversion and inspects what lands on disk: text read back
 * from PDFs, names inside ZIP-based files, red pixels on a drawn page, or raw bytes. Tests often
 * feed one output into the next conversion, so the order of calls also decides file names. Some
 * put a fake soffice script in through the finder of ConversionTools to control how LibreOffice
 * behaves; the others need the real programs installed, among them LibreOffice, pdftotext, qpdf
 * and unzip. One test skips conversion and loads a ConfinedTextDocument directly.
 */
#include "ConversionFixture.h"
#include "core/conversion/DocumentResources.h"
#include "core/conversion/FileConversion.h"
#include "support/PdfFixtures.h"

#include <QBuffer>
#include <QProcess>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <archive.h>
#include <archive_entry.h>
#include <poppler/qt6/poppler-qt6.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {
namespace {

using test::readFile;
using test::writeFile;

const QByteArray kMarkdown = "# Title\n\nSome *emphasis* and **strength**.\n\n- one\n- two\n";

class DocumentConversionTest : public test::ConversionFixture {
protected:
    // Gives the path of the first output, or an empty string when nothing was written, which is
    // how the tests below recognise a refused conversion.
    QString convertOne(const QString& file, const QString& target) const {
        const FileConversionResult result = FileConversion(tools()).run({file}, target);
        return result.outputs.isEmpty() ? QString() : result.outputs.first();
    }
    static QString pdfText(const QString& path) {
        const auto doc = Poppler::Document::load(path);
        QString text;
        // A PDF that does not load leaves the text empty, so a search for words in it fails
        // instead of crashing. The null rectangle asks Poppler for the whole page.
        for (int i = 0; doc && i < doc->numPages(); ++i)
            text += doc->page(i)->text(QRectF());
        return text;
    }
    // Lists the names stored in the archive without unpacking it. A file that cannot be opened as
    // a ZIP gives an empty list.
    static QStringList zipEntries(const QString& path) {
        QStringList names;
        archive* a = archive_read_new();
        archive_read_support_format_zip(a);
        if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 65536) == ARCHIVE_OK) {
            archive_entry* entry = nullptr;
            while (archive_read_next_header(a, &entry) == ARCHIVE_OK)
                names << QString::fromUtf8(archive_entry_pathname(entry));
        }
        archive_read_free(a);
        return names;
    }
    // Pixels of the first page, at 72 dpi, that are clearly red.
    static int redPixels(const QString& pdf) {
        const auto doc = Poppler::Document::load(pdf);
        // -1 sets a PDF that could not be read apart from a page that was read but has no red on
        // it, which gives 0.
        if (!doc || doc->numPages() < 1)
            return -1;
        const QImage page = doc->page(0)->renderToImage(72, 72);
        int red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The comparison adds 1 or 0. White fails on green and blue, black fails on red,
                // and the paler pixels at a blended edge are not counted.
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return red;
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
        // The size has to be in the entry before its header is written, because the data that
        // follows is stored against it.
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
    // Italic styling in the HTML shows that the asterisks were parsed as emphasis and not copied
    // through as characters.
    EXPECT_TRUE(html.contains(QLatin1String("font-style:italic")));
    const QString txt = QString::fromUtf8(readFile(convertOne(md, "txt")));
    EXPECT_TRUE(txt.contains(QLatin1String("Some emphasis and strength.")));
    EXPECT_FALSE(txt.contains(QLatin1Char('*')));
    // A picture is written as its alt text, one without any as nothing.
    const QString pictures = writeFile(at("pictures.md"), "Look: ![a cat](cat.png) and ![](dog.png).\n");
    EXPECT_EQ(QString::fromUtf8(readFile(convertOne(pictures, "txt"))), QStringLiteral("Look: a cat and ."));
    EXPECT_TRUE(readFile(convertOne(md, "rtf")).startsWith("{\\rtf1"));

    const QString pdf = convertOne(md, "pdf");
    const auto doc = Poppler::Document::load(pdf);
    ASSERT_TRUE(doc);
    // Page sizes are in points, 72 to the inch: 612 × 792 is 8.5 × 11 inches, US Letter.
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

// Pictures a document names are read only from regular files of a sane size: a device, a FIFO, a
// huge sparse file, a folder or a remote address is left out, and the one real picture stays.
TEST_F(DocumentConversionTest, PicturesThatMayNotBeReadAreLeftOut) {
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(at("red.png")));
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does. A reader that opens it plainly would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.png")).constData(), 0600), 0);
    QFile sparse(at("huge.png"));
    // 1 << 30 bytes is 1 GiB. Setting the size without writing leaves a hole, so the file takes
    // almost no disk space yet reports its full length.
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(1LL << 30));
    sparse.close();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.png")));

    // The stylesheet link and the body background name the pipe and the device too, so the rule is
    // tried on more than img tags. The text before and after shows that the rest of the page is
    // still laid out.
    const QString html = writeFile(at("page.html"),
                                   "<html><head><link rel=\"stylesheet\" href=\"pipe.png\"></head>"
                                   "<body background=\"/dev/zero\"><p>before</p>"
                                   "<img src=\"/dev/zero\"><img src=\"pipe.png\"><img src=\"huge.png\">"
                                   "<img src=\"folder.png\"><img src=\"http://192.0.2.1/x.png\">"
                                   "<img src=\"red.png\"><p>after</p></body></html>");
    const QString md = writeFile(at("notes.md"), "before\n\n![z](/dev/zero) ![p](pipe.png) ![h](huge.png) "
                                                 "![f](folder.png) ![r](red.png)\n\nafter\n");
    for (const QString& source : {html, md}) {
        const QString pdf = convertOne(source, "pdf");
        ASSERT_FALSE(pdf.isEmpty()) << source.toStdString();
        // The red square is 40 × 40 = 1600 pixels, so the limit of 400 used below leaves room for
        // it being drawn at half its width and height, while a missing picture gives 0.
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QLatin1String("before")) && text.contains(QLatin1String("after")));
        // The red square is drawn.
        EXPECT_GT(redPixels(pdf), 400) << source.toStdString();
    }
    // Written as ODF, the real picture is the only one inside.
    const QStringList pictures = zipEntries(convertOne(md, "odt")).filter(QStringLiteral("Pictures/"));
    EXPECT_EQ(pictures.size(), 1) << pictures.join(' ').toStdString();

    // Nothing was read whole: far below the gigabyte the sparse file holds.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so the limit is 400 MB. It is the peak over the life
    // of this process, so tests run earlier in it count as well; child processes such as
    // LibreOffice do not.
    EXPECT_LT(usage.ru_maxrss, 400 * 1024);
}

// Each picture is within the reader's limit, but a small file can name thousands: together they
// get one budget, in the order they appear, and the rest are left out. A picture named again is
// paid once.
TEST_F(DocumentConversionTest, PicturesPastTheDocumentsBudgetAreLeftOut) {
    QStringList urls;
    QString markdown;
    for (int i = 0; i < 12; ++i) {
        QImage picture(100, 100, QImage::Format_RGB32);
        // Each picture needs its own colour. Equal pictures would encode to the same data URL and
        // count as one picture named again, and the budget would never run out. The red value goes
        // up to 11 × 20 = 220.
        picture.fill(QColor(i * 20, 0, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        urls << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        // The blank line puts each picture in a paragraph of its own, so it shows up below as a
        // separate block and fragment.
        markdown += QStringLiteral("![p%1](%2)\n\n").arg(i).arg(urls.last());
    }
    markdown += QStringLiteral("![again](%1)\n\nthe end\n").arg(urls.first());

    // The budget is counted in pixels: 5 × 100 × 100 = 50000 pays for five of the twelve pictures.
    ConfinedTextDocument document(at("notes.md"), 5 * 100 * 100);
    document.setContent(markdown, DocumentSyntax::Markdown);
    QStringList kept;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                kept << it.fragment().charFormat().toImageFormat().name();
    // Pictures 0 to 4 use up the budget and 5 to 11 are dropped. The last image repeats picture 0,
    // already paid for, so it is kept although nothing is left.
    EXPECT_EQ(kept, urls.mid(0, 5) + QStringList{urls.first()});
    EXPECT_TRUE(document.toPlainText().contains(QLatin1String("the end")));
}

// Read as text, rich text or an office file would give a PDF of its raw markup: without
// LibreOffice, or when it fails, the file fails and nothing is written.
TEST_F(DocumentConversionTest, RichTextToPdfWithoutLibreOfficeFails) {
    writeFile(at("letter.rtf"), "{\\rtf1\\ansi{\\b Dear} reader,\\par}");
    writeFile(at("letter.doc"), "not really a Word file");
    // The script lives in a separate temporary folder, because the check at the end expects the
    // two letters and nothing else beside them.
    const QString failing = writeFile(
        test::makeTempFolder(QStringLiteral("tool")) + QStringLiteral("/soffice"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& office : {QString(), failing}) {
        ConversionTools t = tools();
        // An empty path means that the program was not found. Other names still go through the
        // normal lookup, so only LibreOffice is missing or broken here.
        t.finder = [office](const QString& name) {
            return name == QLatin1String("soffice") ? office : ProcessRunner::findInProgramFolders(name);
        };
        const FileConversionResult result =
            FileConversion(t).run({at("letter.rtf"), at("letter.doc")}, "pdf");
        // Both letters go through one run, so a count of 2 also shows that the first failure does
        // not stop the second file.
        EXPECT_EQ(result.failures, 2) << office.toStdString();
    }
    EXPECT_EQ(entries(), (QStringList{"letter.doc", "letter.rtf"}));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(DocumentConversionTest, TextToMarkdownIsByteExact) {
    // The mix of CRLF and LF, the indent, the asterisks and the non-ASCII letters would each show
    // up as changed bytes if the text were parsed, normalised or escaped on its way.
    const QByteArray text = "Line one\r\n  indented *not markdown*\n\nünïcödé\n";
    const QString txt = writeFile(at("plain.txt"), text);
    EXPECT_EQ(readFile(convertOne(txt, "md")), text);
    // Text that is not UTF-8 is refused rather than mangled.
    const QString latin = writeFile(at("latin.txt"), "caf\xe9");
    // The byte E9 opens a three-byte sequence in UTF-8, and here the text ends right after it, so
    // it cannot be valid.
    EXPECT_EQ(convertOne(latin, "md"), QString());
}

TEST_F(DocumentConversionTest, DocumentsToMarkdownKeepTheirText) {
    // An ODT written in process, a DOCX LibreOffice made of it, RTF and HTML written by hand.
    QTextDocument source;
    source.setPlainText(QStringLiteral("Harvest report\nPlums and pears, ünïcödé."));
    QTextDocumentWriter odtWriter(at("odt-letter.odt"), "odf");
    ASSERT_TRUE(odtWriter.write(&source));
    const QString docx = convertOne(at("odt-letter.odt"), "docx");
    ASSERT_EQ(docx, at("odt-letter.docx"));
    // Without the new name, this DOCX and the ODT it came from would both ask for odt-letter.md,
    // and the second would not get the name the loop below expects.
    ASSERT_TRUE(QFile::rename(docx, at("docx-letter.docx")));
    writeFile(at("rtf-letter.rtf"), "{\\rtf1\\ansi{\\b Harvest report}\\par Plums and pears, \\u252?n\\u239?c\\u246?d\\u233?.\\par}");
    writeFile(at("html-letter.html"),
              "<html><head><meta charset=\"utf-8\"></head><body><h1>Harvest report</h1>"
              "<p>Plums and pears, ünïcödé.</p></body></html>");

    for (const QString& name : QStringList{"docx-letter.docx", "odt-letter.odt", "rtf-letter.rtf", "html-letter.html"}) {
        SCOPED_TRACE(name.toStdString());
        const QString md = convertOne(at(name), "md");
        ASSERT_EQ(md, at(QFileInfo(name).completeBaseName() + QStringLiteral(".md")));
        const QString text = QString::fromUtf8(readFile(md));
        EXPECT_TRUE(text.contains(QLatin1String("Harvest report"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Plums and pears, ünïcödé."))) << text.toStdString();
    }
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(entries().filter(QStringLiteral(".kelvane")), QStringList());
}

TEST_F(DocumentConversionTest, APagesDocumentBecomesMarkdownThroughLibreOfficesText) {
    // A stand-in LibreOffice that only knows the UTF-8 text export.
    const QString fake = writeFile(at("fake-soffice"), R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case "$1" in --convert-to) filter=$2; shift;; --outdir) out=$2; shift;; esac
  shift
done
[ "$filter" = "txt:Text (encoded):UTF8" ] || exit 1
printf 'Report words
' > "$out/report.txt"
)");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConversionTools t = tools();
    t.finder = [fake](const QString& name) {
        return name == QLatin1String("soffice") ? fake : ProcessRunner::findInProgramFolders(name);
    };
    // The content starts like a ZIP file but is no archive, so the words in the result can come
    // only from the script.
    const QString pages = writeFile(at("report.pages"), "PK not really");
    const FileConversionResult result = FileConversion(t).run({pages}, "md");
    ASSERT_EQ(result.outputs, QStringList{at("report.md")});
    EXPECT_EQ(readFile(at("report.md")), QByteArray("Report words\n"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(DocumentConversionTest, LegacyEncodedTextAndPagesBecomePdf) {
    // Windows-1252 text, an undeclared page in it, and a page that declares another encoding.
    const QString txt = writeFile(at("old.txt"), "Caf\xe9 cr\xe8me, \x93quoted\x94\n");
    const QString html = writeFile(at("old.html"), "<html><body><p>Caf\xe9 cr\xe8me, \x93quoted\x94</p></body></html>");
    const QString cyrillic = writeFile(
        at("koi.html"), "<html><head><meta charset=\"koi8-r\"></head><body><p>\xf0\xd2\xc9\xd7\xc5\xd4</p></body></html>");
    for (const QString& source : {txt, html}) {
        const QString pdf = convertOne(source, "pdf");
        ASSERT_FALSE(pdf.isEmpty()) << source.toStdString();
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Café crème, “quoted”"))) << pdfText(pdf).toStdString();
    }
    // The declared encoding has to win over the fallback: read as Windows-1252, the same six bytes
    // would give ðÒÉ×ÅÔ.
    EXPECT_TRUE(pdfText(convertOne(cyrillic, "pdf")).contains(QStringLiteral("Привет")));
}

// A byte-order mark says how a text is written; the mark itself is no part of the text. Only the
// PDF route reads such text: Markdown stays UTF-8 alone.
TEST_F(DocumentConversionTest, MarkedTextIsReadByItsMark) {
    const QString text = QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln, \u201cquoted\u201d \u2014 \u00bd\nSecond line");
    const struct {
        const char* name;
        QStringConverter::Encoding encoding;
    } cases[] = {{"utf8", QStringConverter::Utf8},      {"utf16le", QStringConverter::Utf16LE},
                 {"utf16be", QStringConverter::Utf16BE}, {"utf32le", QStringConverter::Utf32LE},
                 {"utf32be", QStringConverter::Utf32BE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The encoder writes no mark without this flag. The UTF-32LE mark, FF FE 00 00, begins
        // with the UTF-16LE mark, FF FE, so having both cases checks that the longer one is
        // recognised.
        QStringEncoder encoder(c.encoding, QStringConverter::Flag::WriteBom);
        const QString source = writeFile(at(QString::fromLatin1(c.name) + ".txt"), encoder(text));
        const QString pdf = convertOne(source, "pdf");
        ASSERT_FALSE(pdf.isEmpty());
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {"-enc", "UTF-8", pdf, "-"});
        ASSERT_TRUE(pdftotext.waitForFinished(30000));
        // Trimming removes the line end and the form feed pdftotext puts after a page. A
        // byte-order mark is not white space, so one left in the text would still make this
        // comparison fail.
        EXPECT_EQ(QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed(), text);
        if (c.encoding != QStringConverter::Utf8) {
            EXPECT_EQ(convertOne(source, "md"), QString());
        }
    }
    // Text that breaks its own mark is not guessed at.
    writeFile(at("broken.txt"), "\xef\xbb\xbf" "Caf\xe9");
    // The mark promises UTF-8, which the lone E9 breaks, so there is no fallback to Windows-1252
    // as for unmarked text. The literal above is in two parts because a hex escape swallows the
    // hex digits after it, and C, a and f are such digits.
    EXPECT_EQ(convertOne(at("broken.txt"), "pdf"), QString());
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
    // The HTML step above already made letter.docx, so a file written by this run would have been
    // named letter_1.docx. Checking the plain name would prove nothing.
    EXPECT_FALSE(QFileInfo::exists(at("letter_1.docx")));

    // Nothing is ever written as Pages.
    EXPECT_EQ(FileConversion(tools()).run({txt}, "pages").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(at("letter.pages")));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(DocumentConversionTest, PagesPreviewIsThePdfOfLastResort) {
    // The preview is made in another folder, so that its only copy beside the document is the one
    // inside the archive.
    const QString preview = test::writeTextPdf(test::makeTempFolder() + QStringLiteral("/p.pdf"), {"From the preview"});
    ASSERT_TRUE(writePagesZip(at("report.pages"), readFile(preview)));
    const QString pdf = convertOne(at("report.pages"), "pdf");
    ASSERT_EQ(pdf, at("report.pdf"));
    EXPECT_TRUE(pdfText(pdf).contains(QLatin1String("From the preview")));
    // The preview stands in for a PDF target alone: with DOCX as the target, the same document
    // fails.
    EXPECT_EQ(convertOne(at("report.pages"), "docx"), QString());
    // The folder form.
    writeFile(at("folder.pages/QuickLook/Preview.pdf"), readFile(preview));
    // This source is a directory, with the preview under the same inner path as in the archive.
    // The output takes the directory's name without its ending.
    EXPECT_EQ(convertOne(at("folder.pages"), "pdf"), at("folder.pdf"));
    EXPECT_FALSE(QFileInfo::exists(at("report.docx")));
}

TEST_F(DocumentConversionTest, PdfToDocxFallsBackToItsText) {
    const QString report = test::writeTextPdf(at("report.pdf"), {"Quarterly numbers"});
    const QString docx = convertOne(report, "docx");
    ASSERT_EQ(docx, at("report.docx"));
    // The DOCX is turned into text again, so the words have to be real text in it and not part of
    // a page picture.
    const QString back = convertOne(docx, "txt");
    EXPECT_TRUE(readFile(back).contains("Quarterly numbers"));

    // A document without pages has no layout to keep: its (empty) text becomes the DOCX, written
    // by LibreOffice rather than by the layout writer.
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), at("blank.pdf")}), 0);
    const QString fromText = convertOne(at("blank.pdf"), "docx");
    ASSERT_EQ(fromText, at("blank.docx"));
    QProcess list;
    list.start(QStringLiteral("unzip"), {QStringLiteral("-l"), fromText});
    ASSERT_TRUE(list.waitForFinished(10000));
    const QByteArray parts = list.readAllStandardOutput();
    // The app.xml part serves as the sign that LibreOffice wrote the file, and word/media/ is
    // where a DOCX keeps its pictures, of which there should be none.
    EXPECT_TRUE(parts.contains("docProps/app.xml")) << parts.toStdString();
    EXPECT_FALSE(parts.contains("word/media/")) << parts.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
} // namespace kelvane
