/*
 * Lists the volumes mounted directly under the user's media folders and detaches those that are
 * disk images. Each listing reads the mount table afresh and keeps the lines whose mount point has
 * one of the media roots as its parent. A volume from that list can then be passed to detach,
 * which runs udisksctl and waits for it. The shared instance fixes the tool's path and the media
 * roots when it is first asked for.
 */
#include "platform/linux/UdisksMountedVolumes.h"

#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace kelvane {

namespace {

// Mount table fields escape space, tab, newline and backslash as three octal digits.
QString unescapeMountField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "My\040Disk" gives octal 40, which is 32, so the result is "My Disk". Three digits can
        // reach 511 (\777); a value above 255 fits no byte, and the backslash is then kept as it
        // stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && value < 256) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

constexpr int kUdisksTimeoutMs = 60000;

} // namespace

UdisksMountedVolumes::UdisksMountedVolumes(ProcessRunner& runner, QString udisksctl, QString mountInfoPath,
                                           QStringList mediaRoots)
    : m_runner(runner), m_udisksctl(std::move(udisksctl)), m_mountInfoPath(std::move(mountInfoPath)),
      m_mediaRoots(std::move(mediaRoots)) {}

// The account database comes before the USER variable. With no name from either, there are no
// roots and list() finds nothing.
QStringList UdisksMountedVolumes::userMediaRoots() {
    const struct passwd* pw = ::getpwuid(::getuid());
    const QString user = pw && pw->pw_name ? QFile::decodeName(pw->pw_name) : qEnvironmentVariable("USER");
    if (user.isEmpty())
        return {};
    return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
}

QList<MountedVolume> UdisksMountedVolumes::list() const {
    QFile file(m_mountInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<MountedVolume> volumes;
    // "id parent major:minor root mountpoint options [optional...] - fstype source superoptions"
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so the device can only be found by counting from
        // the "-". The first five fields are fixed, hence a separator below index 5 marks a
        // malformed line.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 5 || separator + 2 >= fields.size())
            continue;
        const QString mountPoint = unescapeMountField(fields[4]);
        // "/media/u/Disk" has the parent "/media/u" and the name "Disk"; "/media/u/a/b" has the
        // parent "/media/u/a" and is skipped.
        const QString parent = QDir::cleanPath(mountPoint + QStringLiteral("/.."));
        if (!m_mediaRoots.contains(parent))
            continue;
        MountedVolume volume;
        volume.mountPoint = mountPoint;
        volume.name = mountPoint.mid(parent.size() + 1);
        volume.device = unescapeMountField(fields[separator + 2]);
        volume.isDiskImage = volume.device.startsWith(QLatin1String("/dev/loop"));
        volumes.append(volume);
    }
    return volumes;
}

// Unmounting comes first, as the loop device is still in use while mounted. If only the second
// step fails, the result is false although the volume is already unmounted.
bool UdisksMountedVolumes::detach(const MountedVolume& volume) {
    if (!volume.isDiskImage || m_udisksctl.isEmpty())
        return false;
    const QStringList common = {QStringLiteral("--block-device"), volume.device,
                                QStringLiteral("--no-user-interaction")};
    if (!m_runner.run(m_udisksctl, QStringList{QStringLiteral("unmount")} + common, kUdisksTimeoutMs)
             .succeeded())
        return false;
    return m_runner.run(m_udisksctl, QStringList{QStringLiteral("loop-delete")} + common, kUdisksTimeoutMs)
        .succeeded();
}

MountedVolumes& MountedVolumes::system() {
    static UdisksMountedVolumes volumes(
        ProcessRunner::system(), ProcessRunner::findExecutable({QStringLiteral("udisksctl")}),
        QStringLiteral("/proc/self/mountinfo"), UdisksMountedVolumes::userMediaRoots());
    return volumes;
}

} // namespace kelvane
