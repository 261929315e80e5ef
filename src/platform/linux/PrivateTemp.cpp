#include "platform/PrivateTemp.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>

namespace kelvane {

namespace {

std::atomic_bool made = false;

QTemporaryDir& folder() {
    // QTemporaryDir creates the folder with 0700 under a random name and removes it at exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kelvane-XXXXXX"));
    made = true;
    return dir;
}

} // namespace

QString privateTempFolder() {
    return folder().path();
}

void removePrivateTempFolder() {
    if (made)
        folder().remove();
}

} // namespace kelvane
