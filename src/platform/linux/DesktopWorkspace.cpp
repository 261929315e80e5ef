#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

namespace kelvane {

namespace {

class DesktopWorkspace final : public Workspace {
public:
    DesktopWorkspace() {
        // Without a desktop session Qt only knows the nearly empty hicolor theme.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    QImage iconForFile(const QString& path, int size) override {
        const QFileInfo info(path);
        const QMimeType mime = info.isDir() ? m_mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                            : m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QString key = mime.name() + QLatin1Char('@') + QString::number(size);
        const auto cached = m_icons.constFind(key);
        if (cached != m_icons.constEnd())
            return *cached;
        QIcon icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(mime.genericIconName());
        if (icon.isNull())
            icon =
                QIcon::fromTheme(info.isDir() ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
        const QImage image = icon.isNull() ? QImage() : icon.pixmap(size, size).toImage();
        m_icons.insert(key, image);
        return image;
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
