/*
 * Turns one page of an open PDF into a LayoutPage whose text lines and picture share a single
 * coordinate system. page() settles the page size first, because the scale follows from the size
 * and the raster's pixels from the scale. Characters and drawing are then moved down by the same
 * offset, so that text laid over the picture stays on its glyphs. The functions after page() that
 * take an image work on such a raster: they test it for ink, cover its text or encode it.
 */
#include "core/conversion/pdfexport/LayoutPdf.h"

#include "core/explorer/pdf/PdfDocuments.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// The reader's characters moved down by `topOffset` (a page under 72 points high sits at the
// bottom of its layout page), their font names read as weight and slant.
QList<PageChar> pageChars(const QList<PdfTextChar>& read, double topOffset) {
    QList<PageChar> chars;
    chars.reserve(read.size());
    for (const PdfTextChar& r : read) {
        PageChar c;
        c.text = r.text;
        c.bounds = r.bounds.translated(0, topOffset);
        // Without a size the font name is not read either: the character stays at size 0, and
        // buildTextLines then derives a size from the height of its box.
        if (r.fontSize > 0) {
            c.fontSize = r.fontSize;
            c.bold = fontNameIsBold(r.fontName);
            c.italic = fontNameIsItalic(r.fontName);
        }
        chars.append(c);
    }
    return chars;
}

QImage pageRaster(const DrawablePdf& pdf, int index, double width, double height, double pageHeight,
                  double scale) {
    const QSize size = rasterPixelSize(width, height, scale);
    QImage raster(size, QImage::Format_RGBA8888);
    if (raster.isNull())
        return {};
    // A new QImage holds uninitialised pixels, and a small page covers only part of the raster.
    raster.fill(Qt::white);
    // A point is 1/72 inch, so this resolution gives `scale` pixels per point, matching the
    // raster.
    const QImage drawn = pdf.render(index, 72.0 * scale);
    if (drawn.isNull())
        return {};
    // A page smaller than the 72-point minimum sits at the bottom left, as in PDF space.
    QPainter painter(&raster);
    // A page 50 points high at scale 2 is drawn (72 - 50) * 2 = 44 pixels down.
    painter.drawImage(QPointF(0, (height - pageHeight) * scale), drawn);
    return raster;
}

} // namespace

struct LayoutPdf::Impl {
    std::unique_ptr<DrawablePdf> pdf;
};

LayoutPdf::LayoutPdf(const QString& path) : d(std::make_unique<Impl>()) {
    d->pdf = openPdfForDrawing(path);
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
LayoutPdf::~LayoutPdf() = default;

bool LayoutPdf::isOpen() const {
    return d->pdf != nullptr;
}

int LayoutPdf::pageCount() const {
    // The 0 for a closed document also makes page() reject every index before it touches the null
    // pointer.
    return isOpen() ? std::min(d->pdf->pageCount(), kMaxPages) : 0;
}

std::optional<LayoutPage> LayoutPdf::page(int index) const {
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    const std::optional<QSizeF> points = d->pdf->pageSize(index);
    if (!points)
        return std::nullopt;
    LayoutPage page;
    page.number = index + 1;
    page.width = std::max(points->width(), 72.0);
    page.height = std::max(points->height(), 72.0);
    page.scale = rasterScale(page.width, page.height);
    page.lines = buildTextLines(pageChars(d->pdf->textChars(index), page.height - points->height()));
    page.raster = pageRaster(*d->pdf, index, page.width, page.height, points->height(), page.scale);
    return page;
}

double rasterScale(double width, double height) {
    // A 595 x 842 page gets min(2.61, 3.03, 2) = 2; a 1000 x 2000 page gets min(1.1, 1.8, 2) =
    // 1.1. Both sides must be above zero, which the 72-point minimum in page() ensures.
    return std::min({2200.0 / height, 1800.0 / width, 2.0});
}

QSize rasterPixelSize(double width, double height, double scale) {
    // An extremely long, narrow page could round to 0 pixels across, and a QImage with an empty
    // side is null.
    return QSize(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
}

bool isBlankRaster(const QImage& raster) {
    if (raster.isNull())
        return true;
    const QImage rgba = raster.format() == QImage::Format_RGBA8888
                            ? raster
                            : raster.convertToFormat(QImage::Format_RGBA8888);
    const qint64 width = rgba.width();
    const qint64 pixels = width * rgba.height();
    for (qint64 p = 0; p < pixels; p += 12) {
        // `p` counts pixels across row ends: at width 100, p = 204 is row 2, column 4.
        const uchar* px = rgba.constScanLine(int(p / width)) + (p % width) * 4;
        if (px[0] < 248 || px[1] < 248 || px[2] < 248)
            return false;
    }
    return true;
}

void paintOutLines(QImage& raster, const QList<TextBlock>& lines, double scale) {
    if (raster.isNull())
        return;
    // The loops below read and write four bytes per pixel in the order red, green, blue, alpha.
    if (raster.format() != QImage::Format_RGBA8888)
        raster = raster.convertToFormat(QImage::Format_RGBA8888);
    const int pw = raster.width();
    const int ph = raster.height();
    for (const TextBlock& line : lines) {
        const int x0 = int(std::floor((line.x - 1.5) * scale));
        const int y0 = int(std::floor((line.y - 1.5) * scale));
        const int left = std::max(x0, 0);
        const int top = std::max(y0, 0);
        const int right = std::min(int(std::ceil((line.x + line.w + 2) * scale)), pw - 1);
        const int bottom = std::min(int(std::ceil((line.y + line.h + 1.5) * scale)), ph - 1);
        if (left >= pw || top >= ph || right < 0 || bottom < 0)
            continue;
        // The sample lies two pixels outside the area, clear of the glyphs: x = 100 at scale 2
        // gives x0 = 197 and sampleX = 195. Close to the left or top edge there is no such pixel,
        // so column or row 0 serves instead.
        const int sampleX = x0 < 2 ? 0 : std::min(left - 2, pw - 1);
        const int sampleY = y0 < 2 ? 0 : std::min(top - 2, ph - 1);
        const uchar* sample = raster.constScanLine(sampleY) + sampleX * 4;
        const uchar fill[4] = {sample[0], sample[1], sample[2], 255};
        for (int row = top; row <= std::max(bottom, top); ++row) {
            uchar* px = raster.scanLine(row) + left * 4;
            for (int col = left; col <= std::max(right, left); ++col, px += 4)
                std::copy(fill, fill + 4, px);
        }
    }
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace kelvane
