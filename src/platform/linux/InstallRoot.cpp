/*
 * Keeps versions of the program side by side under one root folder and selects one through the
 * symbolic link current, with previous naming the one before. locate decides whether an executable
 * sits in such a root and whether the user owns what it runs from. For an update, activate moves a
 * prepared tree, such as one from createStaging, into versions and switches both links; the Switch
 * it returns holds what rollBack needs to undo that. prune also deletes staging folders, so it
 * must not run between createStaging and activate. The state lives in the links on disk, which are
 * read when needed.
 */
#include "platform/InstallRoot.h"

#include "platform/linux/NoReplaceMove.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

const QString kCurrent = QStringLiteral("current");
const QString kPrevious = QStringLiteral("previous");
const QString kVersions = QStringLiteral("versions");
// prune finds leftovers in the root by these two prefixes, so temporary names made here must start
// with one of them.
const QString kStagingPrefix = QStringLiteral(".staging-");
const QString kLinkPrefix = QStringLiteral(".link-");

// Call this straight after the failed call, because a later library call may overwrite errno.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Returns an empty string when the path is missing or is not a link. setLink takes an empty target
// as "remove the link", so a saved result can be handed back to it unchanged.
QString readLinkText(const QString& path) {
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size() - 1);
    if (length < 0)
        return {};
    // readlink adds no terminating zero; its return value is what marks the end of the text.
    buffer.truncate(int(length));
    return QFile::decodeName(buffer);
}

// Owned by `userId` and not writable by everyone; `what` names the folder in a refusal.
QString ownershipRefusal(const QString& path, quint32 userId) {
    struct stat facts {};
    if (::lstat(QFile::encodeName(path).constData(), &facts) != 0)
        return path + QStringLiteral(": ") + systemError();
    if (facts.st_uid != userId)
        return path + QStringLiteral(" belongs to another account");
    // Only the write bit for others is tested: mode 0775 passes, 0777 is refused.
    if (facts.st_mode & S_IWOTH)
        return path + QStringLiteral(" is writable by everyone");
    return {};
}

// Points `name` in the root at `target`: a new link under a temporary name, renamed over the old
// one, so readers see the old or the new link and never none. An empty target removes the link.
bool setLink(const QString& root, const QString& name, const QString& target, QString* error) {
    const QString path = root + QLatin1Char('/') + name;
    if (target.isEmpty()) {
        // A link that is already gone counts as removed.
        if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
            return true;
        if (error)
            *error = systemError();
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary name lies in the root itself, since rename replaces atomically only within
        // one file system. If the name is taken, symlink fails with EEXIST and the next round
        // draws another number.
        const QString temporary =
            root + QLatin1Char('/') + kLinkPrefix + QString::number(::getpid()) + QLatin1Char('-') +
            QString::number(QRandomGenerator::global()->generate());
        if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(temporary).constData()) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0)
            return true;
        // The reason is saved before unlink, which may change errno.
        const QString reason = systemError();
        ::unlink(QFile::encodeName(temporary).constData());
        if (error)
            *error = reason;
        return false;
    }
    if (error)
        *error = systemError();
    return false;
}

} // namespace

namespace {

// The folders of an install that `executable` would run from: root, versions, the version, bin.
struct Layout {
    QString binary;
    QString bin;
    QString version;
    QString versions;
    QString root;

    // Resolves links first, so a start through current/bin/kelvane gives the real path. For
    // /home/u/app/versions/v7/bin/kelvane, bin is /home/u/app/versions/v7/bin, version is
    // /home/u/app/versions/v7 and root is /home/u/app.
    explicit Layout(const QString& executable) {
        const QFileInfo file(QFileInfo(executable).canonicalFilePath());
        binary = file.absoluteFilePath();
        bin = file.absolutePath();
        version = QFileInfo(bin).absolutePath();
        versions = QFileInfo(version).absolutePath();
        root = QFileInfo(versions).absolutePath();
        // An empty root is the sign that the path does not have this shape; callers test it before
        // they use the other fields.
        if (!file.exists() || file.fileName() != QLatin1String("kelvane") || QFileInfo(bin).fileName() != QLatin1String("bin") ||
            QFileInfo(versions).fileName() != kVersions || root == versions)
            root.clear();
    }

    // Compares resolved paths, because the link text itself is relative. A plain folder named
    // current does not count.
    bool isCurrent() const {
        const QFileInfo current(root + QLatin1Char('/') + kCurrent);
        return current.isSymLink() && current.canonicalFilePath() == version;
    }
};

} // namespace

// Checks only the folder shape and the current link; ownership and root rights are tested in
// locate alone.
std::optional<QString> InstallRoot::rootOf(const QString& executable) {
    const Layout layout(executable);
    if (layout.root.isEmpty() || !layout.isCurrent())
        return std::nullopt;
    return layout.root;
}

// On failure refusal holds the reason and path stays empty; on success it is the other way round.
InstallRootLookup InstallRoot::locate(const QString& executable, quint32 userId, bool runningAsRoot) {
    InstallRootLookup lookup;
    if (runningAsRoot) {
        lookup.refusal = QStringLiteral("the program runs as root");
        return lookup;
    }
    const Layout layout(executable);
    if (layout.root.isEmpty()) {
        lookup.refusal = QStringLiteral("%1 is not a per-user install").arg(executable);
        return lookup;
    }
    if (!layout.isCurrent()) {
        lookup.refusal = QStringLiteral("%1 is not the current version").arg(layout.version);
        return lookup;
    }
    // Each level is checked, because whoever can write to a folder can swap what lies below it.
    // The last passing item leaves refusal empty.
    for (const QString& item : {layout.root, layout.versions, layout.version, layout.bin, layout.binary}) {
        lookup.refusal = ownershipRefusal(item, userId);
        if (!lookup.refusal.isEmpty())
            return lookup;
    }
    lookup.path = layout.root;
    return lookup;
}

// Ownership is compared with the real user, but the root test uses the effective one, so a process
// raised to root by set-user-id is refused too.
InstallRootLookup InstallRoot::locateRunning() {
    return locate(QCoreApplication::applicationFilePath(), ::getuid(), ::geteuid() == 0);
}

// The path goes through the link, so the same string leads to the new version after a switch.
QString InstallRoot::currentBinary() const {
    return m_path + QLatin1Char('/') + kCurrent + QLatin1Char('/') + QLatin1String(kBinary);
}

// Gives the stored link text, such as versions/v7, not a resolved path. activate saves it in this
// form so that it can be written back as it was.
QString InstallRoot::currentTarget() const {
    return readLinkText(m_path + QLatin1Char('/') + kCurrent);
}

QString InstallRoot::previousTarget() const {
    return readLinkText(m_path + QLatin1Char('/') + kPrevious);
}

std::optional<QString> InstallRoot::createStaging(QString* error) const {
    // mkdtemp replaces the six X characters in this buffer, so after the call the pattern is the
    // name of the new folder.
    QByteArray pattern = QFile::encodeName(m_path + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) { // mkdtemp makes the folder 0700
        if (error)
            *error = systemError();
        return std::nullopt;
    }
    return QFile::decodeName(pattern);
}

void InstallRoot::discardStaging(const QString& staging) const {
    const QFileInfo info(staging);
    // The tree is removed only if it lies directly in this root and has the staging prefix;
    // another path is ignored without an error.
    if (info.absolutePath() != m_path || !info.fileName().startsWith(kStagingPrefix))
        return;
    linux_fs::removeTree(staging);
}

// Moves the tree first and switches the links last, so current never names a version folder that
// is not yet in place. After the move the tree no longer exists under its old path, even when a
// later step fails.
std::optional<InstallRoot::Switch> InstallRoot::activate(const QString& tree, const QString& version,
                                                         QString* error) const {
    // The name becomes a single folder name: without slashes and with a letter or digit in front,
    // it can be neither ".." nor hidden.
    static const QRegularExpression safeName(QStringLiteral("^[0-9A-Za-z][0-9A-Za-z._+-]{0,63}$"));
    if (!safeName.match(version).hasMatch()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a usable version name").arg(version);
        return std::nullopt;
    }
    Switch change;
    change.oldCurrent = currentTarget();
    change.oldPrevious = previousTarget();
    const QString versions = m_path + QLatin1Char('/') + kVersions;
    QString name;
    for (int attempt = 0; attempt < 100 && name.isEmpty(); ++attempt) {
        // A taken name gets a suffix: v7, then v7~2, v7~3 and so on. The pattern above does not
        // allow "~", so a suffixed folder cannot be mistaken for another version's plain name.
        const QString candidate = attempt == 0 ? version : version + QStringLiteral("~") + QString::number(attempt + 1);
        switch (linux_fs::renameNoReplace(tree, versions + QLatin1Char('/') + candidate, nullptr, error)) {
        case MoveResult::Moved:
            name = candidate;
            break;
        case MoveResult::TargetExists:
            continue;
        default:
            return std::nullopt;
        }
    }
    if (name.isEmpty())
        return std::nullopt;
    // A folder from createStaging has mode 0700; the chmod gives it the usual folder rights now
    // that it is an installed version.
    change.versionFolder = versions + QLatin1Char('/') + name;
    ::chmod(QFile::encodeName(change.versionFolder).constData(), 0755);

    // previous is set first, so a failure there leaves current untouched. On a first install
    // oldCurrent is empty and previous is removed.
    if (!setLink(m_path, kPrevious, change.oldCurrent, error) ||
        !setLink(m_path, kCurrent, kVersions + QLatin1Char('/') + name, error)) {
        // current still has its old target here, so only previous needs restoring before the new
        // folder can go.
        setLink(m_path, kPrevious, change.oldPrevious, nullptr);
        linux_fs::removeTree(change.versionFolder);
        return std::nullopt;
    }
    return change;
}

// current must move away before the version folder is deleted. If that fails, the folder stays,
// because current still points into it.
bool InstallRoot::rollBack(const Switch& change, QString* error) const {
    if (!setLink(m_path, kCurrent, change.oldCurrent, error))
        return false;
    setLink(m_path, kPrevious, change.oldPrevious, nullptr);
    linux_fs::removeTree(change.versionFolder);
    return true;
}

void InstallRoot::prune() const {
    const QString versions = m_path + QLatin1Char('/') + kVersions;
    QSet<QString> keep;
    for (const QString& link : {kCurrent, kPrevious}) {
        // A missing or dangling link resolves to an empty path and protects nothing.
        const QString target = QFileInfo(m_path + QLatin1Char('/') + link).canonicalFilePath();
        if (!target.isEmpty())
            keep.insert(target);
    }
    if (keep.isEmpty())
        return; // without a current version nothing tells what is in use
    const QDir folder(versions);
    // Hidden and System bring in dot names and broken links, which the default listing would leave
    // out.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!keep.contains(entry.canonicalFilePath()))
            linux_fs::removeTree(entry.absoluteFilePath());
    }
    const QDir root(m_path);
    // The same filters are needed here, since both prefixes start with a dot.
    for (const QFileInfo& entry : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.fileName().startsWith(kStagingPrefix) || entry.fileName().startsWith(kLinkPrefix))
            linux_fs::removeTree(entry.absoluteFilePath());
    }
}

} // namespace kelvane
