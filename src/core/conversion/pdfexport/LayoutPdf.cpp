#include "core/conversion/pdfexport/LayoutPdf.h"

#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QPainter>

#include <poppler-document.h>
#include <poppler-page.h>
#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

constexpr qint64 kMaxPdfBytes = 512LL * 1024 * 1024;

// The reader's words as characters, one per code point: its character boxes are indexed that
// way, so a character outside the Basic Multilingual Plane stays one whole pair.
QList<PageChar> pageChars(const poppler::page& page, double topOffset) {
    QList<PageChar> chars;
    for (const poppler::text_box& word : page.text_list(poppler::page::text_list_include_font)) {
        const poppler::ustring utf16 = word.text();
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.data()),
                                                qsizetype(utf16.size()));
        const double fontSize = word.has_font_info() ? word.get_font_size() : 0;
        size_t box = 0;
        for (qsizetype i = 0; i < text.size(); ++box) {
            const qsizetype units =
                (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
            PageChar c;
            c.text = text.mid(i, units);
            i += units;
            const poppler::rectf r = word.char_bbox(box);
            c.bounds = QRectF(r.left(), r.top() + topOffset, r.width(), r.height());
            // The reader answers an index past its boxes with an empty one, but does not check
            // the index for font names: ask only for characters that have a box.
            if (fontSize > 0 && r.width() > 0 && r.height() > 0) {
                const QString font = QString::fromStdString(word.get_font_name(int(box)));
                c.fontSize = fontSize;
                c.bold = fontNameIsBold(font);
                c.italic = fontNameIsItalic(font);
            }
            chars.append(c);
        }
    }
    return chars;
}

QImage pageRaster(Poppler::Page& page, double width, double height, double pageHeight, double scale) {
    const QSize size = rasterPixelSize(width, height, scale);
    QImage raster(size, QImage::Format_RGBA8888);
    if (raster.isNull())
        return {};
    raster.fill(Qt::white);
    const QImage drawn = page.renderToImage(72.0 * scale, 72.0 * scale);
    if (drawn.isNull())
        return {};
    // A page smaller than the 72-point minimum sits at the bottom left, as in PDF space.
    QPainter painter(&raster);
    painter.drawImage(QPointF(0, (height - pageHeight) * scale), drawn);
    return raster;
}

} // namespace

struct LayoutPdf::Impl {
    QByteArray bytes; // the text reader refers to them
    std::unique_ptr<poppler::document> text;
    std::unique_ptr<Poppler::Document> pictures;
};

LayoutPdf::LayoutPdf(const QString& path) : d(std::make_unique<Impl>()) {
    const auto bytes = readRegularFile(path, kMaxPdfBytes);
    if (!bytes)
        return;
    d->bytes = *bytes;
    d->pictures = Poppler::Document::loadFromData(d->bytes);
    if (!d->pictures || d->pictures->isLocked()) {
        d->pictures.reset();
        return;
    }
    d->pictures->setRenderHint(Poppler::Document::Antialiasing);
    d->pictures->setRenderHint(Poppler::Document::TextAntialiasing);
    d->text.reset(poppler::document::load_from_raw_data(d->bytes.constData(), int(d->bytes.size())));
    if (d->text && d->text->is_locked())
        d->text.reset();
}

LayoutPdf::~LayoutPdf() = default;

bool LayoutPdf::isOpen() const {
    return d->pictures != nullptr;
}

int LayoutPdf::pageCount() const {
    return isOpen() ? std::min(d->pictures->numPages(), kMaxPages) : 0;
}

std::optional<LayoutPage> LayoutPdf::page(int index) const {
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    const std::unique_ptr<Poppler::Page> picture = d->pictures->page(index);
    if (!picture)
        return std::nullopt;
    const QSizeF points = picture->pageSizeF();
    LayoutPage page;
    page.number = index + 1;
    page.width = std::max(points.width(), 72.0);
    page.height = std::max(points.height(), 72.0);
    page.scale = rasterScale(page.width, page.height);
    if (d->text && index < d->text->pages()) {
        const std::unique_ptr<poppler::page> text(d->text->create_page(index));
        if (text)
            page.lines = buildTextLines(pageChars(*text, page.height - points.height()));
    }
    page.raster = pageRaster(*picture, page.width, page.height, points.height(), page.scale);
    return page;
}

double rasterScale(double width, double height) {
    return std::min({2200.0 / height, 1800.0 / width, 2.0});
}

QSize rasterPixelSize(double width, double height, double scale) {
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
        const uchar* px = rgba.constScanLine(int(p / width)) + (p % width) * 4;
        if (px[0] < 248 || px[1] < 248 || px[2] < 248)
            return false;
    }
    return true;
}

void paintOutLines(QImage& raster, const QList<TextBlock>& lines, double scale) {
    if (raster.isNull())
        return;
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
