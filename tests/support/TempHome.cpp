/*
 * Gives a test process a throwaway home and makes files and folders inside it.
 * installProcessHome() has to run first: it creates the folder, fills it through prepareHome() and
 * points the environment at it, and home(), path() and makeTempFolder() then build on that folder.
 * The state they share is g_home, which an exit handler deletes together with the folder's
 * contents.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>
#include <sys/stat.h>

namespace kelvane::test {

namespace {
QTemporaryDir* g_home = nullptr;
}

// A second call does nothing, so the home stays the same for the whole process.
void TempHome::installProcessHome() {
    if (g_home)
        return;
    g_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kelvane-test-XXXXXX"));
    for (const auto& [name, value] : prepareHome(g_home->path()))
        qputenv(name.toLatin1().constData(), QFile::encodeName(value));
    // Deleting the QTemporaryDir removes the folder from disk; a process that ends without its
    // exit handlers leaves it behind.
    std::atexit([] {
        delete g_home;
        g_home = nullptr;
    });
}

QList<std::pair<QString, QString>> prepareHome(const QString& home) {
    for (const char* sub : {".config", ".local/share", ".cache", ".local/state", "Desktop", "Documents",
                            "Downloads", "Pictures", "Videos", "Music", ".runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    ::chmod(QFile::encodeName(home + QStringLiteral("/.runtime")).constData(), 0700);
    return {{QStringLiteral("HOME"), home},
            {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config")},
            {QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share")},
            {QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache")},
            {QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state")},
            {QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/.runtime")}};
}

// Without an installed home this falls back to the user's own, so paths built from it then point
// into the real home folder.
QString TempHome::home() {
    return g_home ? g_home->path() : QDir::homePath();
}

QString TempHome::path(const QString& relative) {
    return home() + QLatin1Char('/') + relative;
}

// Replaces existing content. Returns an empty string when the file cannot be opened.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

// An unreadable file and an empty one both give an empty array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The first 12 hex digits of a random UUID set calls with the same prefix apart, as in
// work/t-0123456789ab.
QString makeTempFolder(const QString& prefix) {
    const QString path = TempHome::path(QStringLiteral("work/") + prefix + QLatin1Char('-') +
                                        QUuid::createUuid().toString(QUuid::Id128).left(12));
    QDir().mkpath(path);
    return path;
}

// The variable decides who makes the folder: for "crash" the first caller finds
// KELVANE_TEST_SHARED_crash unset, makes the folder and sets it, while a later call or a child
// process finds it set and returns the same path.
QString folderSharedWithChild(const QString& name) {
    const QByteArray variable = "KELVANE_TEST_SHARED_" + name.toLatin1();
    if (!qEnvironmentVariableIsSet(variable.constData())) {
        const QByteArray folder = QFile::encodeName(makeTempFolder(name));
        qputenv(variable.constData(), folder);
        qputenv("TMPDIR", folder);
    }
    return qEnvironmentVariable(variable.constData());
}

std::unique_ptr<QTemporaryDir> makeFolderOnOtherFileSystem() {
    const QString shm = QStringLiteral("/dev/shm");
    // When the temporary HOME itself lies on the file system of /dev/shm, a folder there would not
    // be on another one, so the answer is null.
    if (!QFileInfo(shm).isWritable() || QStorageInfo(shm).device() == QStorageInfo(TempHome::home()).device())
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/kelvane-test-XXXXXX"));
    // The move is needed because a conditional expression does not move a local by itself, and a
    // unique_ptr cannot be copied.
    return folder->isValid() ? std::move(folder) : nullptr;
}

} // namespace kelvane::test
