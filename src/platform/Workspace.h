#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

namespace kelvane {

// The desktop's view of files: opening in the default application and the icon of an item.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Hands the URL to the desktop's default application; the launch itself is not awaited.
    virtual bool openUrl(const QUrl& url) = 0;

    // The theme icon for the item's type (by name, its content is never read), `size` pixels
    // square; a null image when the theme has none. Main thread only.
    virtual QImage iconForFile(const QString& path, int size) = 0;

    static Workspace& system();
};

} // namespace kelvane
