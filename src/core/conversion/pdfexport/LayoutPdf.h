#pragma once

#include "core/conversion/pdfexport/PageAnalysis.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace kelvane {

// One page as the layout exports see it.
struct LayoutPage {
    int number = 0;      // counted from 1
    double width = 72;   // W, at least 72 points
    double height = 72;  // H, at least 72 points
    double scale = 1;    // raster pixels per point
    QList<TextBlock> lines; // in the order they were made
    QImage raster;       // RGBA8888, white under the page; null when drawing failed
};

// A PDF opened for the layout exports: text with fonts from one reader, pictures from the other.
class LayoutPdf {
public:
    static constexpr int kMaxPages = 50;

    explicit LayoutPdf(const QString& path);
    ~LayoutPdf();
    LayoutPdf(const LayoutPdf&) = delete;
    LayoutPdf& operator=(const LayoutPdf&) = delete;

    // False when the file is no readable, unlocked PDF.
    bool isOpen() const;
    // The pages an export covers: at most kMaxPages.
    int pageCount() const;
    // Nothing when the page cannot be obtained.
    std::optional<LayoutPage> page(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The raster of a W x H page: at most 1800 x 2200 pixels and twice the point size.
double rasterScale(double width, double height);
QSize rasterPixelSize(double width, double height, double scale);

// Looks at every twelfth pixel: blank when none is darker than 248 in red, green or blue.
bool isBlankRaster(const QImage& raster);

// Paints every line's area with the colour just above and left of it, so the picture behind
// editable text does not show the text a second time.
void paintOutLines(QImage& raster, const QList<TextBlock>& lines, double scale);

// PNG bytes, empty when encoding failed.
QByteArray pngBytes(const QImage& image);

} // namespace kelvane
