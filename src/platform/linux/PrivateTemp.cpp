#include "platform/PrivateTemp.h"

#include <QDir>
#include <QTemporaryDir>

namespace kelvane {

QString privateTempFolder() {
    // QTemporaryDir creates the folder with 0700 under a random name and removes it at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kelvane-XXXXXX"));
    return folder.path();
}

} // namespace kelvane
