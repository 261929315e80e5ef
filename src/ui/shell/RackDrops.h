#pragma once

class QMimeData;

namespace kelvane {

// Whether a drop on the status item or the open popover may hang on the rack: what the rack takes,
// and nothing while one of the rack's own items is being dragged out.
bool acceptsRackDrop(const QMimeData& data, bool dragOutRunning);

} // namespace kelvane
