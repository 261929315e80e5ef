/*
 * Lists the volumes the test sets and records each detach() by mount point. Detaching succeeds for
 * disk images alone, but a refused call is recorded too, and `volumes` stays as it was.
 */
#pragma once

#include "platform/MountedVolumes.h"

#include <QMutex>

namespace kelvane::test {

class FakeMountedVolumes final : public MountedVolumes {
public:
    QList<MountedVolume> list() const override { return volumes; }
    bool detach(const MountedVolume& volume) override {
        QMutexLocker lock(&m_mutex);
        m_detached.append(volume.mountPoint);
        return volume.isDiskImage;
    }
    QStringList detached() const {
        QMutexLocker lock(&m_mutex);
        return m_detached;
    }

    QList<MountedVolume> volumes;

private:
    mutable QMutex m_mutex;
    QStringList m_detached;
};

} // namespace kelvane::test
