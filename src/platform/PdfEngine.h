#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

namespace kelvane {

// A PDF's objects, for copying pages between documents and writing the result. Made by the engine;
// a document that cannot be read is never made.
class PdfStructure {
public:
    virtual ~PdfStructure() = default;

    // 0 when the page tree cannot be read.
    virtual int pageCount() const = 0;
    // The media box's width and height in points; none when there is no such page.
    virtual std::optional<QSizeF> mediaSize(int index) const = 0;
    // Sets page `index`'s media box to (0, 0, width, height) in points, fractions kept. False when
    // there is no such page.
    virtual bool setMediaSize(int index, QSizeF size) = 0;
    // Appends a copy of page `index` of `from` (a structure of the same engine), turned by
    // `rotation` degrees beyond its own (a multiple of 90). False when the page cannot be given.
    virtual bool appendPage(const PdfStructure& from, int index, int rotation) = 0;
    // Writes the whole document to `device`; an error text, empty on success.
    virtual QString write(QIODevice& device) const = 0;
};

// One character of a page's text: one code point, its box in points from the page's top left, and
// its font where the reader knows it.
struct PdfTextChar {
    QString text;
    QRectF bounds;
    double fontSize = 0; // 0: no font known
    QString fontName;
};

// A PDF opened for drawing its pages and reading their text, antialiased. Not locked. One thread at
// a time.
class DrawablePdf {
public:
    virtual ~DrawablePdf() = default;

    virtual int pageCount() const = 0;
    // In points; none when the page cannot be obtained.
    virtual std::optional<QSizeF> pageSize(int index) const = 0;
    // The page at `dpi` dots per inch; null when it cannot be drawn.
    virtual QImage render(int index, double dpi) const = 0;
    // The page's plain text; empty when there is none or no such page.
    virtual QString text(int index) const = 0;
    // The page's characters with their boxes and fonts, from a second reader that keeps them;
    // empty when that reader cannot give the page.
    virtual QList<PdfTextChar> textChars(int index) const = 0;
};

// Reading, editing and drawing PDFs. Damaged files are repaired where the readers can. Safe from
// several threads at once, each on its own documents.
class PdfEngine {
public:
    virtual ~PdfEngine() = default;

    // Null when the file or the bytes cannot be read as a PDF with a page list. Warnings stay quiet.
    virtual std::shared_ptr<PdfStructure> openStructureFile(const QString& path) const = 0;
    virtual std::shared_ptr<PdfStructure> openStructureBytes(const QByteArray& bytes) const = 0;
    // A document without pages to append to; null when there is no engine.
    virtual std::shared_ptr<PdfStructure> newStructure() const = 0;

    // Null when the file or the bytes cannot be read as a PDF, or it is locked. Opening a file
    // silences the reader's messages about unreadable files from then on: files are opened that
    // way for thumbnails of whatever a folder holds.
    virtual std::unique_ptr<DrawablePdf> openDrawableFile(const QString& path) const = 0;
    virtual std::unique_ptr<DrawablePdf> openDrawableBytes(const QByteArray& bytes) const = 0;

    static PdfEngine& system();
};

} // namespace kelvane
