/*
 * Turns launch at login on and off by writing or removing one desktop entry in the autostart
 * folder. A marker line in the entry tells our own file from a foreign one, and both isEnabled and
 * setEnabled look for it before they trust or touch the file. The entry itself is the only state,
 * so a change made on disk shows at the next call.
 */
#include "platform/linux/XdgLaunchAtLogin.h"

#include "platform/AtomicFile.h"
#include "platform/InstallRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kelvane {

namespace {
const QString kEntryName = QStringLiteral("kelvane.desktop");
const QByteArray kMarker = "X-Kelvane-Autostart=true";
} // namespace

XdgLaunchAtLogin::XdgLaunchAtLogin(const QString& autostartFolder, const QString& program)
    : m_folder(autostartFolder), m_program(program) {}

QString XdgLaunchAtLogin::entryPath() const {
    return m_folder + QLatin1Char('/') + kEntryName;
}

bool XdgLaunchAtLogin::isEnabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(64 * 1024);
    // A hidden entry, or one a person or another program put there, does not count as ours.
    static const QRegularExpression hidden(QStringLiteral("^Hidden\\s*=\\s*true\\s*$"),
                                           QRegularExpression::MultilineOption);
    return text.contains(kMarker) && !hidden.match(QString::fromUtf8(text)).hasMatch();
}

// Paths made of plain characters pass unchanged; others are quoted and escaped twice. For /opt/a$b
// the loop gives /opt/a\$b, the replace turns that into /opt/a\\$b, and quotes go around it. A
// backslash in the path ends up as four.
QString XdgLaunchAtLogin::execValue(const QString& program) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (plain.match(program).hasMatch())
        return program;
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The quoting level above, then the string level of the entry, which doubles backslashes.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool XdgLaunchAtLogin::setEnabled(bool enabled) {
    if (!enabled) {
        QFile entry(entryPath());
        // With no entry there is nothing to remove, which counts as success.
        if (!entry.exists())
            return true;
        if (!isEnabled())
            return false; // not ours: left alone
        return entry.remove();
    }
    // Someone else's entry under our name is never replaced.
    if (QFileInfo::exists(entryPath())) {
        // The marker alone decides here, unlike in isEnabled: an entry of ours that was hidden is
        // rewritten without its Hidden line and so works again.
        QFile existing(entryPath());
        if (!existing.open(QIODevice::ReadOnly) || !existing.read(64 * 1024).contains(kMarker))
            return false;
    }
    if (!QDir().mkpath(m_folder))
        return false;
    const QByteArray entry =
        "[Desktop Entry]\nType=Application\nName=Kelvane\n"
        "Comment=Files what lands in your folders and keeps a rack of screenshots\nExec=" +
        execValue(m_program).toUtf8() + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n" + kMarker + "\n";
    return AtomicFile::write(entryPath(), entry,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
}

QString XdgLaunchAtLogin::launcherProgram(const QString& executable) {
    if (const std::optional<QString> root = InstallRoot::rootOf(executable))
        return InstallRoot(*root).currentBinary();
    return QFileInfo(executable).absoluteFilePath();
}

LaunchAtLogin& LaunchAtLogin::system() {
    // Folder and program are fixed on the first call, which has to come after the application
    // object exists, as applicationFilePath() depends on it.
    static XdgLaunchAtLogin launcher(
        QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart"),
        XdgLaunchAtLogin::launcherProgram(QCoreApplication::applicationFilePath()));
    return launcher;
}

} // namespace kelvane
