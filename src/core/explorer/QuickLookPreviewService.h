#pragma once

#include <QString>

namespace kelvane {

// The preview window that shows one file at a time and follows the explorer's focus. The
// explorer model only drives it; the window implements it.
class QuickLookPreviewService {
public:
    virtual ~QuickLookPreviewService() = default;

    // Whether the preview window exists and is visible.
    virtual bool isShowing() const = 0;
    // Shows the file, or closes the window when it already shows that file; an empty path
    // closes a visible window.
    virtual void togglePreview(const QString& url) = 0;
    // Shows the file, opening the window when needed.
    virtual void updatePreview(const QString& url) = 0;
    // Closes the window when it is visible.
    virtual void hide() = 0;
};

} // namespace kelvane
