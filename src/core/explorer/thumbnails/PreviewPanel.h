#pragma once

#include <QString>

namespace kelvane {

// The window that shows one file large. The widget layer provides it; the preview service drives
// it. Main thread only.
class PreviewPanel {
public:
    virtual ~PreviewPanel() = default;

    virtual bool isPanelVisible() const = 0;
    // Shows the item at `path` in place of what was shown and brings the window to the front
    // when hidden.
    virtual void showItem(const QString& path) = 0;
    virtual void orderOut() = 0;
};

} // namespace kelvane
