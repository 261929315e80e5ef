#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace kelvane {

// Where an editor page comes from.
struct PDFEditorPageSource {
    enum class Kind { pdfPage, image, blank };

    Kind kind = Kind::blank;
    // pdfPage: the PDF file and the page's index in it, counted from 0.
    QString url;
    int pageIndex = 0;
    // image: the picture that becomes a page of its own, and its file name.
    QImage image;
    QString label;
    // blank: the white page's size in points.
    QSizeF size;

    static PDFEditorPageSource pdfPage(const QString& url, int pageIndex) {
        PDFEditorPageSource s;
        s.kind = Kind::pdfPage;
        s.url = url;
        s.pageIndex = pageIndex;
        return s;
    }
    static PDFEditorPageSource fromImage(const QImage& image, const QString& label) {
        PDFEditorPageSource s;
        s.kind = Kind::image;
        s.image = image;
        s.label = label;
        return s;
    }
    static PDFEditorPageSource blank(QSizeF size) {
        PDFEditorPageSource s;
        s.kind = Kind::blank;
        s.size = size;
        return s;
    }
};

// One tile of the PDF page editor.
struct PDFEditorPageItem {
    QUuid id = QUuid::createUuid();
    PDFEditorPageSource source;
    // Counted from 1; none for image and blank pages.
    std::optional<int> originalPageNumber;
    QString sourceLabel;
    // A null image when there is none.
    QImage thumbnail;
    // Degrees added to the page's own rotation on export.
    int rotation = 0;
    // False for a page removed from the document but kept for restoring.
    bool isIncluded = true;
};

// A page to export: where it comes from and the degrees to add to its own rotation.
struct PDFEditorExportPage {
    PDFEditorPageSource source;
    int rotation = 0;
};

// One page of a PDF with a selection flag.
struct RUDEderarPageInfo {
    int id = 0;
    int pageIndex = 0;
    QImage thumbnail;
    bool isSelected = false;
};

} // namespace kelvane
