#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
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

    // Shows the items selected in the desktop's file manager (org.freedesktop.FileManager1 over
    // D-Bus); without one, opens the first item's folder. False when neither worked.
    virtual bool revealItems(const QStringList& paths) = 0;

    // Starts a terminal (x-terminal-emulator) working in `folder`; nothing is run in it.
    virtual bool openTerminal(const QString& folder) = 0;

    // Starts a new mail message with the files attached (xdg-email --attach).
    virtual bool composeMailWithAttachments(const QStringList& files) = 0;

    static Workspace& system();
};

} // namespace kelvane
