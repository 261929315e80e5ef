#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace kelvane {

// An item's picture as the rack keeps it: a display image no larger than the largest size the
// rack draws it at, the whole picture's size and where its content lies in its file. The whole
// picture is read from the file again when a task needs it. Every function runs on any thread.
namespace RackPicture {

// The largest size a cloth is drawn at, in points: the inspected cloth's box (245 high) grown by a
// quarter while it is dragged. The drag-out's cloth (at most 263) is smaller.
constexpr double kLargestDrawnPoints = 245 * 1.25;

// The longest side, in pixels, of display images on screens of `pixelRatio`.
int displaySide(double pixelRatio);

struct Loaded {
    QImage display;
    QSize pixelSize;   // the whole picture, after the opaque-content crop
    QRect contentRect; // the opaque content in the source's pixels; null when it is all content
};

// From a picture already decoded: its opaque content is found and the display image made.
Loaded fromPicture(const QImage& picture, int displaySide);

// From a file, decoded once: a picture without alpha straight at the display size (JPEG then
// decodes at a fraction of the cost, HEIF from its thumbnail), one with alpha whole to find its
// content. Nothing when the file is no picture the program decodes.
std::optional<Loaded> fromFile(const QString& path, int displaySide);

// The picture of a file cut to `contentRect` (the whole picture when it is null) and fitted into
// `maxSide` pixels (whole when 0). Null when the file cannot be read.
QImage read(const QString& path, const QRect& contentRect, int maxSide = 0);

// The content of `picture` within `contentRect` (all of it when null). For 32-bit pictures a view
// of their pixels, valid while `picture` lives: nothing is copied.
QImage content(const QImage& picture, const QRect& contentRect);

// `image` scaled down to fit `maxSide`, never up; a picture of its own, one point per pixel.
QImage fitted(const QImage& image, int maxSide);

// The longest side of `size` fitted into `box`, never enlarged; 0 when either is empty.
int sideFitting(QSize size, QSize box);

} // namespace RackPicture

} // namespace kelvane
