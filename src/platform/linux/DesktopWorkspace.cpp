#include "platform/Workspace.h"

#include "platform/FileIcons.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace kelvane {

namespace {

class DesktopWorkspace final : public Workspace {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    QImage iconForFile(const QString& path, int size) override {
        // Asked for every row on every redraw: judged by name only, one icon per type and size.
        const QFileInfo info(path);
        const bool folder = info.isDir();
        const QMimeType type = folder ? m_mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                      : m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QString key = type.name() + QLatin1Char('@') + QString::number(size);
        auto found = m_icons.constFind(key);
        if (found == m_icons.constEnd())
            found = m_icons.insert(key, mimeIconImage(type, folder, size));
        return *found;
    }

private:
    QMimeDatabase m_mimes;
    QHash<QString, QImage> m_icons;
};

} // namespace

Workspace& Workspace::system() {
    static DesktopWorkspace workspace;
    return workspace;
}

} // namespace kelvane
