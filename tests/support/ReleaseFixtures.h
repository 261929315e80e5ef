#pragma once

#include "core/update/ReleaseStatement.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kelvane::test {

// An Ed25519 key pair made for one test.
struct SigningKey {
    QByteArray publicKey;
    QByteArray secretKey;

    static SigningKey generate();
    QByteArray sign(const QByteArray& message) const; // detached, raw 64 bytes
};

struct ArchiveEntry {
    enum class Kind { file, folder, link };
    QString path;
    Kind kind = Kind::file;
    QByteArray content;
    int mode = 0644;
    QString linkTarget;
};

// A tar.xz of the entries, in order, made with libarchive.
QByteArray makeTarXz(const QList<ArchiveEntry>& entries);

// The tree of a release whose bin/kelvane is a small executable script printing `marker`.
QList<ArchiveEntry> releaseTree(const QString& marker);

// A signed release: the archive, its statement and the manifest that announces it.
struct SignedRelease {
    QByteArray archive;
    ReleaseStatement statement;
    QByteArray signature; // base64

    // {"<platformKey>": {...}} naming `downloadUrl`, the version of the statement unless given.
    QByteArray manifest(const QString& platformKey, const QString& downloadUrl, const QString& version = {},
                        const QString& notes = QStringLiteral("Fixes")) const;
};

SignedRelease signRelease(const QByteArray& archive, const SigningKey& key, const QString& version,
                          const QString& platform, const QString& product = QStringLiteral("kelvane"));

// A per-user install below `folder` with one version whose binary prints `version`:
// versions/<version>/bin/kelvane and the `current` link. Returns the install's root.
QString makeInstall(const QString& folder, const QString& version);

// The file names in the root's versions folder, sorted.
QStringList installedVersions(const QString& root);

} // namespace kelvane::test
