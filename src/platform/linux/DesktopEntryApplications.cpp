/*
 * Tells whether an application is installed by searching for its desktop entry. Each query walks
 * the folders anew and stops at the first match, so new installations are seen without a restart.
 * A name matches either the entry's file name or its Name, ignoring case.
 */
#include "platform/linux/DesktopEntryApplications.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace kelvane {

namespace {

// The untranslated Name of the [Desktop Entry] group.
QString entryName(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    // Desktop entries are small; a huge file is not one.
    for (int lines = 0; lines < 2000 && !file.atEnd(); ++lines) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // A second group header ends the search, so the Name of a later action group is not
            // mistaken for the application's.
            if (inEntry)
                break;
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The key must be exactly "Name"; a translated "Name[de]" is passed over.
        if (inEntry && eq > 0 && line.left(eq).trimmed() == QLatin1String("Name"))
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

DesktopEntryApplications::DesktopEntryApplications(QStringList applicationFolders)
    : m_folders(std::move(applicationFolders)) {}

bool DesktopEntryApplications::isInstalled(const QString& applicationName) const {
    const QString wanted = applicationName.trimmed();
    // An empty name would equal the empty result of an entry that has no Name or cannot be opened.
    if (wanted.isEmpty())
        return false;
    for (const QString& folder : m_folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = it.fileName().chopped(int(qstrlen(".desktop")));
            // The file name is tested first, so the entry is opened only when that fails.
            if (id.compare(wanted, Qt::CaseInsensitive) == 0 ||
                entryName(path).compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

InstalledApplications& InstalledApplications::system() {
    static DesktopEntryApplications applications(
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    return applications;
}

} // namespace kelvane
