#pragma once

#include <memory>

class QMimeData;

namespace kelvane {

// What a drop on the status item or the open popover may hang on the rack: local files that
// exist, or image data. Nothing while one of the rack's own items is being dragged out.
bool acceptsRackDrop(const QMimeData& data, bool dragOutRunning);

// The part of a drop the rack takes: only the existing local files when there are any, else the
// image data; none when neither is there.
std::unique_ptr<QMimeData> usableRackDrop(const QMimeData& data);

} // namespace kelvane
