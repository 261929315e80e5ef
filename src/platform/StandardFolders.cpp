/*
 * Derives paths from the folders a subclass supplies, and tells usable ones from home and the
 * root.
 */
#include "platform/StandardFolders.h"

#include <QDir>

namespace kelvane {

QString StandardFolders::programData() const {
    return applicationSupport() + QStringLiteral("/Pindle");
}

QString StandardFolders::expandingTilde(const QString& path) const {
    if (path == QLatin1String("~"))
        return home();
    // mid(1) keeps the slash: "~/a" becomes home() + "/a", while "~name/a" stays as it is.
    if (path.startsWith(QLatin1String("~/")))
        return home() + path.mid(1);
    return path;
}

bool StandardFolders::isUsable(const QString& folder) const {
    if (folder.isEmpty())
        return false;
    // Cleaned on both sides, so a trailing slash cannot hide the home folder.
    const QString clean = QDir::cleanPath(folder);
    return clean != QLatin1String("/") && clean != QDir::cleanPath(home());
}

} // namespace kelvane
