#pragma once

#include "core/rack/RackPhotoItem.h"
#include "core/rack/cloth/FrameTicker.h"

#include <functional>
#include <memory>

namespace kelvane {

class AppSettings;
class Clock;
class PhotoRackManager;
class RackDragOut;

// What the rack view works with; `system()` gives the real ones.
struct RackViewServices {
    PhotoRackManager& rack;
    AppSettings& settings;
    RackDragOut& dragOut;
    const Clock& clock;
    // Opens the preview of one item, in markup mode or not.
    std::function<void(const RackPhotoItem& item, bool markup)> showPreview;
    // Shows a file selected in the file manager.
    std::function<void(const QString& path)> revealFile;
    // Shares a file: a new mail with it attached.
    std::function<void(const QString& path)> shareFile;
    // The frame tickers of the cloths.
    std::function<std::unique_ptr<FrameTicker>()> makeTicker = [] { return FrameTicker::create(); };

    static RackViewServices system();
};

} // namespace kelvane
