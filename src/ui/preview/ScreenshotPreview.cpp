#include "ui/preview/ScreenshotPreview.h"

namespace kelvane {

ScreenshotPreview& ScreenshotPreview::shared() {
    static ScreenshotPreview* preview = new ScreenshotPreview;
    return *preview;
}

void ScreenshotPreview::show(const RackPhotoItem&, bool) {}

} // namespace kelvane
