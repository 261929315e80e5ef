/*
 * Trims pictures to their visible content: one scan row by row grows a bounding box, and the crop
 * copies that box out. A null rectangle means there is nothing to trim, so the crop then returns
 * its input, as it does when the copy fails.
 */
#include "core/rack/OpaqueCrop.h"

namespace kelvane {

QRect opaqueContentBox(const QImage& image) {
    if (image.isNull() || image.width() == 0 || image.height() == 0 || !image.hasAlphaChannel())
        return {};
    // 32-bit ARGB is scanned as it is: a converted copy of a 4K picture would cost 32 MB.
    const bool direct =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage argb = direct ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (argb.isNull())
        return {};
    const int w = argb.width();
    const int h = argb.height();
    // The bounds start inverted, so the first row with content sets all four; maxX still at -1
    // after the scan means that no row had any.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) > 8) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        minY = std::min(minY, y);
        maxY = y;
    }
    if (maxX < 0)
        return {};
    // Both bounds are inclusive, hence the + 1: content in columns 3 to 7 is 5 wide.
    const QRect box(minX, minY, maxX - minX + 1, maxY - minY + 1);
    return box == argb.rect() ? QRect() : box;
}

QImage croppedToOpaqueContent(const QImage& image) {
    const QRect box = opaqueContentBox(image);
    if (box.isNull())
        return image;
    QImage cut = image.copy(box);
    if (cut.isNull())
        return image;
    cut.setDevicePixelRatio(1);
    return cut;
}

} // namespace kelvane
