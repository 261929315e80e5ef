#pragma once

#include "platform/MountedVolumes.h"

#include <QStringList>

namespace kelvane {

class ProcessRunner;

// Reads the mount table and detaches through udisksctl (no polkit prompt, no force).
class UdisksMountedVolumes final : public MountedVolumes {
public:
    UdisksMountedVolumes(ProcessRunner& runner, QString udisksctl, QString mountInfoPath,
                         QStringList mediaRoots);

    QList<MountedVolume> list() const override;
    bool detach(const MountedVolume& volume) override;

    // /media/$USER and /run/media/$USER of the current user.
    static QStringList userMediaRoots();

private:
    ProcessRunner& m_runner;
    QString m_udisksctl;
    QString m_mountInfoPath;
    QStringList m_mediaRoots;
};

} // namespace kelvane
