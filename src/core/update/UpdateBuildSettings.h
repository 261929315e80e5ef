#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace kelvane {

// What the build decides about updates: the program's version, where the manifest and the
// download page are, the keys that sign releases, and the manifest key of this platform.
struct UpdateBuildSettings {
    QString version;
    QUrl manifestURL;
    QUrl downloadPage;
    QList<QByteArray> publicKeys; // none: this build never installs an update
    QString platform;             // "linux-x86_64", by the build's processor

    static UpdateBuildSettings current();
};

} // namespace kelvane
