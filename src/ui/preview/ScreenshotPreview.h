#pragma once

#include "core/rack/RackPhotoItem.h"

#include <QObject>

namespace kelvane {

// The one preview and markup window for rack items.
class ScreenshotPreview : public QObject {
    Q_OBJECT
public:
    static ScreenshotPreview& shared();

    void show(const RackPhotoItem& item, bool startInMarkupMode);
    bool isVisible() const { return false; }
};

} // namespace kelvane
