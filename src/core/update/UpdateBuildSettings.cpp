#include "core/update/UpdateBuildSettings.h"

#include "core/update/ReleaseStatement.h"

#include <QSysInfo>

// Made by the build from the project version and its KELVANE_UPDATE_* settings.
#include "UpdateBuildConfig.h"

namespace kelvane {

UpdateBuildSettings UpdateBuildSettings::current() {
    UpdateBuildSettings settings;
    settings.version = QStringLiteral(KELVANE_VERSION);
    settings.manifestURL = QUrl(QStringLiteral(KELVANE_UPDATE_MANIFEST_URL));
    settings.downloadPage = QUrl(QStringLiteral(KELVANE_UPDATE_DOWNLOAD_PAGE));
    settings.publicKeys = parsePublicKeys(QStringLiteral(KELVANE_UPDATE_PUBLIC_KEYS));
    settings.platform = QStringLiteral("linux-") + QSysInfo::buildCpuArchitecture();
    return settings;
}

} // namespace kelvane
