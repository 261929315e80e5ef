#pragma once

#include "platform/InstalledApplications.h"

#include <QStringList>

namespace kelvane {

// Looks through the given application folders (subfolders included) for desktop entries.
class DesktopEntryApplications final : public InstalledApplications {
public:
    explicit DesktopEntryApplications(QStringList applicationFolders);

    bool isInstalled(const QString& applicationName) const override;

private:
    QStringList m_folders;
};

} // namespace kelvane
