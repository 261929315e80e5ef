#include "platform/StandardFolders.h"

#include <QDir>

namespace kelvane {

QString StandardFolders::programData() const {
    return applicationSupport() + QStringLiteral("/Pindle");
}

bool StandardFolders::isUsable(const QString& folder) const {
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(folder);
    return clean != QLatin1String("/") && clean != QDir::cleanPath(home());
}

} // namespace kelvane
