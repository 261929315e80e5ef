/*
 * Takes a downloaded archive through check, unpacking, inspection and activation, stopping at the
 * first step that fails. The helpers report by string: an empty one means success, anything else
 * is the reason, which ends up in the outcome's failure. Staging is left as it is on every path,
 * so the caller has to remove it.
 */
#include "core/update/UpdateInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvane {

namespace {

QString archiveMismatch(const QString& archive, const ReleaseStatement& statement) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // The cheap size comparison comes first, so a truncated download is refused without hashing
    // it.
    if (file.size() != statement.size)
        return QStringLiteral("the download has %1 bytes, the release %2").arg(file.size()).arg(statement.size);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return file.errorString();
    // toHex() gives lower-case digits, the only form that ReleaseStatement::parse() accepts, so a
    // plain byte comparison is enough.
    if (hash.result().toHex() != statement.sha256)
        return QStringLiteral("the download's SHA-256 does not match the release");
    return {};
}

QString binaryProblem(const QString& tree) {
    const QFileInfo binary(tree + QLatin1Char('/') + QLatin1String(InstallRoot::kBinary));
    // isFile() follows symbolic links, so a link to a regular file has to be ruled out separately.
    if (binary.isSymLink() || !binary.isFile())
        return QStringLiteral("the release has no %1").arg(QLatin1String(InstallRoot::kBinary));
    if (!binary.isExecutable())
        return QStringLiteral("%1 in the release is not executable").arg(QLatin1String(InstallRoot::kBinary));
    return {};
}

} // namespace

InstallOutcome installRelease(const InstallRoot& root, const QString& staging, const QString& archive,
                              const ReleaseStatement& statement, const ExtractLimits& limits) {
    InstallOutcome outcome;
    outcome.failure = archiveMismatch(archive, statement);
    if (!outcome.failure.isEmpty())
        return outcome;

    const QString tree = staging + QStringLiteral("/tree");
    // mkdir() also fails when the directory already exists, so each call needs a staging directory
    // without a "tree" in it.
    if (!QDir().mkdir(tree)) {
        outcome.failure = QStringLiteral("cannot make %1").arg(tree);
        return outcome;
    }
    outcome.failure = extractTarXzConfined(archive, tree, limits);
    if (outcome.failure.isEmpty())
        outcome.failure = binaryProblem(tree);
    if (!outcome.failure.isEmpty())
        return outcome;

    QString error;
    // Activation comes last: any earlier failure returns before the install root is asked to
    // change anything.
    outcome.change = root.activate(tree, statement.version, &error);
    if (!outcome.change)
        outcome.failure = QStringLiteral("cannot put the new version in place: ") + error;
    return outcome;
}

} // namespace kelvane
