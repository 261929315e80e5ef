/*
 * Changes preview state and emits changed() afterwards, so listeners read the new values;
 * setMarkupMode and undoAnnotation stay silent when nothing changes, while clearHover emits on
 * each call.
 */
#include "core/preview/ScreenshotPreviewState.h"

namespace kelvane {

void ScreenshotPreviewState::setMarkupMode(bool on) {
    if (on == m_isMarkupMode)
        return;
    m_isMarkupMode = on;
    emit changed();
}

void ScreenshotPreviewState::clearHover() {
    hoverPoint.reset();
    hoverHexColor.reset();
    hoverColor.reset();
    hoverLoupeImage = QImage();
    emit changed();
}

void ScreenshotPreviewState::undoAnnotation() {
    if (!annotations.isEmpty())
        annotations.removeLast();
    else if (cropRect)
        cropRect.reset();
    else
        return;
    emit changed();
}

} // namespace kelvane
