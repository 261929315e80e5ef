#pragma once

#include "core/rack/RackPhotoItem.h"

#include <functional>
#include <optional>

namespace kelvane {

// A markup save's work off the main thread: the item's whole picture read, the marks drawn into
// it, the result written where it belongs. Nothing is written unless all of it succeeded.
namespace MarkupWriteBack {

// Draws marks into an item's whole picture: gives the marked picture, or none when drawing failed.
using Drawing = std::function<std::optional<QImage>(const QImage& picture)>;

// What a save wrote, for the item to show and point at; or why it wrote nothing.
struct Result {
    QUuid id;
    std::optional<QUrl> url; // none when nothing was written
    QImage display;
    QSize pixelSize;
    QRect contentRect;
    QString failure;
};

// The item as it is once `written` has landed in it: it points at the file written and shows it.
RackPhotoItem withResult(RackPhotoItem item, const Result& written);

// Only png and jpg/jpeg files are written in place, with the margins around the item's content
// kept unless the marks cut them; other files get a PNG next to them, items without a usable file
// an exported PNG. Any thread.
Result write(const RackPhotoItem& item, const Drawing& draw, const QString& exportFolder, int displaySide);

} // namespace MarkupWriteBack

} // namespace kelvane
