#pragma once

#include <QString>

namespace kelvane {

// The marks that tell a fresh screen capture from a file that merely arrived: a download-origin
// mark (browsers record where a download came from) and the screen-capture mark. Symbolic links
// are not followed. Safe from any thread.
class ScreenCaptureMarks {
public:
    virtual ~ScreenCaptureMarks() = default;

    // True when the item exists and carries no download-origin mark.
    virtual bool isNotQuarantined(const QString& path) const = 0;
    // True when the item exists and carries the screen-capture mark.
    virtual bool hasScreenshotAttribute(const QString& path) const = 0;

    static ScreenCaptureMarks& system();
};

} // namespace kelvane
