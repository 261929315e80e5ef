/*
 * Connects the program to the desktop: default applications, file icons, the file manager, a
 * terminal and mail. Opening and revealing go through Qt and D-Bus, while the terminal and the
 * mail program are looked up as executables and started detached. A true result from those two
 * therefore says nothing about how the started program fares. The one shared instance also holds
 * the icon cache.
 */
#include "platform/Workspace.h"

#include "platform/FileIcons.h"
#include "platform/ProcessRunner.h"

#include <QDBusConnection>
#include <QDBusMessage>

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
        // Files of one type share an entry per size, such as "text/plain@32".
        const QString key = type.name() + QLatin1Char('@') + QString::number(size);
        auto found = m_icons.constFind(key);
        // A null image is stored as well, so a type without an icon is looked up only once. The
        // cache has no lock, which is why calls must stay on one thread.
        if (found == m_icons.constEnd())
            found = m_icons.insert(key, mimeIconImage(type, folder, size));
        return *found;
    }

    bool revealItems(const QStringList& paths) override {
        if (paths.isEmpty())
            return false;
        QStringList uris;
        for (const QString& path : paths)
            uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << uris << QString();
        // This blocks the caller for up to three seconds; an error or a timeout leads to the
        // fallback below.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kRevealTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        return openUrl(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()));
    }

    bool openTerminal(const QString& folder) override {
        const QString terminal = ProcessRunner::findExecutable({QStringLiteral("x-terminal-emulator")});
        // The checks run left to right, so nothing is started without a terminal or an existing
        // folder.
        return !terminal.isEmpty() && QFileInfo(folder).isDir() &&
               ProcessRunner::system().startDetached(terminal, {}, folder);
    }

    bool composeMailWithAttachments(const QStringList& files) override {
        const QString mailer = ProcessRunner::findExecutable({QStringLiteral("xdg-email")});
        if (mailer.isEmpty() || files.isEmpty())
            return false;
        QStringList arguments;
        // Each file gets its own option: a.pdf and b.pdf become --attach a.pdf --attach b.pdf.
        for (const QString& file : files)
            arguments << QStringLiteral("--attach") << file;
        return ProcessRunner::system().startDetached(mailer, arguments);
    }

private:
    static constexpr int kRevealTimeoutMs = 3000;
    QMimeDatabase m_mimes;
    QHash<QString, QImage> m_icons;
};

} // namespace

Workspace& Workspace::system() {
    static DesktopWorkspace workspace;
    return workspace;
}

} // namespace kelvane
