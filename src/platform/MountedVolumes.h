#pragma once

#include <QList>
#include <QString>

namespace kelvane {

struct MountedVolume {
    QString name; // the mount point's last component
    QString mountPoint;
    QString device;
    bool isDiskImage = false; // backed by a loop device
};

// The removable volumes mounted for the user (under /media/$USER and /run/media/$USER).
class MountedVolumes {
public:
    virtual ~MountedVolumes() = default;

    // In mount order; empty when the mounts cannot be read.
    virtual QList<MountedVolume> list() const = 0;

    // Unmounts a disk-image volume and releases its loop device, never forcing; blocks until
    // done. Returns false when anything failed (a volume that is not a disk image is refused).
    virtual bool detach(const MountedVolume& volume) = 0;

    static MountedVolumes& system();
};

} // namespace kelvane
