/*
 * Gets pictures off the disk in two ways. fromFile yields a small display image with the size and
 * opaque box of the whole picture; read uses that box later to fetch the same content again, whole
 * or reduced. Boxes are measured in the upright picture, so read looks at the orientation before
 * it lets the reader clip. No state is kept between calls.
 */
#include "core/rack/RackPicture.h"

#include "core/rack/OpaqueCrop.h"
#include "platform/HeifCodec.h"
#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixelFormat>

#include <cmath>

namespace kelvane::RackPicture {

namespace {

// Whether pictures of this stored format never carry alpha (a palette may, an unknown one may).
bool isOpaqueFormat(QImage::Format format) {
    switch (format) {
    // Answering false costs fromFile no more than a whole decode, while a wrong true would skip
    // the search for the opaque content.
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return false;
    default:
        return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::IgnoresAlpha;
    }
}

} // namespace

int displaySide(double pixelRatio) {
    // 245 * 1.25 is 306.25, so ratio 1 gives 307 and ratio 2 gives 613 (from 612.5). Ratios below
    // 1 count as 1.
    return int(std::ceil(kLargestDrawnPoints * std::max(1.0, pixelRatio)));
}

int sideFitting(QSize size, QSize box) {
    if (size.isEmpty() || box.isEmpty())
        return 0;
    // The answer is not simply the box's longer side: 1000 x 500 in a box of 400 x 100 fits as 200
    // x 100 and gives 200.
    const QSize fit = size.width() <= box.width() && size.height() <= box.height()
                          ? size
                          : size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return std::max(fit.width(), fit.height());
}

QImage fitted(const QImage& image, int maxSide) {
    QImage out = fittedImage(image, maxSide);
    out.setDevicePixelRatio(1);
    return out;
}

QImage content(const QImage& picture, const QRect& contentRect) {
    const QRect box = contentRect & picture.rect();
    if (contentRect.isNull() || box == picture.rect())
        return picture;
    if (box.isEmpty() || picture.depth() != 32)
        return picture.copy(box);
    // The start is moved to the box's top left corner, at 4 bytes a pixel, which holds only
    // because the depth was checked above. Rows keep the parent's stride, so each step down skips
    // the pixels outside the box.
    return QImage(picture.constScanLine(box.top()) + box.left() * 4, box.width(), box.height(),
                  picture.bytesPerLine(), picture.format());
}

Loaded fromPicture(const QImage& picture, int displaySide) {
    Loaded loaded;
    const QRect box = opaqueContentBox(picture);
    loaded.contentRect = box;
    loaded.pixelSize = box.isNull() ? picture.size() : box.size();
    // This may be a view that borrows the pixels of `picture`, so `display` must own its pixels
    // before that picture goes. Comparing addresses below avoids a second copy when scaling has
    // already made one.
    const QImage shown = content(picture, box);
    QImage display = fittedImage(shown, displaySide);
    // A picture small enough to show as it is may still be a view into the whole picture.
    if (!box.isNull() && display.constBits() == shown.constBits())
        display = shown.copy();
    display.setDevicePixelRatio(1);
    loaded.display = display;
    return loaded;
}

std::optional<Loaded> fromFile(const QString& path, int displaySide) {
    const auto file = readRegularFile(path, kMaxImageFileBytes);
    const auto bytes = file ? checkedImageBytes(*file) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    // HEIF decodes whole, or from an embedded thumbnail at least as large as asked: a picture
    // without alpha is shown from that.
    if (isHeifImage(*bytes)) {
        QImage display = decodeImage(*bytes, displaySide);
        if (display.isNull())
            return std::nullopt;
        // The size is asked of the codec because `display` may be reduced. A HEIF picture with
        // alpha goes on to the code below and is decoded again.
        if (!display.hasAlphaChannel()) {
            display.setDevicePixelRatio(1);
            return Loaded{display, HeifCodec::system().imageSize(*bytes), {}};
        }
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && isOpaqueFormat(reader.imageFormat())) {
        // reader.size() is the stored size, before turning: 4000 x 3000 with a quarter turn shows
        // as 3000 x 4000. This flag is also part of the 270 degree and the mirrored quarter turns.
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            size.transpose();
        QImage display = decodeImage(*bytes, displaySide);
        if (display.isNull())
            return std::nullopt;
        display.setDevicePixelRatio(1);
        return Loaded{display, size, {}};
    }
    const QImage picture = decodeImage(*bytes);
    if (picture.isNull())
        return std::nullopt;
    return fromPicture(picture, displaySide);
}

QImage read(const QString& path, const QRect& contentRect, int maxSide) {
    const auto file = readRegularFile(path, kMaxImageFileBytes);
    const auto bytes = file ? checkedImageBytes(*file) : std::nullopt;
    if (!bytes)
        return {};
    if (!contentRect.isNull()) {
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // This branch may decode through the reader directly, so the bound is tested here, before
        // any pixels are read.
        if (!isWithinSourceBound(size))
            return {};
        const QRect clip = contentRect & QRect(QPoint(0, 0), size);
        // The reader clips before it turns a picture upright; the content was found upright.
        if (size.isValid() && !clip.isEmpty() && reader.transformation() == QImageIOHandler::TransformationNone) {
            reader.setClipRect(clip);
            // The target comes from the clip, not from the whole size, because the reader scales
            // what is left after clipping.
            const QSize target = fittedImageSize(clip.size(), maxSide);
            if (target != clip.size() && !requestScaledSize(reader, target))
                return {};
            return fitted(reader.read(), maxSide);
        }
        const QImage whole = decodeImage(*bytes);
        // A box that no longer overlaps the picture, say after the file was replaced by a smaller
        // one, gives the whole picture instead of nothing.
        const QRect upright = contentRect & whole.rect();
        return fitted(upright.isEmpty() ? whole : whole.copy(upright), maxSide);
    }
    QImage image = decodeImage(*bytes, maxSide);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace kelvane::RackPicture
